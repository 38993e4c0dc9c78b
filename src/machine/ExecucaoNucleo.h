// The body of instruction execution, inline so that the run loop compiles it into its own
// loop. Everything else calls ExecutaInstrucao (Execucao.h).
#pragma once

#include "machine/Maquina.h"
#include "machine/Painel.h"

#include <array>

namespace kwarp16::nucleo {


// Branch conditions: bit (8N + 4Z + 2V + C) of Condicoes[c] says whether condition c holds.
constexpr uint16_t MontaCondicao(int c) {
    uint16_t mascara = 0;
    for (int f = 0; f < 16; ++f) {
        const bool n = f & 8, z = f & 4, v = f & 2, cy = f & 1;
        bool sim = false;
        switch (c) {
        case 0: sim = true; break;           // BR
        case 1: sim = !z; break;             // BNE
        case 2: sim = z; break;              // BEQ
        case 3: sim = !n; break;             // BPL
        case 4: sim = n; break;              // BMI
        case 5: sim = !v; break;             // BVC
        case 6: sim = v; break;              // BVS
        case 7: sim = !cy; break;            // BCC
        case 8: sim = cy; break;             // BCS
        case 9: sim = n == v; break;         // BGE
        case 10: sim = n != v; break;        // BLT
        case 11: sim = n == v && !z; break;  // BGT
        case 12: sim = n != v || z; break;   // BLE
        case 13: sim = !cy && !z; break;     // BHI
        case 14: sim = cy || z; break;       // BLS
        default: sim = false; break;         // 15: never
        }
        if (sim) mascara = static_cast<uint16_t>(mascara | (1u << f));
    }
    return mascara;
}

constexpr auto Condicoes = [] {
    std::array<uint16_t, 16> t{};
    for (int c = 0; c < 16; ++c) t[c] = MontaCondicao(c);
    return t;
}();

[[gnu::always_inline]] inline uint8_t BusByte(Maquina& m) {
    const uint8_t b = m.Memoria[m.Reg[7]];
    ++m.Reg[7];
    return b;
}

[[gnu::always_inline]] inline void NZ(Maquina& m, uint16_t r) {
    m.FlagZ = r == 0;
    m.FlagN = r >> 15;
}

// An operand of the one- and two-operand groups: a register (e < 0), a word below the I/O
// region, or a byte inside it.
[[gnu::always_inline]] inline uint16_t LeValor(Maquina& m, uint32_t& ac, int e) {
    if (e < 0) return m.Reg[e + 8];
    if (e < m.InicioES) {
        ac += 2;
        return LePalavra(m, static_cast<uint16_t>(e));
    }
    ac += 1;
    return m.Memoria[e];
}

// Out of line: rare, and it must not take the access sum's address (that would keep the sum
// in memory on the hot path).
[[gnu::noinline]] inline void EscreveByteES(Maquina& m, int e, uint16_t v, PainelFrontal& painel) {
    if (e == EndStatusInt) {
        const uint8_t antigo = m.Memoria[e];
        const uint8_t mudou = static_cast<uint8_t>(antigo ^ v);
        if (mudou & 2) Incrementa((v & 2) ? m.ContIPSTecladoLigado : m.ContIPSTecladoDesligado);
        if (mudou & 1) Incrementa((v & 1) ? m.ContIPSTimerLigado : m.ContIPSTimerDesligado);
    }
    m.Memoria[e] = static_cast<uint8_t>(v);
    if (e >= EndDisplay) painel.AtualizaDisplay();
}

[[gnu::always_inline]] inline void EscreveValor(Maquina& m, uint32_t& ac, int e, uint16_t v, PainelFrontal& painel) {
    if (e < 0) {
        m.Reg[e + 8] = v;
    } else if (e < m.InicioES) {
        EscrevePalavra(m, static_cast<uint16_t>(e), v);
        ac += 2;
    } else {
        EscreveByteES(m, e, v, painel);
        ac += 1;
    }
}

[[gnu::always_inline]] inline uint16_t Soma(Maquina& m, uint16_t a, uint16_t b, unsigned vem) {
    const uint32_t s = uint32_t{a} + b + vem;
    const uint16_t r = static_cast<uint16_t>(s);
    m.FlagC = s > 0xFFFF;
    m.FlagV = ((~(a ^ b) & (a ^ r)) >> 15) & 1;
    return r;
}

[[gnu::always_inline]] inline int EA(Maquina& m, uint32_t& ac, int modo, int r) {
    uint16_t* R = m.Reg.data();
    switch (modo) {
    case 0: return r - 8;
    case 1: {
        const uint16_t a = R[r];
        R[r] = static_cast<uint16_t>(a + 2);
        return a;
    }
    case 2: R[r] = static_cast<uint16_t>(R[r] - 2); return R[r];
    case 4: return R[r];
    case 5: {
        const uint16_t a = R[r];
        R[r] = static_cast<uint16_t>(a + 2);
        ac += 2;
        return LePalavra(m, a);
    }
    case 6:
        R[r] = static_cast<uint16_t>(R[r] - 2);
        ac += 2;
        return LePalavra(m, R[r]);
    default: { // 3 and 7: index word taken from the instruction stream and recorded
        const uint16_t pc = R[7];
        auto& u = m.Ultima;
        u.BytesRI[u.TamanhoRI] = m.Memoria[pc];
        u.BytesRI[u.TamanhoRI + 1] = m.Memoria[static_cast<uint16_t>(pc + 1)];
        u.TamanhoRI = static_cast<uint8_t>(u.TamanhoRI + 2);
        const uint16_t d = LePalavra(m, pc);
        R[7] = static_cast<uint16_t>(pc + 2);
        ac += 2;
        const uint16_t a = static_cast<uint16_t>(R[r] + d);
        if (modo == 3) return a;
        ac += 2;
        return LePalavra(m, a);
    }
    }
}

[[gnu::always_inline]] inline void UmOperando(Maquina& m, uint32_t& ac, int op, int dst, PainelFrontal& painel) {
    uint16_t v;
    if (dst < 0) v = m.Reg[dst + 8];
    else if (op == 0) v = 0;
    else v = LeValor(m, ac, dst);
    uint16_t r = v;
    switch (op) {
    case 0: r = 0; m.FlagC = 0; m.FlagV = 0; break;                               // CLR
    case 1: r = static_cast<uint16_t>(~v); m.FlagC = 1; m.FlagV = 0; break;       // NOT
    case 2: r = Soma(m, v, 1, 0); break;                                          // INC
    case 3: r = Soma(m, v, 0xFFFF, 0); m.FlagC ^= 1; break;                       // DEC
    case 4: r = Soma(m, static_cast<uint16_t>(~v), 1, 0); m.FlagC ^= 1; break;    // NEG
    case 5: m.FlagC = 0; m.FlagV = 0; break;                                      // TST
    case 6: r = static_cast<uint16_t>((v >> 1) | (m.FlagC << 15)); m.FlagC = v & 1; break; // ROR
    case 7: r = static_cast<uint16_t>((v << 1) | m.FlagC); m.FlagC = v >> 15; break;       // ROL
    case 8: r = static_cast<uint16_t>((v >> 1) | (v & 0x8000)); m.FlagC = v & 1; break;    // ASR
    case 9: r = static_cast<uint16_t>(v << 1); m.FlagC = v >> 15; break;                   // ASL
    case 10: r = Soma(m, v, m.FlagC, 0); break;                                   // ADC
    case 11: r = Soma(m, v, static_cast<uint16_t>(0xFFFF - m.FlagC), 1); break;   // SBC
    default: break; // 12..15: the value goes back unchanged, C and V kept
    }
    NZ(m, r);
    if (op >= 6 && op <= 9) m.FlagV = m.FlagN ^ m.FlagC;
    if (op != 5) EscreveValor(m, ac, dst, r, painel);
}

[[gnu::always_inline]] inline void DoisOperandos(Maquina& m, uint32_t& ac, int grupo, int src, int dst, PainelFrontal& painel) {
    uint16_t d;
    if (dst < 0) d = m.Reg[dst + 8];
    else if (grupo == 9) d = 0;
    else d = LeValor(m, ac, dst); // the destination is read before the source
    const uint16_t s = LeValor(m, ac, src);
    uint16_t r;
    switch (grupo) {
    case 0x9: r = s; m.FlagV = 0; break;                                                  // MOV
    case 0xA: r = Soma(m, s, d, 0); break;                                                // ADD
    case 0xB: r = Soma(m, static_cast<uint16_t>(~s), d, 1); m.FlagC ^= 1; break;          // SUB
    case 0xC: r = Soma(m, s, static_cast<uint16_t>(~d), 1); m.FlagC ^= 1; break;          // CMP
    case 0xD: r = d & s; m.FlagV = 0; break;                                              // AND
    default: r = d | s; m.FlagV = 0; break;                                               // OR
    }
    NZ(m, r);
    if (grupo != 0xC) EscreveValor(m, ac, dst, r, painel);
}

[[gnu::always_inline]] inline void RTI(Maquina& m, uint32_t& ac) {
    uint16_t& sp = m.Reg[6];
    const uint8_t status = m.Memoria[sp];
    m.Memoria[EndStatusInt] = static_cast<uint8_t>((m.Memoria[EndStatusInt] & 0x7F) | (status & 0x80));
    ++sp;
    const uint8_t flags = m.Memoria[sp];
    m.FlagN = (flags >> 3) & 1;
    m.FlagZ = (flags >> 2) & 1;
    m.FlagV = (flags >> 1) & 1;
    m.FlagC = flags & 1;
    ++sp;
    m.Memoria[EndHabilitaInt] |= 0x80;
    m.Reg[7] = LePalavra(m, sp);
    sp = static_cast<uint16_t>(sp + 2);
    ac += 4;
    Incrementa(m.ContRTI);
    m.TratandoInterrupcao = false;
}

// One opcode, B1 known at compile time: the group, the one-operand operation and the
// source mode are constants, so their switches vanish from the compiled case.
template <unsigned B1>
[[gnu::always_inline]] inline void ExecutaOpcode(Maquina& m, PainelFrontal& painel, uint32_t& ac) {
    uint16_t* R = m.Reg.data();
    auto& u = m.Ultima;
    constexpr uint8_t b1 = B1;
    constexpr int grupo = b1 >> 4;

    switch (grupo) {
    case 0x0: return; // NOP
    case 0x1: // CCC
        if (b1 & 8) m.FlagN = 0;
        if (b1 & 4) m.FlagZ = 0;
        if (b1 & 2) m.FlagV = 0;
        if (b1 & 1) m.FlagC = 0;
        return;
    case 0x2: // SCC
        if (b1 & 8) m.FlagN = 1;
        if (b1 & 4) m.FlagZ = 1;
        if (b1 & 2) m.FlagV = 1;
        if (b1 & 1) m.FlagC = 1;
        return;
    case 0x7:
        if ((b1 & 8) && !m.ModoCompatibilidade) {
            RTI(m, ac);
        } else { // RTS
            const int k = b1 & 7;
            R[7] = R[k];
            R[k] = LePalavra(m, R[6]);
            ac += 2;
            R[6] = static_cast<uint16_t>(R[6] + 2);
        }
        return;
    case 0xF: // HLT
        if (m.Rodando) {
            m.Rodando = false;
            painel.MostraMensagem("HLT atingido. Execução terminada.");
        }
        return;
    default: break;
    }

    const uint8_t b2 = BusByte(m);
    u.BytesRI[1] = b2;
    u.TamanhoRI = 2;
    ac += 1;

    switch (grupo) {
    case 0x3: { // branches
        const unsigned flags = (m.FlagN << 3) | (m.FlagZ << 2) | (m.FlagV << 1) | m.FlagC;
        if ((Condicoes[b1 & 15] >> flags) & 1)
            R[7] = static_cast<uint16_t>(R[7] + static_cast<int8_t>(b2));
        return;
    }
    case 0x5: { // SOB
        const int k = b1 & 7;
        R[k] = static_cast<uint16_t>(R[k] - 1);
        if (R[k] != 0) R[7] = static_cast<uint16_t>(R[7] - static_cast<int8_t>(b2));
        return;
    }
    case 0x4: { // JMP
        const int dst = EA(m, ac, (b2 >> 3) & 7, b2 & 7);
        if (dst >= 0) R[7] = static_cast<uint16_t>(dst);
        return;
    }
    case 0x6: { // JSR
        const int dst = EA(m, ac, (b2 >> 3) & 7, b2 & 7);
        if (dst < 0) return;
        const int k = b1 & 7;
        R[6] = static_cast<uint16_t>(R[6] - 2);
        EscrevePalavra(m, R[6], R[k]);
        ac += 2;
        R[k] = R[7];
        R[7] = static_cast<uint16_t>(dst);
        return;
    }
    case 0x8: {
        const int dst = EA(m, ac, (b2 >> 3) & 7, b2 & 7);
        UmOperando(m, ac, b1 & 15, dst, painel);
        return;
    }
    default: { // 0x9..0xE: the source is decoded completely before the destination
        const int src = EA(m, ac, (b1 >> 1) & 7, ((b1 & 1) << 2) | (b2 >> 6));
        const int dst = EA(m, ac, (b2 >> 3) & 7, b2 & 7);
        DoisOperandos(m, ac, grupo, src, dst, painel);
        return;
    }
    }
}


#define KWARP16_CASO(n)                                                                       \
    case n: ExecutaOpcode<n>(m, painel, ac); break;
#define KWARP16_CASOS16(n)                                                                    \
    KWARP16_CASO(n + 0) KWARP16_CASO(n + 1) KWARP16_CASO(n + 2) KWARP16_CASO(n + 3)           \
    KWARP16_CASO(n + 4) KWARP16_CASO(n + 5) KWARP16_CASO(n + 6) KWARP16_CASO(n + 7)           \
    KWARP16_CASO(n + 8) KWARP16_CASO(n + 9) KWARP16_CASO(n + 10) KWARP16_CASO(n + 11)         \
    KWARP16_CASO(n + 12) KWARP16_CASO(n + 13) KWARP16_CASO(n + 14) KWARP16_CASO(n + 15)

// Memory accesses are summed locally and added to ContAcessos once per instruction.
[[gnu::always_inline]] inline void ExecutaInstrucaoNucleo(Maquina& m, PainelFrontal& painel) {
    auto& u = m.Ultima;
    // The mnemonic is the disassembly of what stands at PC before anything changes: keep
    // those bytes, with the base and mode, and build the text only when it is shown.
    LeBytesMnemonico(m, m.Reg[7], u.BytesMnemonico.data());
    u.Decimal = m.BaseDecimal;
    u.Compatibilidade = m.ModoCompatibilidade;
    u.Reiniciado = false;

    Incrementa(m.ContInstrucoes);
    Incrementa(m.ContTotalInstrucoes);
    if (m.TratandoInterrupcao) Incrementa(m.ContInstrucoesTratamento);

    const uint8_t b1 = BusByte(m);
    u.BytesRI[0] = b1;
    u.TamanhoRI = 1;
    uint32_t ac = 1;
    switch (b1) {
        KWARP16_CASOS16(0x00) KWARP16_CASOS16(0x10) KWARP16_CASOS16(0x20) KWARP16_CASOS16(0x30)
        KWARP16_CASOS16(0x40) KWARP16_CASOS16(0x50) KWARP16_CASOS16(0x60) KWARP16_CASOS16(0x70)
        KWARP16_CASOS16(0x80) KWARP16_CASOS16(0x90) KWARP16_CASOS16(0xA0) KWARP16_CASOS16(0xB0)
        KWARP16_CASOS16(0xC0) KWARP16_CASOS16(0xD0) KWARP16_CASOS16(0xE0) KWARP16_CASOS16(0xF0)
    }
    Incrementa(m.ContAcessos, ac);
}

#undef KWARP16_CASOS16
#undef KWARP16_CASO

} // namespace kwarp16::nucleo
