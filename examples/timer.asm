; timer.asm - counts timer interrupts on the display.
;
; The interrupt vector points at the handler. Enabling the timer interrupt (master enable
; and timer enable) lets every tick enter the handler, which counts in R5, shows the count
; as a digit in cell 0 and one "*" per tick from cell 2 on, clears the timer's pending bit
; and returns with RTI. At the ninth tick the handler clears the enable byte itself (RTI
; sets the master enable again, but not the timer's), so no tenth tick can slip in; the
; main loop then halts. The display reads "9 *********".
;
; Run it: kwarp16-cli run timer.asm (a tick every 100,000 instructions), with
;         --timer-instructions 50 for a tick every 50 instructions, or with
;         --timer-real for a tick every 100 ms, as in the program's window.

VETOR_INT     = 65470           ; the handler's address
STATUS_INT    = 65496           ; bit 0: a timer request is pending
HABILITA_INT  = 65497           ; bit 7: master enable, bit 0: timer
DISPLAY       = 65500
TICKS         = 9

        MOV #4096, SP           ; the stack
        MOV #DISPLAY+2, R1      ; where the first "*" goes
        CLR R5                  ; ticks counted
        MOV #trata, VETOR_INT
        MOV #$81, HABILITA_INT  ; master enable and timer enable
espera: CMP R5, #TICKS          ; nine ticks yet?
        BNE espera
        HLT

trata:  INC R5                  ; the handler
        MOV R5, R0
        ADD #'0', R0            ; the count as a digit
        MOV R0, DISPLAY
        MOV #'*', (R1)          ; one more "*"
        INC R1
        AND #$FE, STATUS_INT    ; the timer request is served
        CMP R5, #TICKS
        BNE volta
        CLR HABILITA_INT        ; the ninth: no more timer interrupts
volta:  RTI
