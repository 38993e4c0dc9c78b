// Typing the disassembler's text back into the assembler gives the instruction in its plain
// encoding (bits that decoding ignores are zero), apart from the documented exceptions.
#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t Endereco = 0x1234;
constexpr uint8_t Marca = 0xEE;

// What assembling the disassembly must give.
struct Esperado {
    enum { Bytes_, Recusado, NaoInstrucao } Tipo = Bytes_;
    Bytes bytes;
};

Esperado Recusa() {
    return {Esperado::Recusado, {}};
}

void Palavra(Bytes& b, const uint8_t* p) {
    b.insert(b.end(), p, p + 2);
}

bool TemIndice(int modo) {
    return modo == 3 || modo == 7;
}

// A branch or SOB displacement as the assembler reads its text back. In hexadecimal a text
// that begins with "A" is a target address (the displacement A0 must be typed "0A0").
std::optional<int> DeslocamentoRelido(uint8_t d, bool decimal, bool sob) {
    const std::string t = FormataNumero(d, decimal);
    if (t[0] != 'A') {
        if (sob) return d < 128 ? std::optional<int>(d) : std::nullopt;
        return d;
    }
    if (t.size() == 1) return std::nullopt; // "A" with no address after it
    const int alvo = std::stoi(t.substr(1), nullptr, 16);
    if (!sob) return (alvo - (Endereco + 2)) & 0xFF;
    const int r = (Endereco + 2 - alvo) & 0xFF;
    return r < 128 ? std::optional<int>(r) : std::nullopt;
}

Esperado Simples(const uint8_t* b, bool decimal, bool compat) {
    const uint8_t b0 = b[0], b1 = b[1];
    const int modo = (b1 >> 3) & 7;
    Bytes r;
    switch (b0 >> 4) {
    case 0x0: return {Esperado::Bytes_, {0x00}};
    case 0x1:
    case 0x2: return {Esperado::Bytes_, {b0}};
    case 0x3: {
        if ((b0 & 15) == 15) return {Esperado::NaoInstrucao, {}};
        const auto d = DeslocamentoRelido(b1, decimal, false);
        if (!d) return Recusa();
        return {Esperado::Bytes_, {b0, static_cast<uint8_t>(*d)}};
    }
    case 0x4:
    case 0x6: // JMP, JSR: a register operand is refused
        if (modo == 0) return Recusa();
        r = {static_cast<uint8_t>((b0 >> 4) == 4 ? 0x40 : 0x60 + (b0 & 7)),
             static_cast<uint8_t>(b1 & 0x3F)};
        if (TemIndice(modo)) Palavra(r, b + 2);
        return {Esperado::Bytes_, r};
    case 0x5: {
        const auto d = DeslocamentoRelido(b1, decimal, true);
        if (!d) return Recusa();
        return {Esperado::Bytes_,
                {static_cast<uint8_t>(0x50 + (b0 & 7)), static_cast<uint8_t>(*d)}};
    }
    case 0x7:
        if ((b0 & 8) && !compat) return {Esperado::Bytes_, {0x78}};
        return {Esperado::Bytes_, {static_cast<uint8_t>(0x70 + (b0 & 7))}};
    case 0x8:
        if ((b0 & 15) >= 12) return {Esperado::NaoInstrucao, {}};
        r = {b0, static_cast<uint8_t>(b1 & 0x3F)};
        if (TemIndice(modo)) Palavra(r, b + 2);
        return {Esperado::Bytes_, r};
    case 0xF: return {Esperado::Bytes_, {0xF0}};
    default: { // two operands; immediate and absolute words are not in the text
        const int modoF = (b0 >> 1) & 7, regF = (b0 & 1) * 4 + (b1 >> 6);
        const bool fontePossui = TemIndice(modoF) || (regF == 7 && (modoF == 1 || modoF == 5));
        r = {b0, b1};
        if (TemIndice(modoF)) Palavra(r, b + 2);
        if (TemIndice(modo)) Palavra(r, b + (fontePossui ? 4 : 2));
        return {Esperado::Bytes_, r};
    }
    }
}

std::string Hexa(const uint8_t* b, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += FormataNumero(b[i] | 0x100, false).substr(1) + " ";
    return s;
}

TEST(IdaEVoltaTest, TodoPrimeiroByte) {
    // Extra words that reach every digit class, "A" at the front included in hexadecimal.
    const uint8_t palavras[][4] = {{0x00, 0x00, 0xFF, 0xFF},
                                   {0x00, 0x05, 0x00, 0x64},
                                   {0xAB, 0xCD, 0x80, 0x00},
                                   {0x7F, 0xFF, 0x00, 0x0A}};
    auto m = std::make_unique<Maquina>();
    int falhas = 0, verificados = 0;
    for (const bool compat : {false, true}) {
        for (const bool decimal : {true, false}) {
            m->BaseDecimal = decimal;
            DefineModoCompatibilidade(*m, compat);
            for (int b0 = 0; b0 < 256 && falhas < 10; ++b0) {
                for (int b1 = 0; b1 < 256; ++b1) {
                    const uint8_t* w = palavras[(b0 + b1) % 4];
                    const uint8_t b[6] = {
                        static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), w[0], w[1], w[2], w[3]};
                    int32_t proximo = 0;
                    const std::string texto = Desmonta(b, decimal, compat, proximo);
                    const Esperado e = Simples(b, decimal, compat);

                    for (int i = 0; i < 10; ++i)
                        m->Memoria[Endereco + i] = Marca;
                    teste::PainelGravador painel;
                    const int n = MontaInstrucao(*m, painel, texto, Endereco);
                    const uint8_t* escrito = &m->Memoria[Endereco];

                    bool certo;
                    if (e.Tipo == Esperado::Recusado)
                        certo = n == 0 && escrito[0] == Marca && painel.Mensagens.size() == 1;
                    else if (e.Tipo == Esperado::NaoInstrucao)
                        certo = n != proximo || !std::equal(b, b + proximo, escrito);
                    else
                        certo = n == static_cast<int>(e.bytes.size()) &&
                                std::equal(e.bytes.begin(), e.bytes.end(), escrito) &&
                                escrito[n] == Marca && painel.Mensagens.empty();
                    ++verificados;
                    if (!certo && ++falhas <= 10)
                        ADD_FAILURE()
                            << Hexa(b, 6) << "\"" << texto << "\""
                            << (decimal ? " decimal" : " hexadecimal") << (compat ? " compat" : "")
                            << ": wrote " << n << " bytes " << Hexa(escrito, n)
                            << (painel.Mensagens.empty() ? "" : painel.Mensagens[0]);
                }
            }
        }
    }
    EXPECT_EQ(falhas, 0);
    EXPECT_EQ(verificados, 4 * 256 * 256);
}

} // namespace
} // namespace kwarp16
