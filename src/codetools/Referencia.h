// The instruction set explained: one entry per mnemonic of the instruction table, with what a
// student needs (what it does, the flags, the bytes, the modes, the accesses, an example), and
// the pages around it (addressing modes, conditions, memory map, devices and interrupts, the
// source language, the compatibility mode). What can be read off the instruction table (the
// bytes, the lengths, the modes allowed, the accesses, the branch conditions) is derived from
// it; the rest is written beside it, row by row, and a test holds it against the machine.
// Every front end shows the same document: the runner's isa command, the manual page, the
// Markdown reference in docs/ and the program's window.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

// What an instruction does to one flag.
enum class EfeitoFlag : uint8_t {
    Inalterado, // kept as it was
    Zera,       // always 0
    Liga,       // always 1
    Resultado,  // from the result: N its bit 15, Z 1 when it is 0
    Calculado,  // computed by the operation (carry, borrow, overflow, the bit shifted out)
    Letras,     // CCC and SCC: the flags the instruction names
    Pilha,      // RTI: restored from the stack
};

// The words a student reads for an effect ("inalterado", "0", "1", "resultado", ...).
std::string_view TextoEfeito(EfeitoFlag e);
// The one-letter form of the flag tables ("-", "0", "1", "*", "c", "L", "P").
char LetraEfeito(EfeitoFlag e);

struct EntradaInstrucao {
    std::string Mnemonico;
    std::string Grupo;       // "Aritmética e lógica com dois operandos", ...
    std::string Descricao;   // one line
    std::string Sintaxe;     // "ADD fonte, destino"
    std::string Operacao;    // "destino ← destino + fonte"
    std::array<EfeitoFlag, 4> Flags{}; // N Z V C
    std::string NotaFlags;   // how the computed flags come out; empty when none is computed
    std::string Codificacao; // the opcode's bits, fields as letters: "1010mmms ssMMMRRR"
    int BytesOpcode = 1;     // 1 or 2
    std::string Tamanho;     // the instruction's length in bytes, with its extra words
    std::string Modos;       // the addressing modes its operands take
    std::string Acessos;     // the memory accesses it makes, as counted in "Acessos"
    std::string Exemplo;     // a line the one-line assembler takes
    std::string ExplicaExemplo;
    bool SoModoNormal = false;
};

// A block of a page: a paragraph, or a table (its first row the header).
struct BlocoReferencia {
    std::string Paragrafo;
    std::vector<std::vector<std::string>> Tabela;
};

struct SecaoReferencia {
    std::string Id;     // "modos", "condicoes", "memoria", "dispositivos", "fonte", "compatibilidade"
    std::string Titulo;
    std::vector<BlocoReferencia> Blocos;
};

// The entries in the order of the instruction table.
const std::vector<EntradaInstrucao>& ReferenciaInstrucoes();
// The pages besides the instructions, in reading order.
const std::vector<SecaoReferencia>& SecoesReferencia();
// The entry of a mnemonic, in any letter case; null when there is none.
const EntradaInstrucao* EntradaDe(std::string_view mnemonico);
// The page of an id ("modos", ...), in any letter case; null when there is none.
const SecaoReferencia* SecaoDe(std::string_view id);

// The document in each form. Texto: for a terminal or a window (UTF-8, lines of at most 80
// columns where the texts allow); Markdown: docs/conjunto-instrucoes.md; Man: a manual page
// in section 7 (the version goes in its header, which names no date, as the other pages).
std::string ReferenciaTexto();
std::string EntradaTexto(const EntradaInstrucao& e);
std::string SecaoTexto(const SecaoReferencia& s);
std::string ReferenciaMarkdown();
std::string ReferenciaMan(std::string_view versao);

} // namespace kwarp16
