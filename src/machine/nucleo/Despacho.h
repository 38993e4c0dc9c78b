// Executing one instruction: the family dispatch, resolved at compile time for each first
// byte from the instruction table (ConjuntoInstrucoes.h), inline so that the run loop
// compiles it into its own loop (Laco.h). Everything else calls ExecutaInstrucao (Execucao.h).
#pragma once

#include "machine/ConjuntoInstrucoes.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "machine/nucleo/Aritmetica.h"
#include "machine/nucleo/Conclusao.h"
#include "machine/nucleo/Enderecamento.h"
#include "machine/nucleo/Estado.h"

#include <cstdint>
#include <cstring>

namespace kwarp16::nucleo {

// One operand: a register, or a memory address (CLR does not read it, TST does not write).
template <Operacao Op>
KWARP16_INLINE void UmOperandoRegistrador(Cpu& c, int r) {
    const uint16_t v = OperaUm<Op>(c, c.Le(r));
    if constexpr (Op != Operacao::Tst) c.Escreve(r, v);
}
template <Operacao Op, class C>
KWARP16_INLINE void UmOperandoMemoria(Maquina& m, C& c, uint16_t e) {
    const uint16_t v = OperaUm<Op>(c, Op == Operacao::Clr ? 0 : LeValor(m, c, e));
    if constexpr (Op != Operacao::Tst) EscreveValor(m, c, e, v);
}

// Two operands, the source already decoded (register as r - 8, or address). The destination
// is read before the source (MOV does not read it); CMP writes nothing.
template <Operacao Op, class C>
KWARP16_INLINE void DoisOperandosRegistrador(Maquina& m, C& c, int src, int r) {
    const uint16_t d = c.Le(r);
    const uint16_t v = OperaDois<Op>(c, LeValor(m, c, src), d);
    if constexpr (Op != Operacao::Cmp) c.Escreve(r, v);
}
template <Operacao Op, class C>
KWARP16_INLINE void DoisOperandosMemoria(Maquina& m, C& c, int src, uint16_t e) {
    const uint16_t d = Op == Operacao::Mov ? 0 : LeValor(m, c, e);
    const uint16_t v = OperaDois<Op>(c, LeValor(m, c, src), d);
    if constexpr (Op != Operacao::Cmp) EscreveValor(m, c, e, v);
}

// One instruction of a family, its first byte B1 and its operation known at compile time:
// the fields of B1 are constants, so only what depends on B2 and the state is left.
template <unsigned B1, Familia F, Operandos O, Operacao Op, class C>
KWARP16_INLINE void ExecutaFamilia(Maquina& m, C& c) {
    using enum Familia;
    constexpr uint8_t b1 = B1;
    [[maybe_unused]] uint16_t* R = c.R;

    [[maybe_unused]] uint8_t b2 = 0;
    if constexpr (TemSegundoByte(O)) {
        b2 = BusByte(m, c);
        c.TamRI = 2;
        c.Acessos += 1;
    }

    if constexpr (F == Nop) {
    } else if constexpr (F == Ccc || F == Scc) {
        constexpr unsigned valor = F == Scc;
        if constexpr (CondicoesB1(b1) & 8) c.N = valor;
        if constexpr (CondicoesB1(b1) & 4) c.Z = valor;
        if constexpr (CondicoesB1(b1) & 2) c.V = valor;
        if constexpr (CondicoesB1(b1) & 1) c.C = valor;
    } else if constexpr (F == Rts) {
        c.AnotaChamada();
        constexpr int k = RegistradorB1(b1);
        c.PC = c.Le(k);
        c.AnotaLeituraPalavra(R[6]);
        c.Escreve(k, LePalavra(m, R[6]));
        c.Acessos += 2;
        R[6] = static_cast<uint16_t>(R[6] + 2);
    } else if constexpr (F == Rti) {
        c.AnotaChamada();
        c.Aviso |= AvisoRTI;
    } else if constexpr (F == Hlt) {
        c.Aviso |= AvisoHLT;
    } else if constexpr (F == Desvio) {
        if (CondicaoAtendida<Op>(c)) c.PC = static_cast<uint16_t>(c.PC + static_cast<int8_t>(b2));
    } else if constexpr (F == Sob) {
        constexpr int k = RegistradorB1(b1);
        c.Escreve(k, static_cast<uint16_t>(c.Le(k) - 1));
        if (c.Le(k) != 0) c.PC = static_cast<uint16_t>(c.PC - static_cast<int8_t>(b2));
    } else if constexpr (F == Jmp) {
        const int dst = EA(m, c, ModoCampo(b2), RegistradorCampo(b2));
        if (dst >= 0) c.PC = static_cast<uint16_t>(dst);
    } else if constexpr (F == Jsr) {
        c.AnotaChamada();
        const int dst = EA(m, c, ModoCampo(b2), RegistradorCampo(b2));
        if (dst < 0) return;
        constexpr int k = RegistradorB1(b1);
        R[6] = static_cast<uint16_t>(R[6] - 2);
        c.AnotaEscritaPalavra(m, R[6]);
        EscrevePalavra(m, R[6], c.Le(k));
        c.Acessos += 2;
        // The push may have written the interrupt status or enable byte.
        if (static_cast<uint16_t>(R[6] - (EndStatusInt - 1)) <= 2) c.Aviso |= AvisoSincroniza;
        c.Escreve(k, c.PC);
        c.PC = static_cast<uint16_t>(dst);
    } else if constexpr (F == UmOperando) {
        const int modo = ModoCampo(b2);
        if (modo == 0) UmOperandoRegistrador<Op>(c, RegistradorCampo(b2));
        else UmOperandoMemoria<Op>(m, c, EnderecoMemoria(m, c, modo, RegistradorCampo(b2)));
    } else {
        static_assert(F == DoisOperandos);
        // The source is decoded completely before the destination.
        const int src = EA(m, c, ModoFonte(b1), RegistradorFonte(b1, b2));
        const int modo = ModoCampo(b2);
        if (modo == 0) DoisOperandosRegistrador<Op>(m, c, src, RegistradorCampo(b2));
        else DoisOperandosMemoria<Op>(m, c, src, EnderecoMemoria(m, c, modo, RegistradorCampo(b2)));
    }
}

// One first byte: its row of the table in each mode. Only 78..7F read differently in the
// two modes (RTI or RTS); the mode is then tested when the instruction runs.
template <unsigned B1, class C>
KWARP16_INLINE void ExecutaOpcode(Maquina& m, C& c) {
    constexpr Decodificacao n = Decodifica(B1, false);
    constexpr Decodificacao k = Decodifica(B1, true);
    if constexpr (n.Familia == k.Familia && n.Operacao == k.Operacao) {
        ExecutaFamilia<B1, n.Familia, n.Operandos, n.Operacao>(m, c);
    } else {
        if (!m.ModoCompatibilidade) ExecutaFamilia<B1, n.Familia, n.Operandos, n.Operacao>(m, c);
        else ExecutaFamilia<B1, k.Familia, k.Operandos, k.Operacao>(m, c);
    }
}

// The eight bytes at an address, the first six wrapping past 65535 as the disassembler
// reads them.
KWARP16_INLINE uint64_t BytesMnemonico(const Maquina& m, uint16_t endereco) {
    uint64_t bytes = 0;
    if (endereco <= TamanhoMemoria - 8) [[likely]] {
        std::memcpy(&bytes, m.Memoria.data() + endereco, 8);
    } else {
        uint8_t seis[8] = {};
        LeSeisBytes(m, endereco, seis);
        std::memcpy(&bytes, seis, 8);
    }
    return bytes;
}

// The start of every instruction: its first byte fetched and returned.
KWARP16_INLINE uint8_t IniciaInstrucao(const Maquina& m, Cpu& c) {
    // The mnemonic is the disassembly of what stands at PC before anything changes: keep
    // those bytes, for whoever shows the text to build it from them.
    *c.Mnem = BytesMnemonico(m, c.PC);
    --c.Contagem;
    c.TamRI = 1;
    c.Acessos += 1;
    return BusByte(m, c);
}

#define KWARP16_CASO(n)                                                                            \
    case n: ExecutaOpcode<n>(m, c); break;
#define KWARP16_CASOS16(n)                                                                         \
    KWARP16_CASO(n + 0) KWARP16_CASO(n + 1) KWARP16_CASO(n + 2) KWARP16_CASO(n + 3)                \
    KWARP16_CASO(n + 4) KWARP16_CASO(n + 5) KWARP16_CASO(n + 6) KWARP16_CASO(n + 7)                \
    KWARP16_CASO(n + 8) KWARP16_CASO(n + 9) KWARP16_CASO(n + 10) KWARP16_CASO(n + 11)              \
    KWARP16_CASO(n + 12) KWARP16_CASO(n + 13) KWARP16_CASO(n + 14) KWARP16_CASO(n + 15)

// Executes the instruction at PC on the Cpu. What needs the Maquina up to date is left in
// c.Aviso for Conclui. A CpuDepuracao also notes the bytes the instruction reads and writes,
// and gathers their marks.
template <class C>
KWARP16_INLINE void ExecutaInstrucaoNucleo(Maquina& m, C& c) {
    switch (IniciaInstrucao(m, c)) {
        KWARP16_CASOS16(0x00) KWARP16_CASOS16(0x10) KWARP16_CASOS16(0x20) KWARP16_CASOS16(0x30)
        KWARP16_CASOS16(0x40) KWARP16_CASOS16(0x50) KWARP16_CASOS16(0x60) KWARP16_CASOS16(0x70)
        KWARP16_CASOS16(0x80) KWARP16_CASOS16(0x90) KWARP16_CASOS16(0xA0) KWARP16_CASOS16(0xB0)
        KWARP16_CASOS16(0xC0) KWARP16_CASOS16(0xD0) KWARP16_CASOS16(0xE0) KWARP16_CASOS16(0xF0)
    }
}

#undef KWARP16_CASOS16
#undef KWARP16_CASO

} // namespace kwarp16::nucleo
