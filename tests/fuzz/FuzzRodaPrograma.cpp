// The run loop over random memory with a bounded count: its fast path (the runner's panel,
// whose pump lets the loop run on to the next pump that may have work, keeping the processor
// state in a local copy) and its slow path (the same panel seen through one that asks for a
// pump after every instruction, the state written back after every instruction) end in
// exactly the same machine:
// memory, registers, flags, counters, the interrupt state, the last instruction's texts and
// the messages shown.
#include "app/cli/PainelRunner.h"
#include "support/PainelPorInstrucao.h"
#include "codetools/TextosInstrucao.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "machine/RodaPrograma.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kwarp16;

namespace {

struct Config {
    bool Compat;
    uint16_t Pc, Breakpoint;
    uint64_t Limite, Timer;
    std::string Entrada;
};

void Prepara(Maquina& m, const Config& c, const uint8_t* dados, size_t tamanho) {
    m.BaseDecimal = true;
    DefineModoCompatibilidade(m, c.Compat);
    // The input repeated over all of memory, so that every address holds something.
    for (size_t a = 0; a < TamanhoMemoria; ++a)
        m.Memoria[a] = tamanho ? dados[a % tamanho] : 0;
    m.Reg[7] = c.Pc;
    m.Breakpoint = c.Breakpoint;
}

void Configura(PainelRunner& p, const Config& c) {
    p.Entrada = c.Entrada;
    p.InstrucoesTimer = c.Timer;
    p.LimiteInstrucoes = c.Limite;
}

bool Iguais(const Maquina& a, const Maquina& b) {
    return a.Memoria == b.Memoria && a.Reg == b.Reg && a.FlagN == b.FlagN && a.FlagZ == b.FlagZ &&
           a.FlagV == b.FlagV && a.FlagC == b.FlagC && a.ContAcessos == b.ContAcessos &&
           a.ContInstrucoes == b.ContInstrucoes && a.Rodando == b.Rodando &&
           a.TratandoInterrupcao == b.TratandoInterrupcao &&
           a.ContTotalInstrucoes == b.ContTotalInstrucoes &&
           a.ContInstrucoesTratamento == b.ContInstrucoesTratamento &&
           a.ContAtendimentos == b.ContAtendimentos && a.ContRTI == b.ContRTI &&
           a.ContPedidosTeclado == b.ContPedidosTeclado &&
           a.ContIPSTecladoLigado == b.ContIPSTecladoLigado &&
           a.ContIPSTecladoDesligado == b.ContIPSTecladoDesligado &&
           a.ContPedidosTimer == b.ContPedidosTimer &&
           a.ContIPSTimerLigado == b.ContIPSTimerLigado &&
           a.ContIPSTimerDesligado == b.ContIPSTimerDesligado && TextoRI(a) == TextoRI(b) &&
           TextoMnemonico(a) == TextoMnemonico(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    if (tamanho < 10) return 0;
    Config c;
    c.Compat = dados[0] & 1;
    c.Pc = static_cast<uint16_t>(dados[1] << 8 | dados[2]);
    c.Breakpoint = static_cast<uint16_t>(dados[3] << 8 | dados[4]);
    c.Limite = 1 + (static_cast<uint64_t>(dados[5] << 8 | dados[6]) % 5000); // a bounded run
    c.Timer = 1 + dados[7] % 64;
    for (int i = 0; i < (dados[8] & 7); ++i)
        c.Entrada.push_back(static_cast<char>('A' + i));
    dados += 9;
    tamanho -= 9;

    static auto rapida = std::make_unique<Maquina>();
    static auto lenta = std::make_unique<Maquina>();
    for (Maquina* m : {rapida.get(), lenta.get()}) {
        *m = Maquina{};
        Prepara(*m, c, dados, tamanho);
    }

    PainelRunner painelRapido(*rapida);
    Configura(painelRapido, c);
    RodaPrograma(*rapida, painelRapido);

    PainelRunner painelRunner(*lenta);
    Configura(painelRunner, c);
    teste::PainelPorInstrucao painelLento(painelRunner);
    RodaPrograma(*lenta, painelLento);

    if (!Iguais(*rapida, *lenta) || painelRapido.Mensagens != painelRunner.Mensagens ||
        painelRapido.LimiteAtingido != painelRunner.LimiteAtingido)
        std::abort();
    return 0;
}
