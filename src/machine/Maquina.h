// The whole state of one simulated Kwarp 16i: memory, registers, flags and counters.
#pragma once

#include "machine/Parada.h"

#include <array>
#include <cstdint>
#include <cstring>

// The run loop's small functions are forced inline, so that the loop compiles into one
// function with the processor state in host registers. A sanitizer build, which looks for
// faults and not for speed, leaves inlining to the compiler: forced, the instrumented loop
// takes many minutes to compile.
#if defined(__SANITIZE_ADDRESS__)
#define KWARP16_INLINE inline
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KWARP16_INLINE inline
#endif
#endif
#ifndef KWARP16_INLINE
#define KWARP16_INLINE [[gnu::always_inline]] inline
#endif

namespace kwarp16 {

// Memory map.
inline constexpr uint16_t EndVetorInt = 65470;      // interrupt handler address (word)
inline constexpr uint16_t EndStatusInt = 65496;     // bit 7 IS, bit 1 keyboard IPS, bit 0 timer IPS
inline constexpr uint16_t EndHabilitaInt = 65497;   // bit 7 master, bit 1 keyboard, bit 0 timer
inline constexpr uint16_t EndStatusTeclado = 65498; // bit 7: a character is waiting
inline constexpr uint16_t EndDadoTeclado = 65499;
inline constexpr uint16_t EndDisplay = 65500; // 36 cells, 65500 leftmost
inline constexpr int TamanhoDisplay = 36;
inline constexpr int InicioESNormal = 65472;
inline constexpr int InicioESCompatibilidade = 65498;
inline constexpr int TamanhoMemoria = 65536;

// What the last executed instruction left for the "RI:" and "Mnem:" fields. Whoever shows
// the texts builds them (codetools/TextosInstrucao.h) from the bytes and the base and mode in
// force when the instruction ran, so they read exactly as if built at that moment.
struct RegistroInstrucao {
    std::array<uint8_t, 6> BytesRI{}; // opcode byte(s), then index words of modes 3 and 7
    uint8_t TamanhoRI = 1;
    std::array<uint8_t, 8> BytesMnemonico{}; // the six bytes at PC before execution (and two more)
    bool Decimal = true;
    bool Compatibilidade = false;
    bool Reiniciado = true; // after reset: "0" and "NOP"
};

struct Maquina {
    std::array<uint8_t, TamanhoMemoria> Memoria{};
    std::array<uint16_t, 8> Reg{}; // R6 = SP, R7 = PC
    uint8_t FlagN = 0, FlagZ = 0, FlagV = 0, FlagC = 0;
    uint16_t Breakpoint = 0;
    RegistroInstrucao Ultima;
    // The counters are 64-bit (a mend: 32 bits wrapped after seconds of a run), so they are
    // never negative; the readouts show their last five digits, the statistics box all.
    int64_t ContAcessos = 0;
    int64_t ContInstrucoes = 0;

    bool Rodando = false;
    // Why the run in progress is to end, set with Rodando = false by whoever ends it (HLT,
    // a stop request, the front end's limit); a run ended otherwise is Interrompida.
    MotivoParada Parada = MotivoParada::Interrompida;
    bool MemoriaModificada = false;
    bool ArquivoCarregado = false;
    bool BaseDecimal = true;
    bool ModoCompatibilidade = false;
    int InicioES = 0;
    int IntervaloTimer = 0; // milliseconds
    bool TratandoInterrupcao = false;

    // Interrupt statistics: they count always, shown only when switched on.
    int64_t ContTotalInstrucoes = 0;
    int64_t ContInstrucoesTratamento = 0;
    int64_t ContAtendimentos = 0;
    int64_t ContRTI = 0;
    int64_t ContPedidosTeclado = 0;
    int64_t ContIPSTecladoLigado = 0;
    int64_t ContIPSTecladoDesligado = 0;
    int64_t ContPedidosTimer = 0;
    int64_t ContIPSTimerLigado = 0;
    int64_t ContIPSTimerDesligado = 0;
};

// Word access, big-endian. A word whose first byte is at 65535 takes its second byte from
// address 0: memory wraps there, as the PC does.
KWARP16_INLINE uint16_t LePalavra(const Maquina& m, uint16_t a) {
    return static_cast<uint16_t>((m.Memoria[a] << 8) | m.Memoria[static_cast<uint16_t>(a + 1)]);
}
KWARP16_INLINE void EscrevePalavra(Maquina& m, uint16_t a, uint16_t v) {
    m.Memoria[a] = static_cast<uint8_t>(v >> 8);
    m.Memoria[static_cast<uint16_t>(a + 1)] = static_cast<uint8_t>(v);
}

// The six bytes from an address on, as the disassembler reads an instruction. Past 65535
// they come from address 0 onwards: memory wraps there as the PC does.
inline void LeSeisBytes(const Maquina& m, uint16_t endereco, uint8_t* bytes) {
    if (endereco <= TamanhoMemoria - 6) {
        std::memcpy(bytes, m.Memoria.data() + endereco, 6);
    } else {
        for (int i = 0; i < 6; ++i) bytes[i] = m.Memoria[static_cast<uint16_t>(endereco + i)];
    }
}

// LeSeisBytes for the hot path: one 8-byte copy where no wrap is possible.
KWARP16_INLINE void LeBytesMnemonico(const Maquina& m, uint16_t endereco, uint8_t* bytes8) {
    if (endereco <= TamanhoMemoria - 8) [[likely]] {
        std::memcpy(bytes8, m.Memoria.data() + endereco, 8);
    } else {
        LeSeisBytes(m, endereco, bytes8);
    }
}

// Compatibility mode and the start of the I/O region always change together.
inline void DefineModoCompatibilidade(Maquina& m, bool ligado) {
    m.ModoCompatibilidade = ligado;
    m.InicioES = ligado ? InicioESCompatibilidade : InicioESNormal;
}

class PainelFrontal;
void ReiniciaMaquina(Maquina& m, PainelFrontal& painel);

void ZeraContadoresInterrupcao(Maquina& m);

} // namespace kwarp16
