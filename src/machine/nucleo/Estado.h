// The processor state while instructions run, and its synchronisation with the Maquina.
//
// While instructions run, the registers, the flags and the bookkeeping of the counters and
// of the last instruction live in a Cpu, a local copy the compiler can keep in host
// registers (a store into the byte array of memory could otherwise change any field of the
// Maquina, as far as the compiler knows, and force it to reload them after every store).
// Salva writes the copy back and Carrega reads it again; the run loop does so around every
// call that can look at or change the Maquina: the event pump, the interrupt entry and the
// rare steps an instruction leaves to Conclui (Conclusao.h).
#pragma once

#include "machine/Acessos.h"
#include "machine/Dispositivos.h"
#include "machine/Maquina.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace kwarp16::nucleo {

// What an instruction leaves to be finished with the Maquina up to date (Conclui), and the
// interrupt test of the run loop. Zero on the ordinary path.
enum Aviso : uint8_t {
    AvisoEscritaES = 1, // a byte store into the I/O region (EnderecoES, ValorES)
    AvisoHLT = 2,
    AvisoRTI = 4,
    AvisoSincroniza = 8,   // memory the interrupt test reads may have changed
    AvisoInterrupcao = 16, // an enabled interrupt is pending (normal mode)
};

// What the run loop stores after nearly every instruction, apart from the rest of the Cpu
// (which can then live in host registers): R0 to R6, indexed by operand fields, and the
// bytes at PC before the last instruction; in the debugging loop, also the bytes each
// instruction reads and writes (CpuDepuracao).
struct Trabalho {
    std::array<uint16_t, 8> R{};
    uint64_t Mnem = 0;
    AcessosInstrucao Anotados;
    const uint8_t* Mapa = nullptr; // the debugging loop's map of marks (CpuDepuracao)
};

// The host processor matches a load against earlier stores by the low bits of their
// addresses first: a store into Trabalho whose address agrees, modulo 4096, with memory the
// program reads next makes that read wait. The run loop places its Trabalho where it agrees
// with simulated addresses 2880..2943 (modulo 4096), away from where programs usually keep
// their code and data, rather than wherever the stack happens to put it.
class AreaTrabalho {
  public:
    static constexpr uintptr_t Deslocamento = 2880;
    explicit AreaTrabalho(const Maquina& m) {
        const auto base = reinterpret_cast<uintptr_t>(FBytes);
        const auto alvo = reinterpret_cast<uintptr_t>(m.Memoria.data()) + Deslocamento;
        T = new (FBytes + (((alvo - base) & 4095) & ~uintptr_t{63})) Trabalho{};
    }
    AreaTrabalho(const AreaTrabalho&) = delete;
    AreaTrabalho& operator=(const AreaTrabalho&) = delete;
    Trabalho* T;

  private:
    static_assert(sizeof(Trabalho) <= 128);
    alignas(64) unsigned char FBytes[4096 + 128];
};

struct Cpu {
    explicit Cpu(Trabalho& t) : R(t.R.data()), Mnem(&t.Mnem) {}
    // R0 to R6; R[7] is not used: the PC is a field of its own, so that fetching, which
    // every instruction does, does not go through memory.
    uint16_t* R;
    uint64_t* Mnem;
    uint16_t PC = 0;

    // A register chosen by an operand field, the PC included.
    KWARP16_INLINE uint16_t Le(int r) const { return r == 7 ? PC : R[r]; }
    KWARP16_INLINE void Escreve(int r, uint16_t v) {
        if (r == 7)
            PC = v;
        else
            R[r] = v;
    }
    unsigned N = 0, Z = 0, V = 0, C = 0; // each a word of its own, kept apart in host registers
    uint8_t Aviso = 0;
    bool Rodando = false;
    bool Tratando = false;
    uint16_t Breakpoint = 0;
    // A countdown, one step per instruction: the run loop pumps when it reaches zero.
    // ContagemSalva - Contagem instructions are not yet added to the Maquina's counters.
    uint64_t Contagem = 0;
    uint64_t ContagemSalva = 0;
    uint64_t Acessos = 0; // not yet added to ContAcessos
    // The last instruction: the eight bytes at PC before it ran (*Mnem; its first two bytes
    // are the first two of "RI:"), and the index words it fetched, the bytes of "RI:" from
    // the third on (up to TamRI), the first in the low byte. A word rather than an array: an
    // array indexed by TamRI would keep the whole Cpu in memory for clang, which then cannot
    // give its fields registers of their own (WebAssembly locals).
    uint8_t TamRI = 1;
    uint32_t IndicesRI = 0;
    int EnderecoES = 0;
    uint16_t ValorES = 0;

    // Where the debugging loop notes the data bytes an instruction reads and writes, the
    // words it takes from the instruction stream (an index, or an operand through the PC:
    // (R7)+ and ((R7)+), immediate and absolute), an operand that moves the PC back (-(R7),
    // (-(R7))), and the calls and returns (see CpuDepuracao); here they cost nothing.
    KWARP16_INLINE void AnotaLeitura(uint16_t) {}
    KWARP16_INLINE void AnotaLeituraPalavra(uint16_t) {}
    KWARP16_INLINE void AnotaEscritaPalavra(const Maquina&, uint16_t) {}
    KWARP16_INLINE void AnotaBusca(uint16_t) {}
    KWARP16_INLINE void AnotaPalavraPC(int, uint16_t) {}
    KWARP16_INLINE void AnotaRecuoPC(int) {}
    KWARP16_INLINE void AnotaChamada() {}
};

// The marks of the debugging loop's map of memory, one byte per address (Depurador): the
// watchpoints' kinds (TipoVigia: 1, 2, 4) and an observer's (Depuracao.h: 8, 16, 32).
// MapaVazio is the map without any, for a loop that has none to test.
inline constexpr size_t TamanhoMapa = TamanhoMemoria + 8; // the first 8 repeated at the end
alignas(64) inline constexpr uint8_t MapaVazio[TamanhoMapa] = {};

// The bits of a CpuDepuracao's Toque, one host register for them all: the marks of the
// bytes read (0..7) and written (8..15); a call or return (16); an operand that moved the
// PC back (17), after which the stream the instruction took is no longer its bytes in a
// row; the marks of the instruction's own bytes, its first byte and its words (24..31) and
// the byte after the first (32..39), which is its second byte unless it has only one; and
// the counts of the notes of reads (48..51) and writes (56..59).
inline constexpr unsigned ToqueEscrita = 8;
inline constexpr uint64_t ToqueChamada = uint64_t{1} << 16;
inline constexpr uint64_t ToqueRecuoPC = uint64_t{1} << 17;
inline constexpr unsigned ToqueInstrucao = 24, ToqueSegundoByte = 32;
inline constexpr unsigned ToqueLidos = 48, ToqueEscritas = 56;

// The Cpu of the debugging loop: it notes every data byte the instruction reads, and every
// byte it writes with the value it had before (in the Trabalho); and gathers in Toque the
// marks of the bytes it touched, so that the loop tests them once after the instruction
// rather than going through the notes. None of it takes an address of the Cpu itself, which
// the compiler then keeps in host registers as it does the plain loop's. An instruction
// reads at most 8 data bytes (two operands through pointers) and writes at most 3.
struct CpuDepuracao : Cpu {
    explicit CpuDepuracao(Trabalho& t) : Cpu(t) { t.Mapa = MapaVazio; }
    uint64_t Toque = 0;
    // The Trabalho, reached from R, which starts it: one host register less to keep.
    KWARP16_INLINE Trabalho* T() const {
        static_assert(offsetof(Trabalho, R) == 0);
        return std::launder(reinterpret_cast<Trabalho*>(R));
    }
    // The map of marks (TamanhoMapa bytes).
    KWARP16_INLINE void DefineMapa(const uint8_t* mapa) const { T()->Mapa = mapa; }
    KWARP16_INLINE const uint8_t* Mapa() const { return T()->Mapa; }

    // Before each instruction, at its first byte.
    KWARP16_INLINE void IniciaNotas() {
        uint16_t dois;
        std::memcpy(&dois, Mapa() + PC, 2);
        Toque = static_cast<uint64_t>(dois) << ToqueInstrucao;
    }
    KWARP16_INLINE void AnotaLeitura(uint16_t a) {
        Toque |= Mapa()[a];
        T()->Anotados.Lidos[(Toque >> ToqueLidos) & 7] = a;
        Toque += uint64_t{1} << ToqueLidos;
    }
    KWARP16_INLINE void AnotaLeituraPalavra(uint16_t a) {
        AnotaLeitura(a);
        AnotaLeitura(static_cast<uint16_t>(a + 1));
    }
    // One four-byte store per write, so that copying the slot later reads what was stored
    // as a whole (a wider read of narrower stores waits for them to reach the cache).
    KWARP16_INLINE void AnotaEscrita(const Maquina& m, uint16_t a) {
        static_assert(sizeof(AcessosInstrucao::Escrita) == 4 &&
                      offsetof(AcessosInstrucao::Escrita, Antes) == 2);
        Toque |= static_cast<uint64_t>(Mapa()[a]) << ToqueEscrita;
        const uint32_t v = a | static_cast<uint32_t>(m.Memoria[a]) << 16;
        std::memcpy(&T()->Anotados.Escritas[(Toque >> ToqueEscritas) & 3], &v, 4);
        Toque += uint64_t{1} << ToqueEscritas;
    }
    KWARP16_INLINE void AnotaEscritaPalavra(const Maquina& m, uint16_t a) {
        AnotaEscrita(m, a);
        AnotaEscrita(m, static_cast<uint16_t>(a + 1));
    }
    // A word of the instruction at a.
    KWARP16_INLINE void AnotaBusca(uint16_t a) {
        Toque |= static_cast<uint64_t>(Mapa()[a] | Mapa()[a + 1]) << ToqueInstrucao;
    }
    KWARP16_INLINE void AnotaPalavraPC(int r, uint16_t a) {
        if (r == 7) AnotaBusca(a);
    }
    KWARP16_INLINE void AnotaRecuoPC(int r) {
        if (r == 7) Toque |= ToqueRecuoPC;
    }
    KWARP16_INLINE void AnotaChamada() { Toque |= ToqueChamada; }
    // The marks of the instruction's bytes, all of them ORed.
    KWARP16_INLINE unsigned MarcasInstrucao() const {
        const auto primeiro = static_cast<unsigned>(Toque >> ToqueInstrucao) & 0xFF;
        const auto segundo = static_cast<unsigned>(Toque >> ToqueSegundoByte) & 0xFF;
        return primeiro | (TamRI > 1 ? segundo : 0);
    }
    // What the instruction read and wrote.
    KWARP16_INLINE const AcessosInstrucao& Anotados() const {
        T()->Anotados.NLidos = static_cast<uint8_t>((Toque >> ToqueLidos) & 15);
        T()->Anotados.NEscritas = static_cast<uint8_t>((Toque >> ToqueEscritas) & 15);
        return T()->Anotados;
    }
};

KWARP16_INLINE void Carrega(Cpu& c, const Maquina& m) {
    std::memcpy(c.R, m.Reg.data(), sizeof m.Reg);
    c.PC = m.Reg[7];
    c.N = m.FlagN;
    c.Z = m.FlagZ;
    c.V = m.FlagV;
    c.C = m.FlagC;
    c.Rodando = m.Rodando;
    c.Tratando = m.TratandoInterrupcao;
    c.Breakpoint = m.Breakpoint;
    c.Aviso = !m.ModoCompatibilidade && InterrupcaoPendente(m) ? AvisoInterrupcao : 0;
}

KWARP16_INLINE void Salva(Maquina& m, Cpu& c) {
    std::memcpy(m.Reg.data(), c.R, 7 * sizeof(uint16_t));
    m.Reg[7] = c.PC;
    m.FlagN = static_cast<uint8_t>(c.N);
    m.FlagZ = static_cast<uint8_t>(c.Z);
    m.FlagV = static_cast<uint8_t>(c.V);
    m.FlagC = static_cast<uint8_t>(c.C);
    if (c.Contagem != c.ContagemSalva) {
        const auto n = static_cast<int64_t>(c.ContagemSalva - c.Contagem);
        m.ContInstrucoes += n;
        m.ContTotalInstrucoes += n;
        if (c.Tratando) m.ContInstrucoesTratamento += n;
        auto& u = m.Ultima;
        std::memcpy(u.BytesMnemonico.data(), c.Mnem, 8);
        u.TamanhoRI = c.TamRI;
        u.BytesRI[0] = u.BytesMnemonico[0];
        u.BytesRI[1] = u.BytesMnemonico[1];
        for (int i = 0; i < 4; ++i)
            u.BytesRI[2 + i] = static_cast<uint8_t>(c.IndicesRI >> (8 * i));
        u.Decimal = m.BaseDecimal;
        u.Compatibilidade = m.ModoCompatibilidade;
        u.Reiniciado = false;
        c.ContagemSalva = c.Contagem;
    }
    m.ContAcessos += static_cast<int64_t>(c.Acessos);
    c.Acessos = 0;
}

} // namespace kwarp16::nucleo
