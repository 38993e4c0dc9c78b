; Soma do vetor - João (soma de um em um: certa, mas lenta)
        CLR R0
        MOV #vetor, R1
        MOV tamanho, R2
        BEQ guarda
numero: MOV (R1)+, R3           ; soma o número de um em um
        BEQ proximo
um:     INC R0
        DEC R3
        BNE um
proximo: SOB R2, numero
guarda: MOV R0, soma
        HLT

tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22
soma:   .word 0
