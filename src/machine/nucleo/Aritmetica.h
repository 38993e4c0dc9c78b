// The flags: the adder, the one- and two-operand operations and the branch conditions, each
// chosen at compile time by its operation in the instruction table.
#pragma once

#include "machine/ConjuntoInstrucoes.h"
#include "machine/nucleo/Estado.h"

#include <cstdint>

namespace kwarp16::nucleo {

KWARP16_INLINE void NZ(Cpu& c, uint16_t r) {
    c.Z = r == 0;
    c.N = r >> 15;
}

// SomaComFlags: a + b + vem on 16 bits; sets C and V, leaves N and Z alone.
KWARP16_INLINE uint16_t Soma(Cpu& c, uint16_t a, uint16_t b, unsigned vem) {
    const uint32_t s = uint32_t{a} + b + vem;
    const uint16_t r = static_cast<uint16_t>(s);
    c.C = s > 0xFFFF;
    c.V = ((~(a ^ b) & (a ^ r)) >> 15) & 1;
    return r;
}

// The one-operand operations on a value: the result, with the flags set.
template <Operacao Op>
KWARP16_INLINE uint16_t OperaUm(Cpu& c, uint16_t v) {
    using enum Operacao;
    uint16_t r = v;
    switch (Op) {
    case Clr: r = 0; c.C = 0; c.V = 0; break;
    case Not: r = static_cast<uint16_t>(~v); c.C = 1; c.V = 0; break;
    case Inc: r = static_cast<uint16_t>(v + 1); c.C = v == 0xFFFF; c.V = v == 0x7FFF; break;
    case Dec: r = static_cast<uint16_t>(v - 1); c.C = v == 0; c.V = v == 0x8000; break;
    case Neg: r = static_cast<uint16_t>(-v); c.C = v != 0; c.V = v == 0x8000; break;
    case Tst: c.C = 0; c.V = 0; break;
    case Ror: r = static_cast<uint16_t>((v >> 1) | (c.C << 15)); c.C = v & 1; break;
    case Rol: r = static_cast<uint16_t>((v << 1) | c.C); c.C = v >> 15; break;
    case Asr: r = static_cast<uint16_t>((v >> 1) | (v & 0x8000)); c.C = v & 1; break;
    case Asl: r = static_cast<uint16_t>(v << 1); c.C = v >> 15; break;
    case Adc: r = Soma(c, v, c.C, 0); break;
    case Sbc: r = Soma(c, v, static_cast<uint16_t>(0xFFFF - c.C), 1); break;
    default: break; // no mnemonic (12..15): the value goes back unchanged, C and V kept
    }
    NZ(c, r);
    if constexpr (Op == Ror || Op == Rol || Op == Asr || Op == Asl) c.V = c.N ^ c.C;
    return r;
}

// The two-operand operations: the result, with the flags set. SUB is d - s, CMP s - d; C is
// the carry of an addition and the borrow of a subtraction.
template <Operacao Op>
KWARP16_INLINE uint16_t OperaDois(Cpu& c, uint16_t s, uint16_t d) {
    using enum Operacao;
    uint16_t r;
    int16_t ignorado;
    switch (Op) {
    case Mov: r = s; c.V = 0; break;
    case Add:
        c.C = __builtin_add_overflow(s, d, &r);
        c.V = __builtin_add_overflow(static_cast<int16_t>(s), static_cast<int16_t>(d), &ignorado);
        break;
    case Sub:
        c.C = __builtin_sub_overflow(d, s, &r);
        c.V = __builtin_sub_overflow(static_cast<int16_t>(d), static_cast<int16_t>(s), &ignorado);
        break;
    case Cmp:
        c.C = __builtin_sub_overflow(s, d, &r);
        c.V = __builtin_sub_overflow(static_cast<int16_t>(s), static_cast<int16_t>(d), &ignorado);
        break;
    case And: r = d & s; c.V = 0; break;
    default: r = d | s; c.V = 0; break; // Or
    }
    NZ(c, r);
    return r;
}

// The branch conditions.
template <Operacao Op>
KWARP16_INLINE bool CondicaoAtendida(const Cpu& c) {
    using enum Operacao;
    switch (Op) {
    case Sempre: return true;
    case NaoZero: return !c.Z;
    case Zero: return c.Z;
    case NaoNegativo: return !c.N;
    case Negativo: return c.N;
    case SemEstouro: return !c.V;
    case Estouro: return c.V;
    case SemVaiUm: return !c.C;
    case VaiUm: return c.C;
    case MaiorOuIgual: return c.N == c.V;
    case Menor: return c.N != c.V;
    case Maior: return c.N == c.V && !c.Z;
    case MenorOuIgual: return c.N != c.V || c.Z;
    case Acima: return !c.C && !c.Z;
    case AbaixoOuIgual: return c.C || c.Z;
    default: return false; // condition 15, no mnemonic: never
    }
}

} // namespace kwarp16::nucleo
