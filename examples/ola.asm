; ola.asm - writes a greeting on the display and halts.
;
; Build and run it:
;     kwarp16-cli build ola.asm          (writes ola.mem)
;     kwarp16-cli run ola.mem            (or run the source directly: kwarp16-cli run ola.asm)
;
; The text is copied one byte at a time. MOV reads a word (the byte at R0 and the byte
; after it) and a store into the display keeps only its low byte, so R0 starts one byte
; before the text. Both pointers step by one with INC: (R1)+ would step by two even
; where memory is byte-wide.

DISPLAY = 65500                 ; the leftmost display cell

inicio: MOV #texto-1, R0        ; one byte before the text
        MOV #DISPLAY, R1
        MOV #fim-texto, R2      ; characters to copy
copia:  MOV (R0), (R1)          ; the next character into the next cell
        INC R0
        INC R1
        SOB R2, copia           ; until R2 reaches 0
        HLT

texto:  .ascii "Ola, Kwarp 16!"
fim:
