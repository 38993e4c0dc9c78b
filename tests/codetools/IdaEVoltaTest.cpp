// Typing the disassembler's text back into the assembler gives the instruction in its plain
// encoding (bits that decoding ignores are zero), apart from the documented exceptions.
#include "codetools/Desmontador.h"
#include "codetools/Montador.h"
#include "codetools/Numeros.h"
#include "machine/ConjuntoInstrucoes.h"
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

// The plain encoding of what the disassembler shows, by the form of the operands that the
// instruction table gives its first byte.
Esperado Simples(const uint8_t* b, bool decimal, bool compat) {
    const uint8_t b0 = b[0], b1 = b[1];
    const Decodificacao& d = Decodifica(b0, compat);
    if (d.Linha < 0) return {Esperado::NaoInstrucao, {}};
    const uint8_t base = ConjuntoInstrucoes[d.Linha].Byte0;
    const auto registrador = static_cast<uint8_t>(base + RegistradorB1(b0));
    const int modo = ModoCampo(b1);
    const auto campo = static_cast<uint8_t>(b1 & 0x3F);
    Bytes r;
    switch (d.Operandos) {
    case Operandos::Nenhum: return {Esperado::Bytes_, {base}};
    case Operandos::Condicoes: return {Esperado::Bytes_, {b0}};
    case Operandos::Deslocamento: {
        const auto desl = DeslocamentoRelido(b1, decimal, false);
        if (!desl) return Recusa();
        return {Esperado::Bytes_, {base, static_cast<uint8_t>(*desl)}};
    }
    case Operandos::RegistradorDeslocamento: {
        const auto desl = DeslocamentoRelido(b1, decimal, true);
        if (!desl) return Recusa();
        return {Esperado::Bytes_, {registrador, static_cast<uint8_t>(*desl)}};
    }
    case Operandos::Registrador: return {Esperado::Bytes_, {registrador}};
    case Operandos::Endereco: // a register operand is refused
    case Operandos::RegistradorEndereco:
        if (modo == 0) return Recusa();
        r = {d.Operandos == Operandos::Endereco ? base : registrador, campo};
        if (TemIndice(modo)) Palavra(r, b + 2);
        return {Esperado::Bytes_, r};
    case Operandos::Destino:
        r = {b0, campo};
        if (TemIndice(modo)) Palavra(r, b + 2);
        return {Esperado::Bytes_, r};
    case Operandos::FonteDestino: { // immediate and absolute words are not in the text
        const int modoF = ModoFonte(b0);
        r = {b0, b1};
        if (TemIndice(modoF)) Palavra(r, b + 2);
        if (TemIndice(modo)) Palavra(r, b + (TemPalavra(modoF, RegistradorFonte(b0, b1)) ? 4 : 2));
        return {Esperado::Bytes_, r};
    }
    }
    return Recusa();
}

std::string Hexa(const uint8_t* b, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += FormataNumero(b[i] | 0x100, false).substr(1) + " ";
    return s;
}

TEST(IdaEVolta, TodoPrimeiroByte) {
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
