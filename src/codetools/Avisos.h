// Warnings a teacher would give about a run, without changing it: executing bytes nothing
// wrote, storing into the program's instructions, reading data nothing wrote, returning
// where no call came from, and a stack that grows into the program. An observer of the
// debugging loop (Depurador::DefineObservador): it marks the bytes nothing wrote and the
// program's instructions, and sees only the instructions that touch those, the calls and
// returns, and the interrupt entries.
#pragma once

#include "codetools/MapaFonte.h"
#include "machine/Depuracao.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kwarp16 {

enum class TipoAviso : uint8_t {
    ExecutaNaoEscrito,    // an instruction's bytes that no load, assembly or store wrote
    EscreveNoPrograma,    // a store into a byte of the program's instructions
    LeNaoEscrito,         // a data read of a byte nothing wrote since the load
    RetornoSemChamada,    // RTS to an address that no live JSR pushed
    RtiSemInterrupcao,    // RTI with no interrupt being handled
    PilhaNoPrograma,      // the stack pointer into the program's instructions
};

struct AvisoExecucao {
    TipoAviso Tipo;
    uint16_t PC;       // the instruction's address
    uint16_t Endereco; // the byte, the return address or the SP the warning is about
    std::string Mensagem;
};

// The short name of a kind, for JSON: "executes-unwritten", "writes-program", ...
const char* NomeTipoAviso(TipoAviso t);

class Avisador final : public Observador {
  public:
    // m: the machine as the run starts (loaded and set up); mapa: the source's, or nullptr
    // for an image, whose non-zero bytes are then what was written, and whose instructions
    // are not known (stores into them and reads of unwritten data are not reported).
    Avisador(const Maquina& m, const MapaFonte* mapa);

    // Bytes written from outside a run (a hand edit, a partial load, a region zeroed or
    // copied): from now on they count as written.
    void NotaEscrita(uint16_t inicio, size_t n);

    // Each kind of warning once per instruction address, in the order they came; at most
    // MaximoAvisos.
    const std::vector<AvisoExecucao>& Avisos() const { return FAvisos; }
    static constexpr size_t MaximoAvisos = 100;

    // What it asks the debugging loop for. Once MaximoAvisos are given, nothing.
    uint8_t MarcasDoByte(uint16_t endereco) const override;
    bool ObservaChamadas() const override { return !Cheio(); }
    // anterior: the instruction before ran from bytes nothing wrote. Answers whether this one
    // did.
    bool Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a, bool anterior) override;
    void Interrupcao(const Maquina& m) override;

  private:
    template <class Mensagem>
    void Avisa(TipoAviso t, uint16_t pc, uint16_t endereco, Mensagem mensagem);
    bool ES(const Maquina& m, uint16_t a) const { return a >= m.InicioES; }
    bool Cheio() const { return FAvisos.size() >= MaximoAvisos; }
    void Escreve(uint16_t endereco);

    const MapaFonte* FMapa;
    std::vector<bool> FEscrito;
    // The live calls: return addresses JSR pushed, and interrupt entries (second: true).
    std::vector<std::pair<uint16_t, bool>> FChamadas;
    std::set<std::pair<TipoAviso, uint16_t>> FDitos;
    std::vector<AvisoExecucao> FAvisos;
};

} // namespace kwarp16
