; eco.asm - echoes the typed characters on the display, polling the keyboard.
;
; Bit 7 of the keyboard status byte tells that a character waits in the data byte; the
; program takes it and clears the status byte itself. Enter, or a full display of 36
; characters, ends the program.
;
; Run it: kwarp16-cli run eco.asm --input $'Ola!\r'

TECLADO_STATUS = 65498
TECLADO_DADO   = 65499
DISPLAY        = 65500
ENTER          = 13

        MOV #DISPLAY, R1        ; the leftmost display cell
        MOV #36, R4             ; cells left
espera: MOV TECLADO_STATUS, R2
        AND #$80, R2
        BEQ espera              ; nothing typed yet
        MOV TECLADO_DADO, R3    ; the character
        CLR TECLADO_STATUS      ; taken
        CMP R3, #ENTER
        BEQ fim
        MOV R3, (R1)            ; echo it
        INC R1
        SOB R4, espera          ; wait for the next one while cells are left
fim:    HLT
