// The trace of a run as a text file: one line per executed instruction, per character
// typed on the keyboard and per interrupt entry, as CSV (with a header line) or as JSON
// Lines. Every line is made from the machine alone, so that two runs with the same image
// and the same events give the same file byte for byte.
//
// Columns (CSV; the JSON keys have the same names, and a JSON line leaves out the keys that
// are empty in CSV):
//   kind      instr, key or irq
//   count     ContInstrucoes after the instruction (for key and irq, at that moment)
//   pc        instr: where the instruction began; key: the PC at that moment; irq: the
//             handler's address (the PC after the entry)
//   bytes     instr: the instruction's bytes (the "RI:" bytes) as hexadecimal pairs, "93 C0"
//   mnemonic  instr: the instruction as the disassembler shows it, in the base in force
//   r0..r7    instr and irq: the registers after it (in JSON, one array "r")
//   n z v c   instr and irq: the flags after it
//   writes    the bytes written, "address=value" separated by blanks (in JSON, an array of
//             [address, value] pairs), each value read after the instruction or event:
//             instr: its data writes, I/O stores included; key: the keyboard status and
//             data bytes (and the interrupt status, in normal mode); irq: the return
//             address and status pushed, the interrupt status and the enable byte
//   key       key: the character's code
//   label, write_labels  only when the program's labels are known (a source, or a symbol
//             table): the name of the PC ("laco+4", empty when none), and the names of the
//             written addresses, one for each of the writes, "-" where an address has none (in
//             JSON, "label" and an array "write_labels" with null there)
// Numbers are decimal apart from the bytes column. A CSV field holding a comma or a quote
// is quoted, with its quotes doubled.
#pragma once

#include "codetools/MapaFonte.h"
#include "files/ArquivoSistema.h"
#include "machine/Depuracao.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwarp16 {

enum class FormatoRastro { Csv, JsonLinhas };

class EscritorRastro final : public Rastreador {
  public:
    // limite > 0 keeps only the last limite lines (the CSV header apart), written by
    // Termina; otherwise lines go to saida in large blocks as they come.
    // With mapa, every line also names its PC and the addresses it wrote.
    EscritorRastro(std::ostream& saida, FormatoRastro formato, uint64_t limite = 0,
                   const MapaFonte* mapa = nullptr);

    void Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) override;
    void Interrupcao(const Maquina& m) override;
    void Tecla(const Maquina& m, uint8_t codigo) override;

    // Writes what is still held and flushes the stream; false when the stream failed.
    bool Termina();
    // Hands over every line made so far and flushes the stream, the trace going on: without a
    // limit the lines still held; with one, the header and the lines kept, which the caller
    // has made the stream's whole contents room for (a file emptied and rewound).
    bool Entrega();
    // Lines made so far (kept or not), the header apart.
    uint64_t Linhas() const { return FLinhas; }

  private:
    struct Mnemonico {
        uint64_t Bytes = 0;
        uint8_t Modo = 0xFF; // bit 0 decimal, bit 1 compatibility, bit 2 reset; 0xFF unused
        std::string Texto;   // already quoted or escaped for the format
    };

    char* Reserva(size_t n);
    void FechaLinha(char* fim);
    const std::string& TextoMnemonico(const Maquina& m);
    char* Registradores(char* p, const Maquina& m);
    std::string_view Cabecalho() const;
    // The label columns of a line (empty without a map), ready to be copied at its end.
    std::string Rotulos(uint16_t pc, const uint16_t* enderecos, int n) const;
    void Descarrega();
    void EscreveGuardadas();

    std::ostream& FSaida;
    FormatoRastro FFormato;
    uint64_t FLimite;
    uint64_t FLinhas = 0;
    std::vector<char> FBuffer; // lines waiting to be written; with a limit, the line being made
    size_t FUso = 0;
    std::vector<std::string> FAnel; // with a limit: the last lines, FProxima the oldest
    size_t FProxima = 0;
    std::array<Mnemonico, 1024> FMnemonicos; // disassembled texts, by the bytes at the PC
    bool FTerminado = false;
    const MapaFonte* FMapa;
};

// How a trace file gets its lines. AoTerminar (the runner's): into a temporary file that
// replaces the old one only when Fecha has written it whole (GravacaoSegura), so that a run
// that fails, or is interrupted, leaves the old file as it was. Continua (the program's, which
// records across many runs and steps): into the file itself, each run's and step's lines there
// as soon as it ends (FimExecucao).
enum class EntregaRastro { AoTerminar, Continua };

// A trace going to a file, opened the way the runner writes files: a named pipe without a
// reader is an error, never a wait. The first write failure is kept for Fecha.
class ArquivoRastro final : public Rastreador {
  public:
    // nullptr, with the system's reason in erro, when the file cannot be created.
    static std::unique_ptr<ArquivoRastro> Abre(const std::string& caminho, FormatoRastro formato,
                                               uint64_t limite, std::string& erro,
                                               EntregaRastro entrega = EntregaRastro::AoTerminar,
                                               const MapaFonte* mapa = nullptr);
    ~ArquivoRastro() override;

    void Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) override {
        FEscritor.Instrucao(m, pc, a);
    }
    void Interrupcao(const Maquina& m) override { FEscritor.Interrupcao(m); }
    void Tecla(const Maquina& m, uint8_t codigo) override { FEscritor.Tecla(m, codigo); }

    // Writes what is still held and closes the file: empty, or the system's reason for the
    // first failure.
    std::string Fecha();

    // The lines so far reach the file: without a limit, those still held; with one, on a
    // regular file, the file is rewritten to hold the header and the lines kept (elsewhere,
    // a pipe, they wait for Fecha). Empty, or the system's reason for the first failure.
    std::string FimExecucao() override;

  private:
    class Fluxo final : public std::streambuf {
      public:
        explicit Fluxo(std::FILE* f) : Arquivo(f) {}
        std::FILE* Arquivo;
        int Erro = 0;

      protected:
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int_type overflow(int_type c) override;
        int sync() override;
    };

    ArquivoRastro(std::unique_ptr<GravacaoSegura> gravacao, std::FILE* f, FormatoRastro formato,
                  uint64_t limite, bool reescreve, const MapaFonte* mapa)
        : FGravacao(std::move(gravacao)), FFluxo(f), FSaida(&FFluxo),
          FEscritor(FSaida, formato, limite, mapa), FLimitado(limite > 0), FReescreve(reescreve) {}
    // Empties the file and goes back to its start.
    bool Esvazia();

    std::unique_ptr<GravacaoSegura> FGravacao; // AoTerminar: the temporary and its target
    Fluxo FFluxo;
    std::ostream FSaida;
    EscritorRastro FEscritor;
    bool FLimitado;
    bool FReescreve; // limited, on a regular file: the kept lines can be written again
};

} // namespace kwarp16
