/*
 * Builds the reference of the instruction set and renders it as terminal text, Markdown and a man
 * page. Each entry joins a row of ConjuntoInstrucoes, from which syntax, encoding, size and access
 * counts are derived, with the hand-written row of Escritos at the same index, so both tables must
 * keep one order. Entries and sections are built on first use, then kept unchanged and shared by
 * the lookups and the three renderers. Escaping is left to the renderers: the stored texts are
 * plain UTF-8.
 */
#include "codetools/Referencia.h"

#include "machine/ConjuntoInstrucoes.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kwarp16 {

namespace {

using E = EfeitoFlag;

// What is written by hand, row by row in the order of the instruction table.
struct Escrito {
    // Serves only to compare the row with the instruction table in MesmaOrdem; the mnemonic that
    // is shown comes from ConjuntoInstrucoes.
    std::string_view Mnemonico;
    std::string_view Descricao;
    // In a branch row the part before the ':' is also data: MontaSecoes cuts the condition for its
    // table out of it. A conditional branch therefore has to keep the shape "se CONDITION: ...".
    std::string_view Operacao;
    // In the order N, Z, V, C, which FlagsCurto and the index tables take for granted.
    std::array<EfeitoFlag, 4> Flags;
    // May be empty; the renderers then leave the note out.
    std::string_view NotaFlags;
    std::string_view Exemplo;
    std::string_view ExplicaExemplo;
};

// For rows that leave the four flags alone, such as the branches and jumps.
constexpr std::array<EfeitoFlag, 4> Nenhum{E::Inalterado, E::Inalterado, E::Inalterado, E::Inalterado};
// N and Z follow from the result alone. V and C depend on the operation, so each row that uses
// this set explains them in its NotaFlags.
constexpr std::array<EfeitoFlag, 4> Aritmetica{E::Resultado, E::Resultado, E::Calculado, E::Calculado};
// V is cleared but C survives, so by this table a MOV, AND or OR between an ADD and its ADC does
// not lose the carry.
constexpr std::array<EfeitoFlag, 4> Logica{E::Resultado, E::Resultado, E::Zera, E::Inalterado};

// Shared by the four shifts and rotations. Example: ASL of 16384 gives 32768, so N = 1 and C = 0,
// and V becomes 1: the doubled value no longer fits as a signed number.
constexpr std::string_view NotaDesloca =
    "C recebe o bit que sai; V = N xor C, com N e C já novos.";

// clang-format off
constexpr std::array<Escrito, 42> Escritos = {{
    {"NOP", "Não faz nada: só avança o PC.", "—", Nenhum, "", "NOP", "um byte que não muda nada além do PC e dos contadores"},
    {"CCC", "Zera os flags nomeados (N, Z, V, C); os outros ficam.", "flags nomeados ← 0",
     {E::Letras, E::Letras, E::Letras, E::Letras}, "Cada letra escrita zera o seu flag; CCC sem letras não muda nada.", "CCC NZVC", "zera os quatro flags"},
    {"SCC", "Liga os flags nomeados (N, Z, V, C); os outros ficam.", "flags nomeados ← 1",
     {E::Letras, E::Letras, E::Letras, E::Letras}, "Cada letra escrita liga o seu flag; SCC sem letras não muda nada.", "SCC C", "liga o vai-um (antes de um ADC, por exemplo)"},
    {"BR", "Desvia sempre.", "PC ← PC + desl.", Nenhum, "", "BR -2", "um laço sem fim sobre si mesmo (desvio de -2 bytes)"},
    {"BNE", "Desvia se o resultado não foi zero (diferente, após CMP).", "se Z = 0: PC ← PC + desl.", Nenhum, "", "BNE -6", "volta 6 bytes enquanto Z = 0"},
    {"BEQ", "Desvia se o resultado foi zero (igual, após CMP).", "se Z = 1: PC ← PC + desl.", Nenhum, "", "BEQ 4", "pula 4 bytes quando Z = 1"},
    {"BPL", "Desvia se o resultado não foi negativo.", "se N = 0: PC ← PC + desl.", Nenhum, "", "BPL 2", "pula 2 bytes quando N = 0"},
    {"BMI", "Desvia se o resultado foi negativo.", "se N = 1: PC ← PC + desl.", Nenhum, "", "BMI 2", "pula 2 bytes quando N = 1"},
    {"BVC", "Desvia se não houve estouro.", "se V = 0: PC ← PC + desl.", Nenhum, "", "BVC 2", "pula 2 bytes quando V = 0"},
    {"BVS", "Desvia se houve estouro (com sinal).", "se V = 1: PC ← PC + desl.", Nenhum, "", "BVS 2", "pula 2 bytes quando V = 1"},
    {"BCC", "Desvia se não houve vai-um (sem sinal: maior ou igual, após CMP).", "se C = 0: PC ← PC + desl.", Nenhum, "", "BCC 2", "pula 2 bytes quando C = 0"},
    {"BCS", "Desvia se houve vai-um (sem sinal: menor, após CMP).", "se C = 1: PC ← PC + desl.", Nenhum, "", "BCS 2", "pula 2 bytes quando C = 1"},
    {"BGE", "Desvia se maior ou igual, com sinal.", "se N = V: PC ← PC + desl.", Nenhum, "", "BGE 2", "após CMP A, B: pula quando A ≥ B com sinal"},
    {"BLT", "Desvia se menor, com sinal.", "se N ≠ V: PC ← PC + desl.", Nenhum, "", "BLT 2", "após CMP A, B: pula quando A < B com sinal"},
    {"BGT", "Desvia se maior, com sinal.", "se N = V e Z = 0: PC ← PC + desl.", Nenhum, "", "BGT 2", "após CMP A, B: pula quando A > B com sinal"},
    {"BLE", "Desvia se menor ou igual, com sinal.", "se N ≠ V ou Z = 1: PC ← PC + desl.", Nenhum, "", "BLE 2", "após CMP A, B: pula quando A ≤ B com sinal"},
    {"BHI", "Desvia se maior, sem sinal.", "se C = 0 e Z = 0: PC ← PC + desl.", Nenhum, "", "BHI 2", "após CMP A, B: pula quando A > B sem sinal"},
    {"BLS", "Desvia se menor ou igual, sem sinal.", "se C = 1 ou Z = 1: PC ← PC + desl.", Nenhum, "", "BLS 2", "após CMP A, B: pula quando A ≤ B sem sinal"},
    {"JMP", "Salta para o endereço do operando.", "PC ← endereço do destino", Nenhum, "", "JMP 1000",
     "continua no endereço 1000 (modo absoluto, ((R7)+)); JMP com um registrador (modo 0) não faz nada"},
    {"SOB", "Subtrai 1 do registrador e desvia para trás enquanto ele não for zero.", "Rn ← Rn − 1; se Rn ≠ 0: PC ← PC − desl.", Nenhum, "",
     "SOB R2, 6", "o laço dos 6 bytes anteriores ao fim do SOB, repetido R2 vezes (R2 = 0 dá 65536 voltas)"},
    {"JSR", "Chama uma sub-rotina: empilha Rn, guarda nele o retorno e salta.", "SP ← SP − 2; (SP) ← Rn; Rn ← PC; PC ← endereço do destino", Nenhum, "",
     "JSR R7, 2000", "a chamada comum: empilha o endereço de retorno e salta para 2000 (volta com RTS R7)"},
    {"RTS", "Volta de uma sub-rotina: PC recebe Rn, e Rn é desempilhado.", "PC ← Rn; Rn ← (SP); SP ← SP + 2", Nenhum, "",
     "RTS R7", "a volta comum: desempilha o endereço de retorno para o PC"},
    {"CLR", "Zera o operando (sem lê-lo).", "destino ← 0", {E::Zera, E::Liga, E::Zera, E::Zera}, "", "CLR R3", "R3 ← 0, Z ← 1"},
    {"NOT", "Inverte todos os bits do operando (complemento de um).", "destino ← NOT destino", {E::Resultado, E::Resultado, E::Zera, E::Liga}, "",
     "NOT R0", "R0 ← 65535 − R0"},
    {"INC", "Soma 1 ao operando.", "destino ← destino + 1", Aritmetica, "C = 1 só de 65535 para 0; V = 1 só de 32767 para 32768.", "INC R1", "R1 ← R1 + 1"},
    {"DEC", "Subtrai 1 do operando.", "destino ← destino − 1", Aritmetica, "C = 1 (empréstimo) só de 0 para 65535; V = 1 só de 32768 para 32767.", "DEC R1", "R1 ← R1 − 1"},
    {"NEG", "Troca o sinal do operando (complemento de dois).", "destino ← 0 − destino", Aritmetica, "C = 1 para todo operando menos 0; V = 1 só para 32768 (−32768 não tem oposto).",
     "NEG R4", "R4 ← −R4"},
    {"TST", "Testa o operando: acende N e Z por ele, sem escrever nada.", "N, Z ← destino", {E::Resultado, E::Resultado, E::Zera, E::Zera}, "",
     "TST R2", "prepara um BEQ ou BMI sobre R2"},
    {"ROR", "Gira à direita através do vai-um: o C antigo entra no bit 15.", "destino ← C:destino ≫ 1; C ← bit 0", Aritmetica, NotaDesloca,
     "ROR R0", "R0 à direita, o bit 0 vai para C"},
    {"ROL", "Gira à esquerda através do vai-um: o C antigo entra no bit 0.", "destino ← destino:C ≪ 1; C ← bit 15", Aritmetica, NotaDesloca,
     "ROL R0", "R0 à esquerda, o bit 15 vai para C"},
    {"ASR", "Desloca à direita mantendo o sinal (divide por 2 com sinal).", "destino ← destino ≫ 1 (bit 15 mantido); C ← bit 0", Aritmetica, NotaDesloca,
     "ASR R0", "R0 ← R0 / 2, arredondando para baixo"},
    {"ASL", "Desloca à esquerda, entrando 0 no bit 0 (multiplica por 2).", "destino ← destino ≪ 1; C ← bit 15", Aritmetica, NotaDesloca,
     "ASL R0", "R0 ← R0 × 2"},
    {"ADC", "Soma o vai-um ao operando (a parte alta de uma soma de 32 bits).", "destino ← destino + C", Aritmetica, "C e V como na soma: C = 1 só de 65535 + 1; V = 1 só de 32767 + 1.",
     "ADC R1", "soma o vai-um de um ADD anterior à palavra alta em R1"},
    {"SBC", "Subtrai o vai-um do operando (a parte alta de uma subtração de 32 bits).", "destino ← destino − C", Aritmetica,
     "C = 0 só quando o operando é 0 e o C antigo é 1 (atenção: aqui C = 1 significa que não houve empréstimo); V = 1 só de 32768 − 1.",
     "SBC R1", "subtrai o empréstimo de um SUB anterior da palavra alta em R1"},
    {"MOV", "Copia a fonte para o destino (o destino não é lido).", "destino ← fonte", Logica, "",
     "MOV #5, R0", "R0 ← 5 (fonte imediata)"},
    {"ADD", "Soma a fonte ao destino.", "destino ← destino + fonte", Aritmetica, "C: vai-um sem sinal; V: estouro com sinal.",
     "ADD R1, R0", "R0 ← R0 + R1"},
    {"SUB", "Subtrai a fonte do destino.", "destino ← destino − fonte", Aritmetica, "C = 1 quando destino < fonte sem sinal (empréstimo); V: estouro com sinal.",
     "SUB #1, R0", "R0 ← R0 − 1"},
    {"CMP", "Compara: calcula fonte − destino só pelos flags, sem escrever.", "N, Z, V, C ← fonte − destino", Aritmetica,
     "C = 1 quando fonte < destino sem sinal; V: estouro com sinal de fonte − destino. Após CMP A, B os desvios comparam A com B.",
     "CMP R0, #10", "prepara BLT/BGE etc. comparando R0 com 10"},
    {"AND", "E bit a bit da fonte com o destino.", "destino ← destino AND fonte", Logica, "",
     "AND #15, R0", "mantém só os 4 bits baixos de R0"},
    {"OR", "OU bit a bit da fonte com o destino.", "destino ← destino OR fonte", Logica, "",
     "OR #128, R0", "liga o bit 7 de R0"},
    {"HLT", "Para a execução; o PC fica depois do HLT.", "para", Nenhum, "", "HLT",
     "termina a execução com \"HLT atingido. Execução terminada.\""},
    {"RTI", "Volta de um tratamento de interrupção (só no modo normal).", "IS, N, Z, V, C ← (SP); habilitação geral ← 1; PC ← (SP + 2); SP ← SP + 4",
     {E::Pilha, E::Pilha, E::Pilha, E::Pilha}, "Os flags voltam como estavam quando a interrupção foi aceita.", "RTI",
     "desfaz o quadro empilhado pela entrada na interrupção"},
}};
// clang-format on

constexpr bool MesmaOrdem() {
    // Runs at compile time. If the instruction table is the shorter one, reading past its end is
    // not a constant expression, which stops the build as well; if it is the longer one, the loop
    // passes and the size comparison at the end catches it.
    for (size_t i = 0; i < Escritos.size(); ++i)
        if (Escritos[i].Mnemonico != ConjuntoInstrucoes[i].Mnemonico) return false;
    return Escritos.size() == ConjuntoInstrucoes.size();
}
// MontaEntradas and MontaSecoes use one index for both tables. Without this check a row added to
// only one of them would put the description of one instruction under the name of another.
static_assert(MesmaOrdem(), "one written entry per row of the instruction table, in its order");

// The title doubles as the "##" heading in ReferenciaMarkdown. A family without a case here would
// get an empty title.
std::string Grupo(Familia f) {
    switch (f) {
    case Familia::Nop:
    case Familia::Hlt: return "Controle";
    case Familia::Ccc:
    case Familia::Scc: return "Flags";
    case Familia::Desvio:
    case Familia::Sob: return "Desvios";
    case Familia::Jmp:
    case Familia::Jsr:
    case Familia::Rts:
    case Familia::Rti: return "Saltos e sub-rotinas";
    case Familia::UmOperando: return "Um operando";
    case Familia::DoisOperandos: return "Dois operandos";
    }
    return {};
}

// The operand words are placeholders for the reader, and the brackets of the condition letters
// mean that each letter may be left out. The result is also the first column of the index, so a
// long form widens that column for all rows.
std::string Sintaxe(const Instrucao& i) {
    const std::string m(i.Mnemonico);
    switch (i.Operandos) {
    case Operandos::Nenhum: return m;
    case Operandos::Condicoes: return m + " [N][Z][V][C]";
    case Operandos::Deslocamento: return m + " deslocamento";
    case Operandos::Endereco: return m + " destino";
    case Operandos::RegistradorDeslocamento: return m + " Rn, deslocamento";
    case Operandos::RegistradorEndereco: return m + " Rn, destino";
    case Operandos::Registrador: return m + " Rn";
    case Operandos::Destino: return m + " destino";
    case Operandos::FonteDestino: return m + " fonte, destino";
    }
    return m;
}

// Counts the opcode alone, without the words of the operands. Codificacao takes from it how many
// bits to print, while Tamanho states the same sizes in words: a new operand kind has to be
// settled in both.
int BytesOpcode(Operandos o) {
    return o == Operandos::Nenhum || o == Operandos::Condicoes || o == Operandos::Registrador ? 1 : 2;
}

// The opcode's bits, B1 then B2, with each field's bits as its letter and the bits the
// machine ignores as x. A bit that is free in this row but selects a more specific row (RTS
// against RTI) shows this row's value.
std::string Codificacao(size_t linha) {
    // Works on a 16-bit view of the opcode with B1 in bits 15 to 8 and B2 in bits 7 to 0. A field
    // such as CampoRegistrador is a mask over that view, and a one-byte opcode uses just the upper
    // half.
    const Instrucao& i = ConjuntoInstrucoes[linha];
    const int bytes = BytesOpcode(i.Operandos);
    // Ties a field of the opcode to the letter that stands for each of its bits.
    struct Letra {
        Campo campo;
        char letra;
    };
    // The letters are explained in the legends of ReferenciaTexto, ReferenciaMarkdown and
    // ReferenciaMan, which are written out by hand: a letter changed or added here must be changed
    // there too. Lower-case m and s belong to the source, capital M and R to the destination.
    std::vector<Letra> campos;
    switch (i.Operandos) {
    // The letters are the low four bits of B1, so they sit at bits 11 to 8 of the 16-bit view.
    case Operandos::Condicoes: campos = {{Campo{11, 1}, 'N'}, {Campo{10, 1}, 'Z'}, {Campo{9, 1}, 'V'}, {Campo{8, 1}, 'C'}}; break;
    case Operandos::Deslocamento: campos = {{CampoDeslocamento, 'd'}}; break;
    case Operandos::Endereco:
    case Operandos::Destino: campos = {{CampoModo, 'M'}, {CampoRegistradorOperando, 'R'}}; break;
    case Operandos::RegistradorDeslocamento: campos = {{CampoRegistrador, 'r'}, {CampoDeslocamento, 'd'}}; break;
    case Operandos::RegistradorEndereco:
        campos = {{CampoRegistrador, 'r'}, {CampoModo, 'M'}, {CampoRegistradorOperando, 'R'}};
        break;
    case Operandos::Registrador: campos = {{CampoRegistrador, 'r'}}; break;
    case Operandos::FonteDestino:
        campos = {{CampoModoFonte, 'm'}, {CampoRegistradorFonte, 's'}, {CampoModo, 'M'}, {CampoRegistradorOperando, 'R'}};
        break;
    case Operandos::Nenhum: break;
    }
    uint8_t especificos = 0; // B1 bits a more specific row of this group selects
    // Another row counts when it agrees with this row on all the bits this row fixes and fixes
    // further bits of its own. Example: for a row with value 0x70 and mask 0xF0, a row with value
    // 0x78 and mask 0xF8 adds 0x08, so bit 3 is printed as this row's 0 and not as x.
    for (const Instrucao& outra : ConjuntoInstrucoes)
        if (&outra != &i && (outra.Byte0 & i.Fixos) == i.Byte0 && (outra.Fixos & ~i.Fixos))
            especificos |= static_cast<uint8_t>(outra.Fixos & ~i.Fixos);
    std::string texto;
    // From the top bit down to bit 8 for a one-byte opcode (16 - 8) and down to bit 0 for a
    // two-byte one (16 - 16).
    for (int bit = 15; bit >= 16 - 8 * bytes; --bit) {
        // Three layers, the later one winning: x for an ignored bit, then the letter of a field
        // that covers the bit, then, in B1, the value of a fixed or selecting bit.
        char c = 'x';
        for (const Letra& l : campos)
            if (l.campo.Mascara() & (1u << bit)) c = l.letra;
        // Fixos and Byte0 describe B1 alone. In B2 a bit outside the fields therefore stays x.
        if (bit >= 8) {
            const int b = bit - 8;
            if ((i.Fixos | especificos) & (1u << b)) c = (i.Byte0 >> b) & 1 ? '1' : '0';
        }
        texto += c;
        // Separates B1 from B2. After a one-byte opcode the blank is the last character, and the
        // loop below takes it off again.
        if (bit == 8) texto += ' ';
    }
    while (!texto.empty() && texto.back() == ' ') texto.pop_back();
    return texto;
}

// The operands said here to carry a word are the ones for which LeOperando fills Palavra. Example:
// "MOV #5, R0" has one such operand and takes 4 bytes; with an immediate source and an absolute
// destination it would take 6.
std::string Tamanho(const Instrucao& i) {
    switch (i.Operandos) {
    case Operandos::Nenhum:
    case Operandos::Condicoes:
    case Operandos::Registrador: return "1 byte";
    case Operandos::Deslocamento:
    case Operandos::RegistradorDeslocamento: return "2 bytes";
    case Operandos::Endereco:
    case Operandos::RegistradorEndereco:
    case Operandos::Destino:
        return "2 bytes, mais 2 quando o operando tem palavra (modos 3 e 7, #imediato, absoluto): 2 ou 4";
    case Operandos::FonteDestino:
        return "2 bytes, mais 2 por operando que tem palavra (modos 3 e 7, #imediato, absoluto): 2, 4 ou 6";
    }
    return {};
}

// An address operand is told apart from a plain destination because of mode 0: a register has no
// address to jump to, so the text has to say what JMP and JSR do there.
std::string Modos(const Instrucao& i) {
    switch (i.Operandos) {
    case Operandos::Nenhum: return "sem operandos";
    case Operandos::Condicoes: return "as letras N, Z, V, C, em qualquer combinação (ou um número de 0 a 15)";
    case Operandos::Deslocamento: return "deslocamento de −128 a 127 bytes, contado do fim da instrução";
    case Operandos::RegistradorDeslocamento:
        return "registrador R0..R7; deslocamento de 0 a 255, subtraído do fim da instrução (128..255: para a frente)";
    case Operandos::Registrador: return "registrador R0..R7";
    case Operandos::Endereco:
    case Operandos::RegistradorEndereco:
        return "destino nos modos 1 a 7 (um endereço); no modo 0 (registrador) a instrução não faz nada";
    case Operandos::Destino: return "destino em qualquer modo, 0 a 7";
    case Operandos::FonteDestino:
        return "fonte e destino em qualquer modo, 0 a 7 (um destino imediato #n escreve na própria instrução)";
    }
    return {};
}

// Assembles the sentence from the bytes of the instruction, the extra words and the operand
// accesses. Example: "MOV #5, R0" makes 2 + 2 = 4, because the immediate word is itself the
// operand read in mode 1 and is not counted as an extra word. "ADD R1, 1000" makes 2 for the
// instruction, 2 for the pointer, 2 for the read and 2 for the write, 8 in all.
std::string Acessos(const Instrucao& i) {
    // Mode 1 is missing on purpose of the count: its operand is reached straight from the
    // register. Mode 7 has both an index word and a pointer, so it pays twice.
    const std::string palavras = " + 2 por palavra de índice ou ponteiro dos modos 3, 5, 6 e 7";
    // A word in common memory is two bytes, hence two accesses; in the I/O region an operand is a
    // single byte.
    const std::string operando = "operando: 2 por leitura ou escrita na memória abaixo da região de E/S, 1 na região de E/S, 0 em registrador";
    switch (i.Familia) {
    case Familia::Nop:
    case Familia::Ccc:
    case Familia::Scc:
    case Familia::Hlt: return "1 (o byte da instrução)";
    case Familia::Desvio:
    case Familia::Sob: return "2 (os bytes da instrução)";
    case Familia::Jmp: return "2" + palavras + "; o destino não é lido";
    case Familia::Jsr: return "2" + palavras + " + 2 do empilhamento; o destino não é lido";
    case Familia::Rts: return "1 + 2 do desempilhamento";
    case Familia::Rti: return "1 + 4 (os flags e o endereço de retorno desempilhados)";
    case Familia::UmOperando:
        // CLR and TST each skip one half of the usual read and write, so they are picked out
        // before the general sentence for one operand.
        if (i.Operacao == Operacao::Clr) return "2" + palavras + " + a escrita (CLR não lê); " + operando;
        if (i.Operacao == Operacao::Tst) return "2" + palavras + " + a leitura (TST não escreve); " + operando;
        return "2" + palavras + " + a leitura e a escrita; " + operando;
    case Familia::DoisOperandos:
        // The same for two operands: MOV never reads its destination and CMP never writes it.
        if (i.Operacao == Operacao::Mov) return "2" + palavras + " + a leitura da fonte e a escrita do destino (MOV não lê o destino); " + operando;
        if (i.Operacao == Operacao::Cmp) return "2" + palavras + " + a leitura dos dois operandos (CMP não escreve); " + operando;
        return "2" + palavras + " + a leitura dos dois operandos e a escrita do destino; " + operando;
    }
    return {};
}

// Everything is copied into owned strings, so an entry does not depend on how its pieces were put
// together. The order of the instruction table is kept, and with it the order of the index and of
// the entries in every format.
std::vector<EntradaInstrucao> MontaEntradas() {
    std::vector<EntradaInstrucao> entradas;
    for (size_t l = 0; l < ConjuntoInstrucoes.size(); ++l) {
        const Instrucao& i = ConjuntoInstrucoes[l];
        // The same index means the same instruction in both tables; the static_assert above
        // guarantees it.
        const Escrito& w = Escritos[l];
        EntradaInstrucao e;
        e.Mnemonico = std::string(i.Mnemonico);
        e.Grupo = Grupo(i.Familia);
        e.Descricao = std::string(w.Descricao);
        e.Sintaxe = Sintaxe(i);
        e.Operacao = std::string(w.Operacao);
        e.Flags = w.Flags;
        e.NotaFlags = std::string(w.NotaFlags);
        e.Codificacao = Codificacao(l);
        e.BytesOpcode = BytesOpcode(i.Operandos);
        e.Tamanho = Tamanho(i);
        e.Modos = Modos(i);
        e.Acessos = Acessos(i);
        e.Exemplo = std::string(w.Exemplo);
        e.ExplicaExemplo = std::string(w.ExplicaExemplo);
        e.SoModoNormal = i.SoModoNormal;
        entradas.push_back(std::move(e));
    }
    return entradas;
}

// A block is either a paragraph or a table. The renderers tell them apart by whether Tabela is
// empty, so exactly one of the two is filled.
BlocoReferencia P(std::string texto) {
    return {std::move(texto), {}};
}
// The first row is the heading, which the three table renderers set off from the rest. There must
// be at least that row: without it the block would be taken for an empty paragraph.
BlocoReferencia T(std::vector<std::vector<std::string>> linhas) {
    return {{}, std::move(linhas)};
}

// The sections are printed in the order they are added here. Their ids must be in lower case,
// because SecaoDe lowers only the id it is asked for and not the stored one.
std::vector<SecaoReferencia> MontaSecoes() {
    std::vector<SecaoReferencia> s;
    s.push_back({"modos", "Modos de endereçamento", {
        P("Um operando geral é um modo (0 a 7) e um registrador (R0 a R7). Toda conta de endereço é módulo 65536. "
          "Com R7 (o PC) os modos dão as formas usuais: imediato, absoluto e relativo ao PC."),
        T({{"Modo", "Forma", "Endereço efetivo", "Efeito no registrador", "Acessos a mais"},
           {"0", "Rn", "o próprio registrador", "—", "0"},
           {"1", "(Rn)+", "Rn", "Rn ← Rn + 2 depois", "0"},
           {"2", "-(Rn)", "Rn − 2", "Rn ← Rn − 2 antes", "0"},
           {"3", "d(Rn)", "Rn + d (d é a palavra seguinte)", "—", "2 (a palavra d)"},
           {"4", "(Rn)", "Rn", "—", "0"},
           {"5", "((Rn)+)", "a palavra em Rn", "Rn ← Rn + 2 depois", "2 (o ponteiro)"},
           {"6", "(-(Rn))", "a palavra em Rn − 2", "Rn ← Rn − 2 antes", "2 (o ponteiro)"},
           {"7", "(d(Rn))", "a palavra em Rn + d", "—", "4 (d e o ponteiro)"}}),
        T({{"Com R7", "Escreve-se", "Significa"},
           {"modo 1, (R7)+", "#n", "imediato: o valor n vem logo após a instrução"},
           {"modo 5, ((R7)+)", "n", "absoluto: o operando está no endereço n"},
           {"modo 3, d(R7)", "d(R7)", "relativo ao PC: o endereço após a palavra d, mais d"},
           {"modo 7, (d(R7))", "(d(R7))", "relativo ao PC indireto"}}),
        P("As palavras dos operandos seguem os bytes da instrução na ordem em que são decodificados: a da fonte, depois a do "
          "destino. A fonte é decodificada por inteiro (palavra lida, registrador atualizado) antes do destino; o destino é "
          "lido antes da fonte. Um operando na memória é uma palavra (big-endian: byte alto no endereço menor) abaixo da "
          "região de E/S e um único byte dentro dela (lido com zeros à esquerda; só o byte baixo é escrito). Registradores "
          "têm sempre 16 bits."),
    }});
    // Starts with the heading row; the loop below adds one row for each branch, so that mnemonics
    // and conditions come from the tables and only the meaning after a CMP is listed by hand.
    std::vector<std::vector<std::string>> desvios{{"Desvio", "Desvia quando", "Após CMP A, B", "Tipo"}};
    // One pair for each branch row, in the order of the instruction table. The loop takes them by
    // position and never looks at the mnemonic in the pair, so a new branch needs its pair, and
    // its entry in the list after this one, at the matching place.
    const std::vector<std::pair<std::string, std::string>> significado = {
        {"BR", "sempre"}, {"BNE", "A ≠ B"}, {"BEQ", "A = B"}, {"BPL", "resultado ≥ 0"}, {"BMI", "resultado < 0"},
        {"BVC", "sem estouro"}, {"BVS", "com estouro"}, {"BCC", "A ≥ B"}, {"BCS", "A < B"}, {"BGE", "A ≥ B"},
        {"BLT", "A < B"}, {"BGT", "A > B"}, {"BLE", "A ≤ B"}, {"BHI", "A > B"}, {"BLS", "A ≤ B"}};
    // Parallel to the list above. The first entry belongs to BR, which compares nothing; BNE and
    // BEQ hold for signed and unsigned numbers alike.
    const std::vector<std::string> tipo = {"—", "ambos", "ambos", "com sinal", "com sinal", "com sinal", "com sinal",
                                           "sem sinal", "sem sinal", "com sinal", "com sinal", "com sinal", "com sinal",
                                           "sem sinal", "sem sinal"};
    // Counts the branches alone, while l counts all rows: k indexes the two lists above and l the
    // two instruction tables.
    int k = 0;
    for (size_t l = 0; l < ConjuntoInstrucoes.size(); ++l) {
        const Instrucao& i = ConjuntoInstrucoes[l];
        if (i.Familia != Familia::Desvio) continue;
        // Cuts the condition out of the hand-written operation: "se Z = 0: PC ← PC + desl." gives
        // "se Z = 0". The text of BR has no ':', so find yields npos and substr returns all of it.
        std::string quando(Escritos[l].Operacao.substr(0, Escritos[l].Operacao.find(':')));
        // Searching backwards from position 0 tests for a prefix. "se Z = 0" loses its first three
        // characters and becomes "Z = 0"; the text of BR does not begin that way and turns into
        // "sempre".
        if (quando.rfind("se ", 0) == 0) quando = quando.substr(3);
        else quando = "sempre";
        desvios.push_back({std::string(i.Mnemonico), quando, significado[k].second, tipo[k]});
        ++k;
    }
    s.push_back({"condicoes", "Flags, condições e desvios", {
        P("N: o resultado é negativo (bit 15). Z: o resultado é zero. V: estouro com sinal (o resultado não cabe em "
          "−32768..32767). C: vai-um da soma, ou empréstimo da subtração (SUB, CMP, DEC, NEG: C = 1 quando houve "
          "empréstimo). MOV, AND e OR zeram V e não mudam C."),
        P("CMP calcula fonte − destino: depois de CMP A, B os desvios comparam A com B. Use BGT, BGE, BLT, BLE para "
          "números com sinal e BHI, BCC (maior ou igual), BCS (menor), BLS para números sem sinal."),
        T(desvios),
        P("O deslocamento conta bytes a partir do fim do desvio (−128 a 127): BR -2 é um laço sobre si mesmo. A condição 15 "
          "(byte 0x3F) não tem mnemônico: uma instrução de 2 bytes que nunca desvia. SOB subtrai o seu deslocamento (0 a "
          "255) e, no código fonte, aceita o rótulo do alvo."),
    }});
    // The addresses are plain text here, not taken from the machine's constants, so a change to
    // the memory map has to be repeated by hand, in this section and in the ones on devices and
    // compatibility. The ranges include both ends: 65500 to 65535 is 36 bytes, one for each
    // display cell.
    s.push_back({"memoria", "Mapa de memória", {
        P("65536 bytes, programa e dados juntos; uma palavra ocupa dois bytes, o alto no endereço menor, em qualquer "
          "endereço (par ou ímpar). R6 é o ponteiro de pilha (SP), que desce ao empilhar; R7 é o PC."),
        T({{"Endereço", "Hex", "Modo normal (Kwarp 16i)", "Modo de compatibilidade (Kwarp 16)"},
           {"0..65469", "0000..FFBD", "memória comum", "igual"},
           {"65470..65471", "FFBE..FFBF", "vetor de interrupção: o endereço do tratamento", "memória comum"},
           {"65472..65495", "FFC0..FFD7", "região de E/S, byte a byte, sem dispositivo", "memória comum"},
           {"65496", "FFD8", "status de interrupção: bit 7 IS, bit 1 pedido do teclado, bit 0 pedido do timer", "memória comum"},
           {"65497", "FFD9", "habilitação: bit 7 geral, bit 1 teclado, bit 0 timer", "memória comum"},
           {"65498", "FFDA", "status do teclado: bit 7, um caractere espera", "igual (início da região de E/S)"},
           {"65499", "FFDB", "dado do teclado: o código do último caractere", "igual"},
           {"65500..65535", "FFDC..FFFF", "display: 36 células, uma por byte, 65500 à esquerda", "igual"}}),
        P("A região de E/S começa em 65472 no modo normal e em 65498 no de compatibilidade: nela os operandos das "
          "instruções são bytes. Escrever no display o redesenha na hora."),
    }});
    // The stack table follows from the order of entry: the return address is pushed first and the
    // flags last, so SP points at the flags word. Its high byte holds IS and its low byte the
    // flags, and RTI takes them off in the opposite order, moving SP by 4.
    s.push_back({"dispositivos", "Teclado, timer e interrupções", {
        P("Teclado: durante uma execução, cada caractere digitado liga o bit 7 de 65498 e põe o código em 65499 (se o bit "
          "7 já estava ligado, o caractere é descartado com um bipe). O programa pega o caractere lendo 65499 e desligando "
          "o bit 7 de 65498. No modo normal o caractere também liga o bit 1 de 65496 (pedido de interrupção do teclado)."),
        P("Timer: no modo normal, a cada período (100 ms, ou a cada N instruções com --timer-instructions N no "
          "kwarp16-cli) liga o bit 0 de 65496 (pedido do timer)."),
        P("Uma interrupção é aceita depois de uma instrução quando o bit 7 de 65497 (habilitação geral) está ligado e um "
          "pedido (bit 0 ou 1 de 65496) tem a sua habilitação (bit 0 ou 1 de 65497) ligada. A entrada empilha o endereço "
          "de retorno e depois os flags (com o IS de antes), liga IS (bit 7 de 65496), desliga a habilitação geral e salta "
          "para o endereço do vetor (65470). Nenhum pedido se desliga sozinho: o tratamento desliga o bit do pedido que "
          "atendeu (escrevendo em 65496) antes do RTI, senão a interrupção é aceita de novo logo após o RTI. RTI "
          "desempilha os flags e o IS, religa a habilitação geral e volta."),
        T({{"Pilha após a entrada", "Conteúdo"},
           {"SP", "bit 7: IS de antes da entrada"},
           {"SP + 1", "os flags: bit 3 N, bit 2 Z, bit 1 V, bit 0 C"},
           {"SP + 2, SP + 3", "o endereço de retorno"}}),
        P("Um passo (F8) não aceita interrupções; o teclado só recebe caracteres durante uma execução."),
    }});
    // The doubled backslashes leave the escapes of the source language as visible text, such as \n
    // with its backslash. The man page needs them escaped once more, which Roff does.
    s.push_back({"fonte", "Linguagem fonte", {
        P("Uma instrução ou diretiva por linha: [rótulo:] [instrução | diretiva] [; comentário]. Montar com \"Montar "
          "Programa...\" no programa ou kwarp16-cli build."),
        P("Rótulos: uma letra ou _, depois letras, dígitos e _, sem distinguir maiúsculas. Nomes de registradores (R0..R7, "
          "SP, PC), mnemônicos e grupos das letras N, Z, V, C são reservados."),
        P("Números: decimais, hexadecimais após $ ou 0x, caracteres 'A' (com os escapes \\n \\r \\t \\0 \\\\ \\\" \\'). "
          "Expressões: + - * / (divisão inteira), menos unário, parênteses, rótulos e . (o endereço da linha)."),
        P("Diretivas: .org ENDEREÇO, .byte valores, .word valores, .ascii \"texto\", .asciz \"texto\" (com um 0 no fim), "
          ".space N[, valor], .equ NOME, valor ou NOME = valor."),
        P("Desvios e SOB aceitam o rótulo do alvo (BNE laco); JMP e JSR aceitam o rótulo como endereço absoluto (JSR PC, "
          "rotina). Um número sozinho depois de um desvio é o deslocamento (BEQ -2)."),
    }});
    // Puts side by side what the other sections say for each mode. The row on the bytes 0x78..0x7F
    // is the reason for SoModoNormal: the same bytes are RTI in one mode and RTS in the other.
    s.push_back({"compatibilidade", "Modo de compatibilidade (Kwarp 16)", {
        T({{"Aspecto", "Modo normal", "Modo de compatibilidade"},
           {"região de E/S", "de 65472 a 65535", "de 65498 a 65535"},
           {"65472..65497", "bytes de E/S (65496, 65497: interrupções)", "memória comum, palavras"},
           {"bytes 0x78..0x7F", "RTI", "RTS, registrador nos bits 2..0"},
           {"interrupções e timer", "sim", "não"},
           {"teclado", "também liga o pedido de interrupção", "só o status e o dado"},
           {"título da janela", "Kwarp 16i, com o indicador IS", "Kwarp 16, sem IS"}}),
    }});
    return s;
}

// Works byte by byte, which is enough for the mnemonics and ids it is used on. The cast to
// unsigned char is needed because tolower is undefined for negative values other than EOF.
std::string Minusculas(std::string_view t) {
    std::string r(t);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// ---- text ----

// The display width of UTF-8 text: its code points.
size_t Largura(std::string_view t) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "Operação:" counts 9
    // although it takes 11 bytes. Counting bytes would shift every column after an accented word.
    // Combining and double-width characters are not treated apart.
    size_t n = 0;
    for (unsigned char c : t)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Text wrapped at 80 columns: the first line after `inicio`, the others indented by `recuo`.
std::string Quebra(std::string_view texto, std::string inicio, size_t recuo) {
    std::string r, linha = std::move(inicio);
    // The width of a first line that holds no word yet. Later lines start out with the width of
    // the indent, and comparing with the right one of the two tells whether the line has a word
    // already.
    const size_t vazio = Largura(linha);
    bool primeira = true;
    size_t pos = 0;
    while (pos < texto.size()) {
        size_t fim = texto.find(' ', pos);
        if (fim == std::string_view::npos) fim = texto.size();
        // Two blanks in a row yield an empty word, which still adds its blank to the line. That is
        // how the three blanks before the ';' of an example survive.
        const std::string_view palavra = texto.substr(pos, fim - pos);
        const size_t minimo = primeira ? vazio : recuo;
        // The 1 is the blank between the words: a line of 78 columns still takes a word of 1 and
        // ends at 80, but a word of 2 moves on. A line without words never breaks, so a word too
        // long for the width gets a line to itself and no blank line is written before it.
        if (Largura(linha) > minimo && Largura(linha) + 1 + Largura(palavra) > 80) {
            r += linha + '\n';
            linha = std::string(recuo, ' ');
            primeira = false;
        }
        if (Largura(linha) > (primeira ? vazio : recuo)) linha += ' ';
        linha += palavra;
        // Steps over the blank. After the last word this is one past the end of the text, which
        // ends the loop.
        pos = fim + 1;
    }
    // Nothing is written when the text held no words, not even the start of the line.
    if (Largura(linha) > (primeira ? vazio : recuo)) r += linha + '\n';
    return r;
}

// Skips the line when the value is empty, so that callers can pass optional fields without a test.
// The label may be empty as well: the value then lines up below the one before, as the note on the
// flags does.
void Linha(std::string& r, std::string_view rotulo, std::string_view valor) {
    if (valor.empty()) return;
    std::string inicio = "  " + std::string(rotulo);
    // Brings the value to column 13: "  Flags:" has width 8 and gets 5 blanks. The cap at 12
    // leaves at least one blank after a longer label and keeps the subtraction from wrapping below
    // zero.
    inicio.append(13 - std::min<size_t>(12, Largura(inicio)), ' ');
    r += Quebra(valor, inicio, 13);
}

// Example for ADD: "N pelo resultado  Z pelo resultado  V calculado  C calculado". The names are
// matched to the effects by position.
std::string FlagsCurto(const EntradaInstrucao& e) {
    static constexpr const char* Nomes[] = {"N", "Z", "V", "C"};
    std::string r;
    for (int f = 0; f < 4; ++f) {
        if (f) r += "  ";
        r += Nomes[f];
        r += ' ';
        r += TextoEfeito(e.Flags[f]);
    }
    return r;
}


// Needs two passes, since the width of a column is known only after all its cells have been
// measured. Rows may have different lengths. Cells are not wrapped, so a long one makes its line
// longer than 80 columns.
std::string TabelaTexto(const std::vector<std::vector<std::string>>& t) {
    std::vector<size_t> larg;
    for (const auto& l : t)
        for (size_t c = 0; c < l.size(); ++c) {
            if (larg.size() <= c) larg.push_back(0);
            larg[c] = std::max(larg[c], Largura(l[c]));
        }
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        std::string linha = "  ";
        for (size_t c = 0; c < t[i].size(); ++c) {
            linha += t[i][c];
            // The last cell of a row is not padded, which avoids blanks at the end of the line.
            // The subtraction cannot wrap, as larg holds the greatest width of the column.
            if (c + 1 < t[i].size()) linha.append(larg[c] - Largura(t[i][c]) + 2, ' ');
        }
        r += linha + '\n';
        // The first row is the heading; the dashes below it are as wide as each column, with the
        // same gap of two.
        if (i == 0) {
            std::string traco = "  ";
            for (size_t c = 0; c < larg.size(); ++c) traco.append(larg[c], '-').append(c + 1 < larg.size() ? "  " : "");
            r += traco + '\n';
        }
    }
    return r;
}

// ---- Markdown ----

std::string CelulaMd(std::string t) {
    // An unescaped '|' would end the cell early and shift the rest of the row.
    std::string r;
    for (char c : t) {
        if (c == '|') r += "\\|";
        else r += c;
    }
    return r;
}

std::string TabelaMd(const std::vector<std::vector<std::string>>& t) {
    std::string r;
    for (size_t i = 0; i < t.size(); ++i) {
        r += '|';
        for (const auto& c : t[i]) r += ' ' + CelulaMd(c) + " |";
        r += '\n';
        // Markdown recognises a table by this row of dashes after the heading, and it must have as
        // many cells as the heading.
        if (i == 0) {
            r += '|';
            for (size_t c = 0; c < t[i].size(); ++c) r += "---|";
            r += '\n';
        }
    }
    return r;
}

// The text must not contain a backquote itself, as that would end the code span.
std::string CodigoMd(std::string_view t) {
    return "`" + std::string(t) + "`";
}

// ---- roff ----

std::string Roff(std::string_view t) {
    // Makes plain text harmless to roff. A backslash begins an escape, so it becomes \e; a '-'
    // becomes \- so that it prints as a minus and not as a hyphen; a '.' or "'" that begins a line
    // would make the line a request, and the zero-width \& before it prevents that.
    std::string r;
    // The text is taken to begin a line, as it does in most calls. Where it does not, the extra \&
    // prints nothing.
    bool inicio = true;
    for (char c : t) {
        if (c == '\\') r += "\\e";
        else if (c == '-') r += "\\-";
        else if (inicio && (c == '.' || c == '\'')) r += "\\&" + std::string(1, c);
        else r += c;
        inicio = c == '\n';
    }
    return r;
}

// Writes a table for the tbl preprocessor. The table must have at least one row, since the format
// is drawn from the number of cells in the first.
std::string TabelaRoff(const std::vector<std::vector<std::string>>& t) {
    std::string r = ".TS\nallbox tab(\t);\n";
    // The first format line, in bold, holds for the heading row. The second one holds for all rows
    // after it, because tbl repeats its last format line; the x lets the last column take the
    // remaining width, and the full stop closes the format.
    for (size_t c = 0; c < t[0].size(); ++c) r += c ? " lb" : "lb";
    r += "\n";
    for (size_t c = 0; c < t[0].size(); ++c) r += c == 0 ? "l" : c + 1 < t[0].size() ? " l" : " lx";
    r += ".\n";
    for (const auto& l : t) {
        for (size_t c = 0; c < l.size(); ++c) {
            if (c) r += '\t';
            // A text block lets a long cell wrap inside its column. tbl wants the text to start on
            // the line after T{ and the closing T} to begin a line, hence the two line breaks.
            r += "T{\n" + Roff(l[c]) + "\nT}";
        }
        r += '\n';
    }
    r += ".TE\n";
    return r;
}

} // namespace

// The wording used where the flags of one instruction are spelled out; LetraEfeito gives the short
// form for the index.
std::string_view TextoEfeito(EfeitoFlag e) {
    switch (e) {
    case EfeitoFlag::Inalterado: return "inalterado";
    case EfeitoFlag::Zera: return "0";
    case EfeitoFlag::Liga: return "1";
    case EfeitoFlag::Resultado: return "pelo resultado";
    case EfeitoFlag::Calculado: return "calculado";
    case EfeitoFlag::Letras: return "se nomeado";
    case EfeitoFlag::Pilha: return "da pilha";
    }
    return {};
}

// These characters are explained in the legends of the three renderers, which are fixed text: a
// new effect needs a letter here and a word in each legend.
char LetraEfeito(EfeitoFlag e) {
    switch (e) {
    case EfeitoFlag::Inalterado: return '-';
    case EfeitoFlag::Zera: return '0';
    case EfeitoFlag::Liga: return '1';
    case EfeitoFlag::Resultado: return '*';
    case EfeitoFlag::Calculado: return 'c';
    case EfeitoFlag::Letras: return 'L';
    case EfeitoFlag::Pilha: return 'P';
    }
    return '?';
}

// Built by the first call and kept until the program ends; initialising a local static is safe
// with several threads. Because the vector never changes, the references and the pointers that
// EntradaDe returns stay valid.
const std::vector<EntradaInstrucao>& ReferenciaInstrucoes() {
    static const std::vector<EntradaInstrucao> entradas = MontaEntradas();
    return entradas;
}

// Kept in the same way, so a pointer from SecaoDe may be held on to.
const std::vector<SecaoReferencia>& SecoesReferencia() {
    static const std::vector<SecaoReferencia> secoes = MontaSecoes();
    return secoes;
}

// Upper and lower case are alike, so "add" finds ADD. The whole name must match; an unknown or
// empty one yields nullptr, which the caller has to test for.
const EntradaInstrucao* EntradaDe(std::string_view mnemonico) {
    const std::string m = Minusculas(mnemonico);
    for (const EntradaInstrucao& e : ReferenciaInstrucoes())
        if (Minusculas(e.Mnemonico) == m) return &e;
    return nullptr;
}

// Expects the id, such as "modos", not the title that is shown. Yields nullptr when no section has
// that id.
const SecaoReferencia* SecaoDe(std::string_view id) {
    const std::string m = Minusculas(id);
    for (const SecaoReferencia& s : SecoesReferencia())
        if (s.Id == m) return &s;
    return nullptr;
}

// One heading line, then one labelled line for each field, wrapped and aligned by Linha. The text
// ends with a line break, so entries can be joined directly.
std::string EntradaTexto(const EntradaInstrucao& e) {
    std::string r = e.Mnemonico + " — " + e.Descricao + '\n';
    Linha(r, "Sintaxe:", e.Sintaxe);
    Linha(r, "Operação:", e.Operacao);
    Linha(r, "Flags:", FlagsCurto(e));
    Linha(r, "", e.NotaFlags);
    Linha(r, "Bytes:", e.Codificacao);
    Linha(r, "Tamanho:", e.Tamanho);
    Linha(r, "Operandos:", e.Modos);
    Linha(r, "Acessos:", e.Acessos);
    // The explanation follows the ';' as a comment would in the source language.
    Linha(r, "Exemplo:", e.Exemplo + "   ; " + e.ExplicaExemplo);
    if (e.SoModoNormal) Linha(r, "Modo:", "só no modo normal; no de compatibilidade estes bytes são RTS");
    return r;
}

std::string SecaoTexto(const SecaoReferencia& s) {
    // The underline is measured in characters: "Modos de endereçamento" takes 23 bytes but gets 22
    // signs.
    std::string r = s.Titulo + '\n' + std::string(Largura(s.Titulo), '=') + '\n';
    for (const BlocoReferencia& b : s.Blocos) {
        r += '\n';
        r += b.Tabela.empty() ? Quebra(b.Paragrafo, "  ", 2) : TabelaTexto(b.Tabela);
    }
    return r;
}

namespace {

// The index of every instruction: its syntax, its flags and what it does.
std::vector<std::vector<std::string>> TabelaIndice() {
    // Shared by the terminal text and the man page. ReferenciaMarkdown builds its own index,
    // because there the syntax is a link and each flag has its own column.
    std::vector<std::vector<std::string>> indice{{"Instrução", "N Z V C", "Descrição"}};
    for (const EntradaInstrucao& e : ReferenciaInstrucoes()) {
        std::string f;
        // Appends the separator, empty before the first flag, and then the letter to the same
        // string. ADD gives "* * c c".
        for (int k = 0; k < 4; ++k) (f += k ? " " : "") += LetraEfeito(e.Flags[k]);
        indice.push_back({e.Sintaxe, f, e.Descricao});
    }
    return indice;
}

} // namespace

// The index with the legend of its flag letters comes first, then the entries, the legend of the
// letters in their "Bytes:" lines, and last the sections.
std::string ReferenciaTexto() {
    std::string r = "Conjunto de instruções do Kwarp 16i\n\n";
    const std::vector<std::vector<std::string>> indice = TabelaIndice();
    r += TabelaTexto(indice);
    r += "\n  Flags: - inalterado, 0 zerado, 1 ligado, * pelo resultado, c calculado pela operação,\n"
         "  L nomeado na instrução, P da pilha.\n";
    for (const EntradaInstrucao& e : ReferenciaInstrucoes()) r += '\n' + EntradaTexto(e);
    r += "\n  Bytes: d deslocamento, r registrador, m e s modo e registrador da fonte, M e R modo e\n"
         "  registrador do destino, N Z V C as letras de CCC e SCC, x ignorado.\n";
    for (const SecaoReferencia& s : SecoesReferencia()) r += '\n' + SecaoTexto(s);
    return r;
}

// Produces a complete document: the index, the legends, the entries and the sections. Since it is
// generated, its first line warns readers not to edit it.
std::string ReferenciaMarkdown() {
    std::string r = "<!-- Gerado por kwarp16-cli isa --format markdown a partir da tabela de instruções: não edite. -->\n\n"
                    "# Conjunto de instruções do Kwarp 16i\n\n";
    r += "| Instrução | N | Z | V | C | Descrição |\n|---|---|---|---|---|---|\n";
    for (const EntradaInstrucao& e : ReferenciaInstrucoes()) {
        // The link relies on the anchor that Markdown renderers such as GitHub's derive from a
        // heading, its text in lower case: "### ADD" below is reached as "#add".
        r += "| [" + CodigoMd(e.Sintaxe) + "](#" + Minusculas(e.Mnemonico) + ") |";
        for (EfeitoFlag f : e.Flags) r += ' ' + std::string(1, LetraEfeito(f)) + " |";
        r += ' ' + CelulaMd(e.Descricao) + " |\n";
    }
    r += "\nFlags: `-` inalterado, `0` zerado, `1` ligado, `*` pelo resultado, `c` calculado pela operação, "
         "`L` nomeado na instrução, `P` da pilha. Bytes: `d` deslocamento, `r` registrador, `m` e `s` modo e "
         "registrador da fonte, `M` e `R` modo e registrador do destino, `N` `Z` `V` `C` as letras de CCC e SCC, "
         "`x` ignorado.\n";
    std::string grupo;
    for (const EntradaInstrucao& e : ReferenciaInstrucoes()) {
        // Compared with the entry before and with nothing earlier: the entries stay in the order
        // of the instruction table, and a heading is written at each change of group.
        if (e.Grupo != grupo) {
            grupo = e.Grupo;
            r += "\n## " + grupo + "\n";
        }
        r += "\n### " + e.Mnemonico + "\n\n" + e.Descricao + "\n\n";
        r += "- Sintaxe: " + CodigoMd(e.Sintaxe) + "\n";
        r += "- Operação: " + e.Operacao + "\n";
        r += "- Flags: " + FlagsCurto(e) + (e.NotaFlags.empty() ? "" : ". " + e.NotaFlags) + "\n";
        r += "- Bytes: " + CodigoMd(e.Codificacao) + "\n";
        r += "- Tamanho: " + e.Tamanho + "\n";
        r += "- Operandos: " + e.Modos + "\n";
        r += "- Acessos: " + e.Acessos + "\n";
        r += "- Exemplo: " + CodigoMd(e.Exemplo) + " — " + e.ExplicaExemplo + "\n";
        if (e.SoModoNormal) r += "- Só no modo normal; no de compatibilidade estes bytes são RTS.\n";
    }
    for (const SecaoReferencia& s : SecoesReferencia()) {
        r += "\n## " + s.Titulo + "\n";
        // Paragraphs go out as they are; only table cells are escaped.
        for (const BlocoReferencia& b : s.Blocos) r += '\n' + (b.Tabela.empty() ? b.Paragrafo + '\n' : TabelaMd(b.Tabela));
    }
    return r;
}

// The version is placed between quotes in the title line without escaping, so it must not contain
// a double quote or a backslash. All other text from the entries and sections passes through Roff.
std::string ReferenciaMan(std::string_view versao) {
    // The first line, '\" t, tells man to run the page through tbl; without it the tables would
    // not be laid out. It has to remain the very first line of the page.
    std::string r = "'\\\" t\n.\\\" Generated by kwarp16-cli isa --format man from the instruction table.\n";
    r += ".TH KWARP16-ISA 7 \"\" \"Kwarp 16 " + std::string(versao) + "\" \"Kwarp 16\"\n";
    // No hyphenation and a ragged right margin, so that mnemonics and operand forms are neither
    // split nor stretched apart.
    r += ".nh\n.ad l\n";
    r += ".SH NAME\nkwarp16-isa \\- conjunto de instruções do Kwarp 16i\n";
    r += ".SH DESCRIPTION\n" + Roff("O conjunto de instruções do processador didático Kwarp 16i, como o simulador "
                                  "kwarp16(1) o executa. kwarp16-cli isa mostra o mesmo texto no terminal.") + "\n";
    r += ".SH INSTRUÇÕES\n";
    const std::vector<std::vector<std::string>> indice = TabelaIndice();
    r += TabelaRoff(indice);
    r += ".PP\n" + Roff("Flags: - inalterado, 0 zerado, 1 ligado, * pelo resultado, c calculado pela operação, L "
                        "nomeado na instrução, P da pilha. Bytes: d deslocamento, r registrador, m e s modo e "
                        "registrador da fonte, M e R modo e registrador do destino, N Z V C as letras de CCC e SCC, x "
                        "ignorado.") + "\n";
    for (const EntradaInstrucao& e : ReferenciaInstrucoes()) {
        // Indents the fields below the description and removes the space between them. Both
        // settings last until they are undone, which happens after the last field of the entry.
        r += ".SS " + Roff(e.Mnemonico) + "\n" + Roff(e.Descricao) + "\n.RS\n.PD 0\n";
        // In .TP the line after the request is the label and the next one its text, so an empty
        // value has to be skipped as a whole; otherwise the following request would stand where
        // the text belongs.
        auto item = [&](std::string_view rotulo, const std::string& valor) {
            if (!valor.empty()) r += ".TP 12\n" + Roff(rotulo) + "\n" + Roff(valor) + "\n";
        };
        item("Sintaxe", e.Sintaxe);
        item("Operação", e.Operacao);
        item("Flags", FlagsCurto(e) + (e.NotaFlags.empty() ? "" : ". " + e.NotaFlags));
        item("Bytes", e.Codificacao);
        item("Tamanho", e.Tamanho);
        item("Operandos", e.Modos);
        item("Acessos", e.Acessos);
        item("Exemplo", e.Exemplo + " \xe2\x80\x94 " + e.ExplicaExemplo);
        r += ".PD\n.RE\n";
    }
    for (const SecaoReferencia& s : SecoesReferencia()) {
        // In capitals, the accented letters of Latin-1 too (UTF-8 C3 A0..BE, less the division sign).
        std::string titulo;
        for (size_t k = 0; k < s.Titulo.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(s.Titulo[k]);
            // The byte after the current one, or 0 at the end of the title, which the range test
            // below refuses.
            const unsigned char d = k + 1 < s.Titulo.size() ? static_cast<unsigned char>(s.Titulo[k + 1]) : 0;
            if (c == 0xC3 && d >= 0xA0 && d <= 0xBE && d != 0xB7) {
                titulo += static_cast<char>(c);
                // In this block a capital lies 0x20 below its small letter: ç is C3 A7 and becomes
                // C3 87, which is Ç.
                titulo += static_cast<char>(d - 0x20);
                // The second byte has been used up; without this step it would be written again on
                // the next turn.
                ++k;
            } else {
                titulo += static_cast<char>(std::toupper(c));
            }
        }
        // The quotes keep a title of several words together as a single argument.
        r += ".SH \"" + Roff(titulo) + "\"\n";
        for (const BlocoReferencia& b : s.Blocos) r += b.Tabela.empty() ? ".PP\n" + Roff(b.Paragrafo) + "\n" : TabelaRoff(b.Tabela);
    }
    r += ".SH SEE ALSO\n.BR kwarp16 (1),\n.BR kwarp16-cli (1)\n";
    return r;
}

} // namespace kwarp16
