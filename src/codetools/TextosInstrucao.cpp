/*
 * Renders what the machine recorded in Ultima as display text, so changing the base afterwards
 * leaves an executed instruction's text as it was.
 */
#include "codetools/TextosInstrucao.h"

#include "codetools/Desmontador.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"

namespace kwarp16 {

std::string TextoRI(const Maquina& m) {
    const auto& u = m.Ultima;
    // Tested first, so the recorded bytes go unread after a reset.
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
