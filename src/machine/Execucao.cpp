#include "machine/Execucao.h"

#include "machine/Depuracao.h"
#include "machine/nucleo/Despacho.h"

namespace kwarp16 {

void ExecutaInstrucao(Maquina& m, PainelFrontal& painel, Depurador* depurador) {
    if (!depurador || !depurador->Ativo()) {
        nucleo::ExecutaInstrucaoCompleta(m, painel);
        return;
    }
    depurador->IniciaExecucao(m);
    nucleo::Trabalho t;
    nucleo::CpuDepuracao c(t);
    nucleo::Carrega(c, m);
    c.Aviso = 0;
    depurador->Passo(m, c, painel, false);
    depurador->TerminaExecucao(m);
}

} // namespace kwarp16
