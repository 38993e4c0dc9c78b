; ola.asm - writes a greeting on the display and halts.
;
; Assembled by the build into ola.mem with kwarp16-cli asm --into ola.mem.
; Comments run from ";" to the end of the line and blank lines are skipped; the build
; removes both before the lines reach the assembler, which knows no comments.
; The number after ";" at the start of each comment below is the line's address.
;
; The text is copied one byte at a time. MOV reads a word (the byte at R0 and the byte
; after it) and a store into the display keeps only its low byte, so R0 starts one byte
; before the text. Both pointers step by one with INC: (R1)+ would step by two even
; where memory is byte-wide.
;
; Run it: kwarp16-cli run ola.mem
MOV #20, R0          ; 0: one byte before the text
MOV #65500, R1       ; 4: the leftmost display cell
MOV #14, R2          ; 8: characters to copy
MOV (R0), (R1)       ; 12: the next character into the next cell
INC R0               ; 14
INC R1               ; 16
SOB R2, A12          ; 18: back to 12 until R2 reaches 0
HLT                  ; 20
79 108 97 44 32 75 119 97   ; 21: "Ola, Kwa"
114 112 32 49 54 33         ; 29: "rp 16!"
