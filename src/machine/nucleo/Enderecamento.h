// Fetching from the instruction stream, the addressing modes, and reading and writing an
// operand (the addressing modes, operand width and memory-access count).
#pragma once

#include "machine/Maquina.h"
#include "machine/nucleo/Estado.h"

#include <cstdint>

namespace kwarp16::nucleo {

KWARP16_INLINE uint8_t BusByte(const Maquina& m, Cpu& c) {
    const uint8_t b = m.Memoria[c.PC];
    ++c.PC;
    return b;
}

// An operand of the one- and two-operand groups: a register (e < 0), a word below the I/O
// region, or a byte inside it.
template <class C>
KWARP16_INLINE uint16_t LeValor(const Maquina& m, C& c, int e) {
    if (e < 0) return c.Le(e + 8);
    if (e < m.InicioES) {
        c.Acessos += 2;
        c.AnotaLeituraPalavra(static_cast<uint16_t>(e));
        return LePalavra(m, static_cast<uint16_t>(e));
    }
    c.Acessos += 1;
    c.AnotaLeitura(static_cast<uint16_t>(e));
    return m.Memoria[e];
}

// The result goes to its destination: the last step of the instruction. A byte of the I/O
// region is written by Conclui (it may count an IPS change and refresh the display).
template <class C>
KWARP16_INLINE void EscreveValor(Maquina& m, C& c, int e, uint16_t v) {
    if (e < 0) {
        c.Escreve(e + 8, v);
    } else if (e < m.InicioES) {
        c.AnotaEscritaPalavra(m, static_cast<uint16_t>(e));
        EscrevePalavra(m, static_cast<uint16_t>(e), v);
        c.Acessos += 2;
    } else {
        c.EnderecoES = e;
        c.ValorES = v;
        c.Aviso |= AvisoEscritaES;
        c.Acessos += 1;
    }
}

// The address of an operand in modes 1 to 7, with the mode's side effects (register
// change, index word fetched, recorded and counted).
template <class C>
KWARP16_INLINE uint16_t EnderecoMemoria(const Maquina& m, C& c, int modo, int r) {
    switch (modo) {
    case 1: { // (Rr)+
        const uint16_t a = c.Le(r);
        c.AnotaPalavraPC(r, a);
        c.Escreve(r, static_cast<uint16_t>(a + 2));
        return a;
    }
    case 2: { // -(Rr)
        c.AnotaRecuoPC(r);
        const auto a = static_cast<uint16_t>(c.Le(r) - 2);
        c.Escreve(r, a);
        return a;
    }
    case 4: return c.Le(r); // (Rr)
    case 5: {               // ((Rr)+)
        const uint16_t a = c.Le(r);
        c.AnotaPalavraPC(r, a);
        c.Escreve(r, static_cast<uint16_t>(a + 2));
        c.Acessos += 2;
        c.AnotaLeituraPalavra(a);
        return LePalavra(m, a);
    }
    case 6: { // (-(Rr))
        c.AnotaRecuoPC(r);
        const auto a = static_cast<uint16_t>(c.Le(r) - 2);
        c.Escreve(r, a);
        c.Acessos += 2;
        c.AnotaLeituraPalavra(a);
        return LePalavra(m, a);
    }
    default: { // 3 and 7, d(Rr) and (d(Rr)): index word taken from the stream and recorded
        const uint16_t pc = c.PC;
        c.AnotaBusca(pc);
        const uint32_t palavra = m.Memoria[pc] | m.Memoria[static_cast<uint16_t>(pc + 1)] << 8;
        if (c.TamRI > 2) c.IndicesRI = (c.IndicesRI & 0xFFFF) | palavra << 16;
        else c.IndicesRI = (c.IndicesRI & 0xFFFF0000) | palavra;
        c.TamRI = static_cast<uint8_t>(c.TamRI + 2);
        const uint16_t d = LePalavra(m, pc);
        c.PC = static_cast<uint16_t>(pc + 2);
        c.Acessos += 2;
        const uint16_t a = static_cast<uint16_t>(c.Le(r) + d);
        if (modo == 3) return a;
        c.Acessos += 2;
        c.AnotaLeituraPalavra(a);
        return LePalavra(m, a);
    }
    }
}

// EnderecoEfetivo: for mode 0 the register as r - 8 (negative); otherwise the
// address.
template <class C>
KWARP16_INLINE int EA(const Maquina& m, C& c, int modo, int r) {
    if (modo == 0) return r - 8;
    return EnderecoMemoria(m, c, modo, r);
}

} // namespace kwarp16::nucleo
