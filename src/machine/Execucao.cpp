#include "machine/Execucao.h"

#include "machine/nucleo/Despacho.h"

namespace kwarp16 {

void ExecutaInstrucao(Maquina& m, PainelFrontal& painel) {
    nucleo::ExecutaInstrucaoCompleta(m, painel);
}

} // namespace kwarp16
