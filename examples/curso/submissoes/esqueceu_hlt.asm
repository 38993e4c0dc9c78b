; Soma do vetor - Carla (esqueceu o HLT no fim)
        CLR R0
        MOV #vetor, R1
        MOV tamanho, R2
        BEQ guarda
laco:   ADD (R1)+, R0
        SOB R2, laco
guarda: MOV R0, soma
soma:   .word 0
tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22
