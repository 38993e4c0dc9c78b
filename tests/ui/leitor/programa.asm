; Counts R0 up to 60000 (a run of 120000 instructions), writes a word on the display, then
; leaves 1234 in R0 and halts.
DISPLAY = 65500
        MOV #60000, R2
conta:  INC R0
        SOB R2, conta
        MOV #texto-1, R3
        MOV #DISPLAY, R1
        MOV #fim-texto, R2
copia:  MOV (R3), (R1)
        INC R3
        INC R1
        SOB R2, copia
        MOV #1234, R0
        HLT
texto:  .ascii "Acessivel"
fim:
