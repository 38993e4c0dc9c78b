#include "machine/Execucao.h"

#include "codetools/Desmontador.h"
#include "machine/ExecucaoNucleo.h"
#include "codetools/Numeros.h"
#include "machine/Painel.h"

#include <algorithm>
#include <cstring>

namespace kwarp16 {


uint16_t SomaComFlags(Maquina& m, uint16_t a, uint16_t b, unsigned vem) {
    nucleo::Trabalho t;
    nucleo::Cpu c(t);
    const uint16_t r = nucleo::Soma(c, a, b, vem);
    m.FlagC = static_cast<uint8_t>(c.C);
    m.FlagV = static_cast<uint8_t>(c.V);
    return r;
}

int EnderecoEfetivo(Maquina& m, int modo, int registrador) {
    nucleo::Trabalho t;
    nucleo::Cpu c(t);
    nucleo::Carrega(c, m);
    auto& u = m.Ultima;
    std::memcpy(c.RI.data(), u.BytesRI.data(), u.BytesRI.size());
    c.TamRI = u.TamanhoRI;
    const int e = nucleo::EA(m, c, modo & 7, registrador & 7);
    m.Reg = t.R;
    m.Reg[7] = c.PC;
    // Recorded as far as the six bytes of "RI:" go.
    std::memcpy(u.BytesRI.data(), c.RI.data(), u.BytesRI.size());
    u.TamanhoRI = std::min<uint8_t>(c.TamRI, static_cast<uint8_t>(u.BytesRI.size()));
    Incrementa(m.ContAcessos, static_cast<uint32_t>(c.Acessos));
    return e;
}

void ExecutaInstrucao(Maquina& m, PainelFrontal& painel) { nucleo::ExecutaInstrucaoCompleta(m, painel); }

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
