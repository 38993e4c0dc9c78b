; Soma do vetor - Elisa (não monta)
        CLR R0
        MOV #vetor R1
        MOV tamanho, R2
laco    ADD (R1)+, R0
        SOB R2, laco
        MOV R0, soma
        HLT

tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22
soma:   .word 0
