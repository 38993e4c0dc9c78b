#include "machine/Execucao.h"

#include "codetools/Desmontador.h"
#include "machine/ExecucaoNucleo.h"
#include "codetools/Numeros.h"
#include "machine/Painel.h"

#include <cstring>

namespace kwarp16 {


uint16_t SomaComFlags(Maquina& m, uint16_t a, uint16_t b, unsigned vem) { return nucleo::Soma(m, a, b, vem); }

int EnderecoEfetivo(Maquina& m, int modo, int registrador) {
    uint32_t ac = 0;
    const int e = nucleo::EA(m, ac, modo & 7, registrador & 7);
    Incrementa(m.ContAcessos, ac);
    return e;
}

void ExecutaInstrucao(Maquina& m, PainelFrontal& painel) { nucleo::ExecutaInstrucaoNucleo(m, painel); }

std::string TextoRI(const Maquina& m) {
    const auto& u = m.Ultima;
    if (u.Reiniciado) return FormataNumero(0, m.BaseDecimal);
    std::string s;
    for (int i = 0; i < u.TamanhoRI; ++i) {
        s += FormataNumero(u.BytesRI[i], u.Decimal);
        s += ' ';
    }
    return s;
}

std::string TextoMnemonico(const Maquina& m) {
    const auto& u = m.Ultima;
    if (u.Reiniciado) return "NOP";
    int32_t ignorado = 0;
    return Desmonta(u.BytesMnemonico.data(), u.Decimal, u.Compatibilidade, ignorado);
}

} // namespace kwarp16
