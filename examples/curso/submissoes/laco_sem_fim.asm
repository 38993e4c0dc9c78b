; Soma do vetor - Diego (o contador nunca diminui)
        CLR R0
        MOV #vetor, R1
        MOV tamanho, R2
laco:   TST R2
        BEQ fim
        ADD (R1)+, R0
        BR laco
fim:    MOV R0, soma
        HLT

tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22
soma:   .word 0
