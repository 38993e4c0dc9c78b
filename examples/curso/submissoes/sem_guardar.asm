; Soma do vetor - Heitor (a soma fica em R0 e não vai para soma)
        CLR R0
        MOV #vetor, R1
        MOV tamanho, R2
        BEQ fim
laco:   ADD (R1)+, R0
        SOB R2, laco
fim:    HLT

tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22
soma:   .word 0
