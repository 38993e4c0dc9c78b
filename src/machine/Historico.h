// The history that steps back through executed instructions: snapshots of the machine taken
// now and then, and a log of everything that reached the machine from outside an
// instruction. The machine is deterministic given that log, so the machine at any count of
// instructions within the history's reach is the snapshot at or before it, replayed forward
// through the fast loop with the logged inputs delivered at their counts.
//
// What is logged, each with the instruction count at which the machine took it:
//  - what a pump of a run changed in the I/O region (a character typed, a timer tick), in
//    the interrupt statistics (zeroed from the menu) and in the number base;
//  - the same between two runs or steps (the statistics zeroed, the base changed);
//  - the instructions that ran without the steps that follow an instruction in a run (the
//    pump and the interrupt test): single steps, and the instruction a watchpoint stopped.
// Anything else that changes the machine outside an instruction (a hand edit, a register
// set, a load, the other mode) clears the history: between runs it is seen from the
// machine's fingerprint; during a run, whoever changes memory clears the history itself
// (the window does), and a pump that changes registers, flags or counters clears it.
//
// Snapshots hold the registers, flags, counters, statistics and the record of the last
// instruction, and memory as a table of 256-byte pages shared with the snapshot before
// wherever they are equal: a snapshot costs the table and the pages that changed. They are
// taken during a run at the pumps (the loop's hook stops the countdown short when no pump
// comes for a while), after every single step, and when the log since the last one grows
// long; they are thinned as they age, their spacing growing with their age up to a maximum,
// and the oldest are dropped when the history would take more memory than its limit.
#pragma once

#include "machine/Maquina.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace kwarp16 {

class Historico {
  public:
    // The spacing of the snapshots, in instructions: a new one at least every Foto
    // instructions of a run; with age, snapshots are dropped until their spacing reaches
    // their age divided by Densidade, at most EspacoMaximo. Stepping back replays at most
    // EspacoMaximo instructions (and the inputs logged among them).
    struct Intervalos {
        int64_t Foto = int64_t{1} << 18;
        int64_t EspacoMaximo = int64_t{1} << 20;
        int64_t Densidade = 16;
    };
    // Below this, a limit is taken as this.
    static constexpr size_t LimiteMinimo = size_t{16} << 10;

    Historico();
    ~Historico();
    Historico(const Historico&) = delete;
    Historico& operator=(const Historico&) = delete;

    // Both clear the history.
    void DefineLimite(size_t bytes);
    size_t Limite() const { return FLimite; }
    void DefineIntervalos(const Intervalos& i);
    const Intervalos& Espacamento() const { return FIntervalos; }

    void Limpa();
    // How many instructions back the history reaches from the present.
    size_t Alcance() const;
    size_t Fotos() const { return FFotos.size(); }
    size_t Bytes() const;
    // Old snapshots were dropped to keep to the limit since the history was last empty.
    bool Descartou() const { return FDescartou; }

    // Recording. A run or a single step begins and ends; passoUnico: its last instruction
    // ran without the pump and interrupt test of a run (a single step, or the instruction a
    // watchpoint stopped).
    void Inicia(const Maquina& m);
    void Termina(const Maquina& m, bool passoUnico);
    // Around each pump of a run: what the pump changed is logged (or clears the history);
    // after the interrupt test that follows it, a snapshot when one is due.
    void AntesDaBomba(const Maquina& m) { Observa(m, FAntes); }
    void DepoisDaBomba(const Maquina& m);
    void FimDaBomba(const Maquina& m) {
        if (FotoDevida(m)) TiraFoto(m);
    }
    // Instructions a run may go on before a snapshot is due (at least 1).
    uint64_t AteAProximaFoto(const Maquina& m) const {
        if (FFotos.empty()) return static_cast<uint64_t>(FIntervalos.Foto);
        const int64_t falta = FFotos.back()->Instante + FIntervalos.Foto - m.ContInstrucoes;
        // Due now: FimDaBomba takes it, and the next is a whole interval away.
        return static_cast<uint64_t>(falta > 0 ? falta : FIntervalos.Foto);
    }

    // Brings the machine back n instructions (at most the reach); answers how many. A
    // machine changed since the history's present (not through it) clears the history, and
    // nothing is undone.
    size_t Volta(Maquina& m, size_t n);
    // The present replayed from the oldest snapshot into m (whose other fields, the
    // breakpoint and the settings, are left as they are): a check of the history.
    void ReproduzDoInicio(Maquina& m) const;

  private:
    static constexpr int TamanhoPagina = 256;
    static constexpr int NumeroPaginas = TamanhoMemoria / TamanhoPagina;

    // What a pump or the world between two runs may change, with the machine's fields
    // beside it that no input changes.
    struct Observado {
        std::array<uint8_t, TamanhoMemoria - InicioESNormal> ES;
        std::array<int64_t, 10> Contadores;
        bool BaseDecimal;
        // No input changes these.
        std::array<uint16_t, 8> Reg;
        std::array<uint8_t, 4> Flags;
        int64_t ContInstrucoes;
        int64_t ContAcessos;
        bool Tratando;
        bool Compatibilidade;
    };

    // One input: a byte of the I/O region (Campo 0..63, from InicioESNormal) or the base set
    // to Valor, or a counter of the statistics (CampoContadores + i) changed by Valor. A
    // change, not a value: an interrupt entry between the end of a run and the counters
    // zeroed before the next one comes before them as it came.
    struct Entrada {
        int64_t Instante;
        int64_t Valor;
        uint32_t Campo;
    };
    static constexpr uint32_t CampoContadores = 64;
    static constexpr uint32_t CampoBase = CampoContadores + 10;

    // Instructions Primeiro..Ultimo (their counts once executed) ran as single steps.
    struct Passos {
        int64_t Primeiro;
        int64_t Ultimo;
    };

    struct Foto {
        int64_t Instante;  // ContInstrucoes
        uint64_t Entrada;  // the number of the first input logged after it
        std::array<uint16_t, 8> Reg;
        std::array<uint8_t, 4> Flags;
        bool Tratando;
        bool BaseDecimal;
        RegistroInstrucao Ultima;
        int64_t ContAcessos;
        std::array<int64_t, 10> Contadores; // ContInstrucoes aside, as in Observado
        std::array<uint32_t, NumeroPaginas> Paginas;
    };

    // The pages of the snapshots, each shared by reference count; page 0 is zeros.
    class Paginas {
      public:
        Paginas();
        void Limpa();
        const uint8_t* Dados(uint32_t p) const {
            return FBlocos[p / PorBloco].get() + (p % PorBloco) * TamanhoPagina;
        }
        uint32_t Nova(const uint8_t* dados);
        void Usa(uint32_t p) { ++FRefs[p]; }
        void Solta(uint32_t p);
        size_t EmUso() const { return FRefs.size() - FLivres.size(); }

      private:
        static constexpr uint32_t PorBloco = 16;
        std::vector<std::unique_ptr<uint8_t[]>> FBlocos;
        std::vector<uint32_t> FRefs;
        std::vector<uint32_t> FLivres;
    };

    static void Observa(const Maquina& m, Observado& o);
    static bool Igual(const Maquina& m, const Observado& o);
    void Registra(const Observado& antes, const Observado& depois, int64_t instante);
    void AnotaPassoUnico(int64_t instante);
    void TiraFoto(const Maquina& m);
    bool FotoDevida(const Maquina& m) const;
    void Desbasta();
    void Aperta();
    void DescartaMaisAntiga();
    void SoltaFoto(const Foto& f);
    void Trunca(int64_t instante);
    void Reproduz(Maquina& m, size_t foto, int64_t alvo) const;
    uint64_t AplicaEntradas(Maquina& m, uint64_t entrada) const;
    int64_t ProximaEntrada(uint64_t entrada) const;
    uint64_t FimDasEntradas() const { return FPrimeiraEntrada + FEntradas.size(); }
    void PodaEntradas();
    size_t OrcamentoEntradas() const;
    size_t EntradasDesdeAUltimaFoto() const;
    struct GanchoReproducao;

    size_t FLimite;
    Intervalos FIntervalos;
    std::deque<std::unique_ptr<Foto>> FFotos;
    std::deque<Entrada> FEntradas;
    uint64_t FPrimeiraEntrada = 0; // the number of FEntradas.front()
    std::deque<Passos> FPassos;
    Paginas FPaginas;
    bool FDescartou = false;

    // The present: the machine at the end of the last run or step recorded (or stepped
    // back to).
    int64_t FPresente = 0;
    uint64_t FSelo = 0;
    Observado FFim{};
    Observado FAntes{}; // before the pump in progress
};

// A fingerprint of what instructions change (memory, registers, flags, the instruction and
// access counters, the interrupt-handling mark): two machines with different fingerprints
// differ there.
uint64_t SeloMaquina(const Maquina& m);

} // namespace kwarp16
