; modelo.asm - the model answer: soma := the sum of the tamanho words of vetor.

inicio: CLR R0                  ; the sum
        MOV #vetor, R1          ; the next number
        MOV tamanho, R2               ; numbers left
        BEQ fim                 ; an empty vector sums to 0
laco:   ADD (R1)+, R0
        SOB R2, laco
fim:    MOV R0, soma
        HLT

tamanho:      .word 5
vetor:  .word 1, 2, 3, 4, 5
        .space 22               ; room for 16 words in all
soma:   .word 0
