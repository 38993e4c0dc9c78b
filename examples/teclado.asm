; teclado.asm - writes what is typed on the display in capital letters, driven by the
; keyboard interrupt; Enter ends it.
;
; Every typed character raises a keyboard interrupt. The handler clears the pending bit,
; takes the character, clears the keyboard's status byte, and calls the subroutine escreve
; with JSR PC; escreve turns a small letter into a capital and puts it into the next
; display cell, while cells are left, and returns with RTS PC. The main program only waits
; until the handler has seen Enter.
;
; Run it: kwarp16-cli run teclado.asm --input $'Ola, mundo!\r'

VETOR_INT      = 65470          ; the handler's address
STATUS_INT     = 65496          ; bit 1: a keyboard request is pending
HABILITA_INT   = 65497          ; bit 7: master enable, bit 1: keyboard
TECLADO_STATUS = 65498          ; bit 7: a character waits
TECLADO_DADO   = 65499
DISPLAY        = 65500
CELULAS        = 36
ENTER          = 13

        MOV #pilha, SP
        MOV #DISPLAY, R1        ; the next cell
        MOV #CELULAS, R4        ; cells left
        MOV #trata, VETOR_INT
        MOV #$82, HABILITA_INT  ; master enable and keyboard enable
espera: TST terminou
        BEQ espera
        HLT

; The keyboard interrupt handler.
trata:  AND #$FD, STATUS_INT    ; the request is served first: clearing the status
        MOV TECLADO_DADO, R0    ; lets the next character in, with its own request
        CLR TECLADO_STATUS
        CMP R0, #ENTER
        BEQ acabou
        JSR PC, escreve
        RTI
acabou: INC terminou
        CLR HABILITA_INT        ; RTI sets the master enable again, but not the keyboard's
        RTI

; escreve: R0 into the cell at R1, a small letter as a capital; R1 moves on, R4 counts
; the cells left, and nothing is written once there are none.
escreve: TST R4
        BEQ cheio
        CMP R0, #'a'
        BLT poe
        CMP R0, #'z'
        BGT poe
        SUB #'a'-'A', R0
poe:    MOV R0, (R1)
        INC R1
        DEC R4
cheio:  RTS PC

terminou: .word 0
        .space 64               ; the stack
pilha:
