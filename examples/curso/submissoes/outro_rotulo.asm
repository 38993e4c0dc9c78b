; Soma do vetor - Iara (chamou a soma de total)
        CLR R0
        MOV #vetor, R1
        MOV tamanho, R2
        BEQ fim
laco:   ADD (R1)+, R0
        SOB R2, laco
fim:    MOV R0, total
        HLT

tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22
total:  .word 0
