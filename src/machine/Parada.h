// Why a run or a single step ended, and the status-line text of each reason.
#pragma once

#include "machine/FormatoNumero.h"

#include <cstdint>
#include <string>

namespace kwarp16 {

enum class MotivoParada : uint8_t {
    Passo,        // a single step executed its instruction (HLT included: a step never runs on)
    HLT,          // a HLT ended the run
    Breakpoint,   // the PC reached the breakpoint (also after a HLT or a stop request)
    Watchpoint,   // an instruction touched a watched byte
    PedidoParada, // Rodar while the run was in progress
    Limite,       // the front end's instruction limit, reached during the run or the steps
    Interrompida, // ended from outside without a word: the window closing, memory reloaded
};

// What a watchpoint watches for, on every byte of its range.
enum class TipoVigia : uint8_t {
    Leitura = 1, // the instruction reads a byte of the range
    Escrita = 2, // it writes one
    Mudanca = 4, // it writes one with a value different from the byte's
};

// The watchpoint that ended a run: the byte and the address of the instruction.
struct ParadaVigia {
    uint16_t Endereco = 0;
    uint16_t PC = 0;
    TipoVigia Tipo = TipoVigia::Escrita;
};

// What the text of a reason shows besides the reason itself.
struct DetalheParada {
    ParadaVigia Vigia;     // Watchpoint: in the base in force (Decimal)
    bool Decimal = true;
    uint64_t Limite = 0;   // Limite: the count of instructions

    static DetalheParada DaVigia(const ParadaVigia& vigia, bool decimal) {
        DetalheParada d;
        d.Vigia = vigia;
        d.Decimal = decimal;
        return d;
    }
    static DetalheParada DoLimite(uint64_t limite) {
        DetalheParada d;
        d.Limite = limite;
        return d;
    }
};

// The message a reason puts in the status line; empty for the reasons that show none.
inline std::string MensagemParada(MotivoParada motivo, const DetalheParada& d = {}) {
    switch (motivo) {
    case MotivoParada::HLT: return "HLT atingido. Execução terminada.";
    case MotivoParada::Breakpoint: return "Breakpoint atingido. Execução terminada.";
    case MotivoParada::Watchpoint:
        return "Watchpoint atingido em " + FormataNumero(d.Vigia.Endereco, d.Decimal) + " (PC=" +
               FormataNumero(d.Vigia.PC, d.Decimal) + ").";
    case MotivoParada::PedidoParada: return "Execução cancelada pelo usuário.";
    case MotivoParada::Limite: return "Limite de " + std::to_string(d.Limite) + " instruções atingido.";
    case MotivoParada::Passo:
    case MotivoParada::Interrompida: break;
    }
    return {};
}

} // namespace kwarp16
