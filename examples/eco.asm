; eco.asm - echoes the typed characters on the display, polling the keyboard.
;
; Comments run from ";" to the end of the line and blank lines are skipped; the build
; removes both before the lines reach the assembler (kwarp16-cli asm --into eco.mem).
; The number after ";" at the start of each comment below is the line's address.
;
; Bit 7 of the keyboard status byte (65498) tells that a character waits in the data
; byte (65499); the program takes it and clears the status byte itself. Enter (13), or a
; full display of 36 characters, ends the program.
;
; Run it: kwarp16-cli run eco.mem --input $'Ola!\r'
MOV #65500, R1       ; 0: the leftmost display cell
MOV #36, R4          ; 4: cells left
MOV 65498, R2        ; 8: keyboard status
AND #128, R2         ; 12
BEQ A8               ; 16: nothing typed yet
MOV 65499, R3        ; 18: the character
CLR 65498            ; 22: taken
CMP R3, #13          ; 26: Enter?
BEQ A38              ; 30
MOV R3, (R1)         ; 32: echo it
INC R1               ; 34
SOB R4, A8           ; 36: wait for the next one while cells are left
HLT                  ; 38
