// The body of instruction execution, inline so that the run loop compiles it into its own
// loop. Everything else calls ExecutaInstrucao (Execucao.h).
//
// While instructions run, the registers, the flags and the bookkeeping of the counters and
// of the last instruction live in a Cpu, a local copy the compiler can keep in host
// registers (a store into the byte array of memory could otherwise change any field of the
// Maquina, as far as the compiler knows, and force it to reload them after every store).
// Salva writes the copy back and Carrega reads it again; the run loop does so around every
// call that can look at or change the Maquina: the event pump, the interrupt entry and the
// rare steps an instruction leaves to Conclui.
#pragma once

#include "machine/Dispositivos.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>

namespace kwarp16::nucleo {

// What an instruction leaves to be finished with the Maquina up to date (Conclui), and the
// interrupt test of the run loop. Zero on the ordinary path.
enum Aviso : uint8_t {
    AvisoEscritaES = 1,      // a byte store into the I/O region (EnderecoES, ValorES)
    AvisoHLT = 2,
    AvisoRTI = 4,
    AvisoSincroniza = 8,     // memory the interrupt test reads may have changed
    AvisoInterrupcao = 16,   // an enabled interrupt is pending (normal mode)
};

// What the run loop stores after nearly every instruction, apart from the rest of the Cpu
// (which can then live in host registers): R0 to R6, indexed by operand fields, and the
// bytes at PC before the last instruction.
struct Trabalho {
    std::array<uint16_t, 8> R{};
    uint64_t Mnem = 0;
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
    alignas(64) unsigned char FBytes[4096 + 64];
};

struct Cpu {
    explicit Cpu(Trabalho& t) : R(t.R.data()), Mnem(&t.Mnem) {}
    // R0 to R6; R[7] is not used: the PC is a field of its own, so that fetching, which
    // every instruction does, does not go through memory.
    uint16_t* R;
    uint64_t* Mnem;
    uint16_t PC = 0;

    // A register chosen by an operand field, the PC included.
    [[gnu::always_inline]] uint16_t Le(int r) const { return r == 7 ? PC : R[r]; }
    [[gnu::always_inline]] void Escreve(int r, uint16_t v) {
        if (r == 7) PC = v;
        else R[r] = v;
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
    // are the first two of "RI:"), and the index words it fetched, at RI[2..TamRI).
    uint8_t TamRI = 1;
    std::array<uint8_t, 8> RI{}; // two spare bytes for EnderecoEfetivo called on its own
    int EnderecoES = 0;
    uint16_t ValorES = 0;
};

[[gnu::always_inline]] inline void Carrega(Cpu& c, const Maquina& m) {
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

[[gnu::always_inline]] inline void Salva(Maquina& m, Cpu& c) {
    std::memcpy(m.Reg.data(), c.R, 7 * sizeof(uint16_t));
    m.Reg[7] = c.PC;
    m.FlagN = static_cast<uint8_t>(c.N);
    m.FlagZ = static_cast<uint8_t>(c.Z);
    m.FlagV = static_cast<uint8_t>(c.V);
    m.FlagC = static_cast<uint8_t>(c.C);
    if (c.Contagem != c.ContagemSalva) {
        const auto n = static_cast<uint32_t>(c.ContagemSalva - c.Contagem);
        Incrementa(m.ContInstrucoes, n);
        Incrementa(m.ContTotalInstrucoes, n);
        if (c.Tratando) Incrementa(m.ContInstrucoesTratamento, n);
        auto& u = m.Ultima;
        std::memcpy(u.BytesMnemonico.data(), c.Mnem, 8);
        u.TamanhoRI = c.TamRI;
        u.BytesRI[0] = u.BytesMnemonico[0];
        u.BytesRI[1] = u.BytesMnemonico[1];
        std::memcpy(u.BytesRI.data() + 2, c.RI.data() + 2, 4);
        u.Decimal = m.BaseDecimal;
        u.Compatibilidade = m.ModoCompatibilidade;
        u.Reiniciado = false;
        c.ContagemSalva = c.Contagem;
    }
    Incrementa(m.ContAcessos, static_cast<uint32_t>(c.Acessos));
    c.Acessos = 0;
}

[[gnu::always_inline]] inline uint8_t BusByte(const Maquina& m, Cpu& c) {
    const uint8_t b = m.Memoria[c.PC];
    ++c.PC;
    return b;
}

[[gnu::always_inline]] inline void NZ(Cpu& c, uint16_t r) {
    c.Z = r == 0;
    c.N = r >> 15;
}

// An operand of the one- and two-operand groups: a register (e < 0), a word below the I/O
// region, or a byte inside it.
[[gnu::always_inline]] inline uint16_t LeValor(const Maquina& m, Cpu& c, int e) {
    if (e < 0) return c.Le(e + 8);
    if (e < m.InicioES) {
        c.Acessos += 2;
        return LePalavra(m, static_cast<uint16_t>(e));
    }
    c.Acessos += 1;
    return m.Memoria[e];
}

// The result goes to its destination: the last step of the instruction. A byte of the I/O
// region is written by Conclui (it may count an IPS change and refresh the display).
[[gnu::always_inline]] inline void EscreveValor(Maquina& m, Cpu& c, int e, uint16_t v) {
    if (e < 0) {
        c.Escreve(e + 8, v);
    } else if (e < m.InicioES) {
        EscrevePalavra(m, static_cast<uint16_t>(e), v);
        c.Acessos += 2;
    } else {
        c.EnderecoES = e;
        c.ValorES = v;
        c.Aviso |= AvisoEscritaES;
        c.Acessos += 1;
    }
}

[[gnu::always_inline]] inline uint16_t Soma(Cpu& c, uint16_t a, uint16_t b, unsigned vem) {
    const uint32_t s = uint32_t{a} + b + vem;
    const uint16_t r = static_cast<uint16_t>(s);
    c.C = s > 0xFFFF;
    c.V = ((~(a ^ b) & (a ^ r)) >> 15) & 1;
    return r;
}

// The address of an operand in modes 1 to 7, with the mode's side effects (register
// change, index word fetched, recorded and counted).
[[gnu::always_inline]] inline uint16_t EnderecoMemoria(const Maquina& m, Cpu& c, int modo, int r) {
    switch (modo) {
    case 1: {
        const uint16_t a = c.Le(r);
        c.Escreve(r, static_cast<uint16_t>(a + 2));
        return a;
    }
    case 2: {
        const auto a = static_cast<uint16_t>(c.Le(r) - 2);
        c.Escreve(r, a);
        return a;
    }
    case 4: return c.Le(r);
    case 5: {
        const uint16_t a = c.Le(r);
        c.Escreve(r, static_cast<uint16_t>(a + 2));
        c.Acessos += 2;
        return LePalavra(m, a);
    }
    case 6: {
        const auto a = static_cast<uint16_t>(c.Le(r) - 2);
        c.Escreve(r, a);
        c.Acessos += 2;
        return LePalavra(m, a);
    }
    default: { // 3 and 7: index word taken from the instruction stream and recorded
        const uint16_t pc = c.PC;
        c.RI[c.TamRI] = m.Memoria[pc];
        c.RI[c.TamRI + 1] = m.Memoria[static_cast<uint16_t>(pc + 1)];
        c.TamRI = static_cast<uint8_t>(c.TamRI + 2);
        const uint16_t d = LePalavra(m, pc);
        c.PC = static_cast<uint16_t>(pc + 2);
        c.Acessos += 2;
        const uint16_t a = static_cast<uint16_t>(c.Le(r) + d);
        if (modo == 3) return a;
        c.Acessos += 2;
        return LePalavra(m, a);
    }
    }
}

// For mode 0 the register as r - 8 (negative); otherwise the address.
[[gnu::always_inline]] inline int EA(const Maquina& m, Cpu& c, int modo, int r) {
    if (modo == 0) return r - 8;
    return EnderecoMemoria(m, c, modo, r);
}

// The one-operand operations on a value: the result, with the flags set.
template <int Op>
[[gnu::always_inline]] inline uint16_t OperaUm(Cpu& c, uint16_t v) {
    uint16_t r = v;
    switch (Op) {
    case 0: r = 0; c.C = 0; c.V = 0; break;                                       // CLR
    case 1: r = static_cast<uint16_t>(~v); c.C = 1; c.V = 0; break;               // NOT
    case 2: r = static_cast<uint16_t>(v + 1); c.C = v == 0xFFFF; c.V = v == 0x7FFF; break; // INC
    case 3: r = static_cast<uint16_t>(v - 1); c.C = v == 0; c.V = v == 0x8000; break;      // DEC
    case 4: r = static_cast<uint16_t>(-v); c.C = v != 0; c.V = v == 0x8000; break;         // NEG
    case 5: c.C = 0; c.V = 0; break;                                              // TST
    case 6: r = static_cast<uint16_t>((v >> 1) | (c.C << 15)); c.C = v & 1; break; // ROR
    case 7: r = static_cast<uint16_t>((v << 1) | c.C); c.C = v >> 15; break;       // ROL
    case 8: r = static_cast<uint16_t>((v >> 1) | (v & 0x8000)); c.C = v & 1; break; // ASR
    case 9: r = static_cast<uint16_t>(v << 1); c.C = v >> 15; break;               // ASL
    case 10: r = Soma(c, v, c.C, 0); break;                                       // ADC
    case 11: r = Soma(c, v, static_cast<uint16_t>(0xFFFF - c.C), 1); break;       // SBC
    default: break; // 12..15: the value goes back unchanged, C and V kept
    }
    NZ(c, r);
    if (Op >= 6 && Op <= 9) c.V = c.N ^ c.C;
    return r;
}

// The two-operand operations: the result, with the flags set. SUB is d - s, CMP s - d; C is
// the carry of an addition and the borrow of a subtraction.
template <int Grupo>
[[gnu::always_inline]] inline uint16_t OperaDois(Cpu& c, uint16_t s, uint16_t d) {
    uint16_t r;
    int16_t ignorado;
    switch (Grupo) {
    case 0x9: r = s; c.V = 0; break; // MOV
    case 0xA:                        // ADD
        c.C = __builtin_add_overflow(s, d, &r);
        c.V = __builtin_add_overflow(static_cast<int16_t>(s), static_cast<int16_t>(d), &ignorado);
        break;
    case 0xB: // SUB
        c.C = __builtin_sub_overflow(d, s, &r);
        c.V = __builtin_sub_overflow(static_cast<int16_t>(d), static_cast<int16_t>(s), &ignorado);
        break;
    case 0xC: // CMP
        c.C = __builtin_sub_overflow(s, d, &r);
        c.V = __builtin_sub_overflow(static_cast<int16_t>(s), static_cast<int16_t>(d), &ignorado);
        break;
    case 0xD: r = d & s; c.V = 0; break; // AND
    default: r = d | s; c.V = 0; break;  // OR
    }
    NZ(c, r);
    return r;
}

// One operand: a register, or a memory address (CLR does not read it, TST does not write).
template <int Op>
[[gnu::always_inline]] inline void UmOperandoRegistrador(Cpu& c, int r) {
    const uint16_t v = OperaUm<Op>(c, c.Le(r));
    if (Op != 5) c.Escreve(r, v);
}
template <int Op>
[[gnu::always_inline]] inline void UmOperandoMemoria(Maquina& m, Cpu& c, uint16_t e) {
    const uint16_t v = OperaUm<Op>(c, Op == 0 ? 0 : LeValor(m, c, e));
    if (Op != 5) EscreveValor(m, c, e, v);
}

// Two operands, the source already decoded (register as r - 8, or address). The destination
// is read before the source (MOV does not read it); CMP writes nothing.
template <int Grupo>
[[gnu::always_inline]] inline void DoisOperandosRegistrador(Maquina& m, Cpu& c, int src, int r) {
    const uint16_t d = c.Le(r);
    const uint16_t v = OperaDois<Grupo>(c, LeValor(m, c, src), d);
    if (Grupo != 0xC) c.Escreve(r, v);
}
template <int Grupo>
[[gnu::always_inline]] inline void DoisOperandosMemoria(Maquina& m, Cpu& c, int src, uint16_t e) {
    const uint16_t d = Grupo == 0x9 ? 0 : LeValor(m, c, e);
    const uint16_t v = OperaDois<Grupo>(c, LeValor(m, c, src), d);
    if (Grupo != 0xC) EscreveValor(m, c, e, v);
}

// RTI, run by Conclui on the Maquina itself.
inline void RTI(Maquina& m) {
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
    Incrementa(m.ContAcessos, 4);
    Incrementa(m.ContRTI);
    m.TratandoInterrupcao = false;
}

// Finishes what the instruction just executed left in its Aviso, on a Maquina brought up to
// date by Salva.
[[gnu::noinline]] inline void Conclui(Maquina& m, uint8_t aviso, int endereco, uint16_t v, PainelFrontal& painel) {
    if (aviso & AvisoEscritaES) {
        if (endereco == EndStatusInt) {
            const uint8_t mudou = static_cast<uint8_t>(m.Memoria[endereco] ^ v);
            if (mudou & 2) Incrementa((v & 2) ? m.ContIPSTecladoLigado : m.ContIPSTecladoDesligado);
            if (mudou & 1) Incrementa((v & 1) ? m.ContIPSTimerLigado : m.ContIPSTimerDesligado);
        }
        m.Memoria[endereco] = static_cast<uint8_t>(v);
        if (endereco >= EndDisplay) painel.AtualizaDisplay();
    }
    if (aviso & AvisoHLT) {
        if (m.Rodando) {
            m.Rodando = false;
            painel.MostraMensagem("HLT atingido. Execução terminada.");
        }
    }
    if (aviso & AvisoRTI) RTI(m);
}

// Branch conditions, the condition known at compile time.
template <int Condicao>
[[gnu::always_inline]] inline bool CondicaoAtendida(const Cpu& c) {
    switch (Condicao) {
    case 0: return true;                              // BR
    case 1: return !c.Z;                              // BNE
    case 2: return c.Z;                               // BEQ
    case 3: return !c.N;                              // BPL
    case 4: return c.N;                               // BMI
    case 5: return !c.V;                              // BVC
    case 6: return c.V;                               // BVS
    case 7: return !c.C;                              // BCC
    case 8: return c.C;                               // BCS
    case 9: return c.N == c.V;                        // BGE
    case 10: return c.N != c.V;                       // BLT
    case 11: return c.N == c.V && !c.Z;               // BGT
    case 12: return c.N != c.V || c.Z;                // BLE
    case 13: return !c.C && !c.Z;                     // BHI
    case 14: return c.C || c.Z;                       // BLS
    default: return false;                            // 15: never
    }
}

// One opcode, B1 known at compile time: the group, the one-operand operation and the
// source mode are constants, so their switches vanish from the compiled case.
template <unsigned B1>
[[gnu::always_inline]] inline void ExecutaOpcode(Maquina& m, Cpu& c) {
    uint16_t* R = c.R;
    constexpr uint8_t b1 = B1;
    constexpr int grupo = b1 >> 4;

    switch (grupo) {
    case 0x0: return; // NOP
    case 0x1: // CCC
        if (b1 & 8) c.N = 0;
        if (b1 & 4) c.Z = 0;
        if (b1 & 2) c.V = 0;
        if (b1 & 1) c.C = 0;
        return;
    case 0x2: // SCC
        if (b1 & 8) c.N = 1;
        if (b1 & 4) c.Z = 1;
        if (b1 & 2) c.V = 1;
        if (b1 & 1) c.C = 1;
        return;
    case 0x7:
        if ((b1 & 8) && !m.ModoCompatibilidade) {
            c.Aviso |= AvisoRTI;
        } else { // RTS
            const int k = b1 & 7;
            c.PC = c.Le(k);
            c.Escreve(k, LePalavra(m, R[6]));
            c.Acessos += 2;
            R[6] = static_cast<uint16_t>(R[6] + 2);
        }
        return;
    case 0xF: // HLT
        c.Aviso |= AvisoHLT;
        return;
    default: break;
    }

    const uint8_t b2 = BusByte(m, c);
    c.TamRI = 2;
    c.Acessos += 1;

    switch (grupo) {
    case 0x3: // branches
        if (CondicaoAtendida<b1 & 15>(c)) c.PC = static_cast<uint16_t>(c.PC + static_cast<int8_t>(b2));
        return;
    case 0x5: { // SOB
        const int k = b1 & 7;
        c.Escreve(k, static_cast<uint16_t>(c.Le(k) - 1));
        if (c.Le(k) != 0) c.PC = static_cast<uint16_t>(c.PC - static_cast<int8_t>(b2));
        return;
    }
    case 0x4: { // JMP
        const int dst = EA(m, c, (b2 >> 3) & 7, b2 & 7);
        if (dst >= 0) c.PC = static_cast<uint16_t>(dst);
        return;
    }
    case 0x6: { // JSR
        const int dst = EA(m, c, (b2 >> 3) & 7, b2 & 7);
        if (dst < 0) return;
        const int k = b1 & 7;
        R[6] = static_cast<uint16_t>(R[6] - 2);
        EscrevePalavra(m, R[6], c.Le(k));
        c.Acessos += 2;
        // The push may have written the interrupt status or enable byte.
        if (static_cast<uint16_t>(R[6] - (EndStatusInt - 1)) <= 2) c.Aviso |= AvisoSincroniza;
        c.Escreve(k, c.PC);
        c.PC = static_cast<uint16_t>(dst);
        return;
    }
    case 0x8: {
        const int modo = (b2 >> 3) & 7;
        if (modo == 0) UmOperandoRegistrador<b1 & 15>(c, b2 & 7);
        else UmOperandoMemoria<b1 & 15>(m, c, EnderecoMemoria(m, c, modo, b2 & 7));
        return;
    }
    default: { // 0x9..0xE: the source is decoded completely before the destination
        const int src = EA(m, c, (b1 >> 1) & 7, ((b1 & 1) << 2) | (b2 >> 6));
        const int modo = (b2 >> 3) & 7;
        if (modo == 0) DoisOperandosRegistrador<grupo>(m, c, src, b2 & 7);
        else DoisOperandosMemoria<grupo>(m, c, src, EnderecoMemoria(m, c, modo, b2 & 7));
        return;
    }
    }
}

// The eight bytes at an address, the first six wrapping past 65535 as the disassembler
// reads them.
[[gnu::always_inline]] inline uint64_t BytesMnemonico(const Maquina& m, uint16_t endereco) {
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
[[gnu::always_inline]] inline uint8_t IniciaInstrucao(const Maquina& m, Cpu& c) {
    // The mnemonic is the disassembly of what stands at PC before anything changes: keep
    // those bytes and build the text only when it is shown.
    *c.Mnem = BytesMnemonico(m, c.PC);
    --c.Contagem;
    c.TamRI = 1;
    c.Acessos += 1;
    return BusByte(m, c);
}

#define KWARP16_CASO(n)                                                                       \
    case n: ExecutaOpcode<n>(m, c); break;
#define KWARP16_CASOS16(n)                                                                    \
    KWARP16_CASO(n + 0) KWARP16_CASO(n + 1) KWARP16_CASO(n + 2) KWARP16_CASO(n + 3)           \
    KWARP16_CASO(n + 4) KWARP16_CASO(n + 5) KWARP16_CASO(n + 6) KWARP16_CASO(n + 7)           \
    KWARP16_CASO(n + 8) KWARP16_CASO(n + 9) KWARP16_CASO(n + 10) KWARP16_CASO(n + 11)         \
    KWARP16_CASO(n + 12) KWARP16_CASO(n + 13) KWARP16_CASO(n + 14) KWARP16_CASO(n + 15)

// Executes the instruction at PC on the Cpu. What needs the Maquina up to date is left in
// c.Aviso for Conclui.
[[gnu::always_inline]] inline void ExecutaInstrucaoNucleo(Maquina& m, Cpu& c) {
    switch (IniciaInstrucao(m, c)) {
        KWARP16_CASOS16(0x00) KWARP16_CASOS16(0x10) KWARP16_CASOS16(0x20) KWARP16_CASOS16(0x30)
        KWARP16_CASOS16(0x40) KWARP16_CASOS16(0x50) KWARP16_CASOS16(0x60) KWARP16_CASOS16(0x70)
        KWARP16_CASOS16(0x80) KWARP16_CASOS16(0x90) KWARP16_CASOS16(0xA0) KWARP16_CASOS16(0xB0)
        KWARP16_CASOS16(0xC0) KWARP16_CASOS16(0xD0) KWARP16_CASOS16(0xE0) KWARP16_CASOS16(0xF0)
    }
}

#undef KWARP16_CASOS16
#undef KWARP16_CASO

// One instruction with the Maquina up to date before and after, as a single step runs it.
inline void ExecutaInstrucaoCompleta(Maquina& m, PainelFrontal& painel) {
    Trabalho t;
    Cpu c(t);
    Carrega(c, m);
    c.Aviso = 0;
    ExecutaInstrucaoNucleo(m, c);
    Salva(m, c);
    if (c.Aviso) Conclui(m, c.Aviso, c.EnderecoES, c.ValorES, painel);
}

} // namespace kwarp16::nucleo
