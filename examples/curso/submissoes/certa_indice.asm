; Soma do vetor - Bruno: percorre o vetor pelo índice
        CLR R0                  ; soma
        CLR R3                  ; deslocamento no vetor, em bytes
        MOV tamanho, R2
laco:   TST R2
        BEQ acabou
        ADD vetor(R3), R0
        ADD #2, R3
        DEC R2
        BR laco
acabou: MOV R0, soma
        HLT

soma:   .word 0
tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
