// The source assembler: a whole program as a text file, with labels, comments, expressions
// and directives, assembled in two passes into a complete memory image. Each instruction's
// fields are filled from its tokens and encoded by CodificaInstrucao, which alone knows the
// encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

// The assembly stops looking for errors once it has found this many.
inline constexpr int MaximoErrosFonte = 50;

struct ErroFonte {
    int Linha = 0;  // 1-based
    int Coluna = 0; // 1-based, in characters
    std::string Mensagem;
};

struct SimboloFonte {
    std::string Nome; // as first written
    int32_t Valor = 0;
    int Linha = 0;      // where it is defined
    bool Rotulo = true; // false for .equ and NAME = value
};

// One statement that has an address: where it starts and how many bytes it wrote.
struct ComandoMontado {
    int Linha = 0;
    int32_t Endereco = 0;
    int32_t Tamanho = 0;
    bool Instrucao = false; // an instruction, not data
};

struct MontagemFonte {
    std::vector<uint8_t> Imagem;          // 65536 bytes, 0 wherever the source writes nothing
    std::vector<ErroFonte> Erros;         // by line and column, at most MaximoErrosFonte
    // What assembles but is likely a mistake (an immediate destination written to): the image
    // is made as without them. By line and column.
    std::vector<ErroFonte> Avisos;
    bool Interrompida = false;            // there were more errors than those listed
    std::vector<SimboloFonte> Simbolos;   // by name
    std::vector<ComandoMontado> Comandos; // in source order
    int32_t PrimeiroEndereco = -1;        // the first byte written, in source order
    int32_t BytesEscritos = 0;
    bool Ok() const { return Erros.empty() && !Interrompida; }
};

// Assembles a whole source (UTF-8, lines ending in LF or CR LF). Numbers in the source never
// depend on the program's number base; compatibilidade refuses RTI as the machine's
// compatibility mode does. A source with errors yields no usable image: callers write it
// nowhere and leave memory alone.
MontagemFonte MontaFonte(std::string_view fonte, bool compatibilidade);

// "FILE:LINE:COLUMN: erro: message".
std::string FormataErroFonte(std::string_view arquivo, const ErroFonte& erro);
// "FILE:LINE:COLUMN: aviso: message".
std::string FormataAvisoFonte(std::string_view arquivo, const ErroFonte& aviso);

// The listing: one line per source line, with the address and the bytes of its statement,
// then the symbol table.
std::string ListagemFonte(std::string_view fonte, const MontagemFonte& montagem);

// The symbols, one a line, as assignments this assembler reads back ("NOME = $0064 ; 100").
std::string TabelaSimbolosFonte(const MontagemFonte& montagem);

} // namespace kwarp16
