/*
 * Builds listing lines from memory as fixed-width columns, in the base that BaseDecimal selects.
 * The helpers append to one string, and filled and empty columns have equal width, so the
 * disassembly always starts at the same place.
 */
#include "files/Listagem.h"

#include "codetools/Desmontador.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"

namespace kwarp16 {

namespace {

// Pads on the left; a number wider than largura is written whole.
void Campo(std::string& s, int32_t valor, bool decimal, size_t largura) {
    const std::string t = FormataNumero(valor, decimal);
    if (t.size() < largura) s.append(largura - t.size(), ' ');
    s += t;
}

void CampoEndereco(std::string& s, uint16_t a, bool decimal) {
    Campo(s, a, decimal, decimal ? 5 : 4);
    s += "   ";
}

void ColunaByte(std::string& s, uint8_t b, bool decimal) {
    Campo(s, b, decimal, decimal ? 3 : 2);
    s += "  ";
}

void ColunaVazia(std::string& s, bool decimal) {
    s.append(decimal ? 5 : 4, ' ');
}

} // namespace

std::string LinhaPrograma(const Maquina& m, uint16_t endereco, int32_t& proximoEndereco) {
    const bool dec = m.BaseDecimal;
    proximoEndereco = endereco;
    const std::string texto = Desmonta(m, endereco, proximoEndereco);
    std::string s;
    CampoEndereco(s, endereco, dec);
    // The counter is wider than 16 bits: from 65534 it runs to 65539, and the cast reads 65534,
    // 65535, 0, 1 and so on.
    for (int32_t a = endereco; a < endereco + 6; ++a) {
        if (a < proximoEndereco)
            ColunaByte(s, m.Memoria[static_cast<uint16_t>(a)], dec);
        else
            ColunaVazia(s, dec);
    }
    s += ' ';
    s += texto;
    return s;
}

std::string LinhaDados(const Maquina& m, uint16_t endereco) {
    const bool dec = m.BaseDecimal;
    std::string s;
    CampoEndereco(s, endereco, dec);
    ColunaByte(s, m.Memoria[endereco], dec);
    // In decimal 8 + 5 + 5 * 5 gives 38 characters.
    for (int i = 0; i < 5; ++i)
        ColunaVazia(s, dec);
    return s;
}

} // namespace kwarp16
