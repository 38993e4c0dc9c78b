#include "machine/Execucao.h"

#include "machine/Depuracao.h"
#include "machine/nucleo/Despacho.h"

namespace kwarp16 {

void ExecutaInstrucao(Maquina& m, PainelFrontal& painel, Depurador* depurador) {
    if (!depurador || !depurador->Ativo()) {
        nucleo::ExecutaInstrucaoCompleta(m, painel);
        return;
    }
    depurador->ExecutaPasso(m, painel);
}

} // namespace kwarp16
