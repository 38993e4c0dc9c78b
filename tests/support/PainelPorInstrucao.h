// The runner's panel seen through one that asks for a pump after every instruction: the run
// loop then writes the processor state back and reads it again after each one, where the
// runner's own panel lets it run on to the next pump that may have work. Runs through both
// must end in the same machine.
#pragma once

#include "app/cli/PainelRunner.h"
#include "machine/Painel.h"

#include <cstdint>
#include <string>

namespace kwarp16::teste {

class PainelPorInstrucao final : public PainelFrontal {
  public:
    explicit PainelPorInstrucao(PainelRunner& p) : P(p) {}
    void MostraMensagem(const std::string& t) override { P.MostraMensagem(t); }
    void AtualizaTudo() override { P.AtualizaTudo(); }
    void AtualizaPC() override { P.AtualizaPC(); }
    void AtualizaDisplay() override { P.AtualizaDisplay(); }
    void MarcaExecucao() override { P.MarcaExecucao(); }
    void DesmarcaExecucao() override { P.DesmarcaExecucao(); }
    uint64_t ProcessaEventos() override {
        P.ProcessaEventos();
        return 1;
    }
    void IniciaTimerCPU(int ms) override { P.IniciaTimerCPU(ms); }
    void ParaTimerCPU() override { P.ParaTimerCPU(); }

  private:
    PainelRunner& P;
};

} // namespace kwarp16::teste
