; timer.asm - counts timer interrupts on the display.
;
; Comments run from ";" to the end of the line and blank lines are skipped; the build
; removes both before the lines reach the assembler (kwarp16-cli asm --into timer.mem).
; The number after ";" at the start of each comment below is the line's address.
;
; The interrupt vector (65470) points at the handler at 29. Enabling the timer interrupt
; (65497 := 129: master enable and timer enable) lets every tick enter the handler, which
; counts in R5, shows the count as a digit in cell 0 and one "*" per tick from cell 2 on,
; clears the timer's pending bit (bit 0 of 65496) and returns with RTI. At the ninth tick
; the handler clears the enable byte itself (RTI sets the master enable again, but not the
; timer's), so no tenth tick can slip in; the main loop then halts. The display reads
; "9 *********".
;
; Run it: kwarp16-cli run timer.mem (a tick every 100 ms), or with
;         --timer-instructions 50 for a tick every 50 instructions.
MOV #4096, R6        ; 0: the stack
MOV #65502, R1       ; 4: where the first "*" goes
CLR R5               ; 8: ticks counted
MOV #29, 65470       ; 10: the handler's address into the interrupt vector
MOV #129, 65497      ; 16: master enable and timer enable
CMP R5, #9           ; 22: nine ticks yet?
BNE A22              ; 26
HLT                  ; 28
INC R5               ; 29: the handler
MOV R5, R0           ; 31
ADD #48, R0          ; 33: the count as a digit
MOV R0, 65500        ; 37
MOV #42, (R1)        ; 41: one more "*"
INC R1               ; 45
AND #254, 65496      ; 47: the timer request is served
CMP R5, #9           ; 53
BNE A63              ; 57
CLR 65497            ; 59: the ninth: no more timer interrupts
RTI                  ; 63
