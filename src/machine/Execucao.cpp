#include "machine/Execucao.h"

#include "machine/Depuracao.h"
#include "machine/nucleo/Laco.h"

namespace kwarp16 {

MotivoParada ExecutaInstrucao(Maquina& m, PainelFrontal& painel, Depurador* depurador) {
    if (depurador && depurador->Ativo()) return depurador->ExecutaPasso(m, painel);
    nucleo::SemDepurador gancho;
    return nucleo::PassoUnico(m, painel, gancho);
}

} // namespace kwarp16
