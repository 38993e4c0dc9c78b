#include "machine/Maquina.h"

#include "machine/Painel.h"

namespace kwarp16 {

void ZeraContadoresInterrupcao(Maquina& m) {
    m.ContTotalInstrucoes = 0;
    m.ContInstrucoesTratamento = 0;
    m.ContAtendimentos = 0;
    m.ContRTI = 0;
    m.ContPedidosTeclado = 0;
    m.ContIPSTecladoLigado = 0;
    m.ContIPSTecladoDesligado = 0;
    m.ContPedidosTimer = 0;
    m.ContIPSTimerLigado = 0;
    m.ContIPSTimerDesligado = 0;
}

void ReiniciaMaquina(Maquina& m, PainelFrontal& painel) {
    m.InicioES = m.ModoCompatibilidade ? InicioESCompatibilidade : InicioESNormal;
    ZeraContadoresInterrupcao(m);
    m.TratandoInterrupcao = false;
    m.IntervaloTimer = 100;
    m.Memoria.fill(0);
    m.Reg.fill(0);
    m.Breakpoint = 65535;
    m.Ultima.TamanhoRI = 1; // BytesRI itself is left as it was
    m.Ultima.Reiniciado = true;
    m.FlagN = 0;
    m.FlagZ = 1;
    m.FlagV = 0;
    m.FlagC = 0;
    m.ContAcessos = 0;
    m.ContInstrucoes = 0;
    m.Rodando = false;
    m.MemoriaModificada = false;
    painel.AtualizaTudo();
}

} // namespace kwarp16
