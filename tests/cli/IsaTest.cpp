// kwarp16-cli isa: one entry or page by name in any letter case, the whole reference in each
// format, and the errors of a name that is neither.
#include "ChamaCli.h"
#include "codetools/Referencia.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kwarp16 {
namespace {

using teste::Cli;

// Runs the isa command and compares its output with what the reference functions return when
// called directly, while a few literal strings pin down the content itself. Single names,
// whole-reference formats and refusals are tested in turn, each through the exit status or the
// text produced.
TEST(Isa, EntradaOuPaginaPeloNome) {
    struct Caso {
        std::vector<std::string> args;
        std::string inicio;
    };
    const Caso casos[] = {
        {{"isa", "bgt"}, "BGT — Desvia se maior, com sinal."},
        {{"isa", "Sbc"}, "SBC — "},
        {{"isa", "modos"}, "Modos de endereçamento\n"},
        {{"isa", "COMPATIBILIDADE"}, "Modo de compatibilidade (Kwarp 16)\n"},
        {{"isa"}, "Conjunto de instruções do Kwarp 16i\n"},
    };
    for (const Caso& c : casos) {
        const auto r = Cli(c.args);
        EXPECT_EQ(r.status, 0) << c.args.back() << r.err;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(r.out.rfind(c.inicio, 0), 0u) << r.out.substr(0, 80);
        EXPECT_EQ(r.err, "");
    }
    // The result of EntradaDe is dereferenced unchecked, so BGT must remain in the reference.
    EXPECT_EQ(Cli({"isa", "bgt"}).out, EntradaTexto(*EntradaDe("BGT")));
}

TEST(Isa, FormatosDaReferenciaInteira) {
    EXPECT_EQ(Cli({"isa", "--format", "markdown"}).out, ReferenciaMarkdown());
    const auto man = Cli({"isa", "--format", "man"});
    EXPECT_EQ(man.status, 0);
    EXPECT_NE(man.out.find(".TH KWARP16-ISA 7"), std::string::npos);

    const auto json = nlohmann::json::parse(Cli({"isa", "--format", "json"}).out);
    ASSERT_EQ(json.at("instrucoes").size(), ReferenciaInstrucoes().size());
    // Position 35 follows the order of the reference: an instruction added before ADD moves it.
    const auto& add = json.at("instrucoes").at(35);
    EXPECT_EQ(add.at("mnemonico"), "ADD");
    EXPECT_EQ(add.at("flags").at("C"), "calculado");
    EXPECT_EQ(add.at("exemplo"), "ADD R1, R0");
    EXPECT_EQ(json.at("secoes").size(), SecoesReferencia().size());
    // A single name gives the entry's object itself, with no instrucoes list around it.
    EXPECT_EQ(nlohmann::json::parse(Cli({"isa", "mov", "--format", "json"}).out).at("flags").at("C"),
              "inalterado");
}

TEST(Isa, NomeDesconhecidoEFormatoInvalido) {
    const auto nada = Cli({"isa", "XYZ"});
    EXPECT_EQ(nada.status, 2);
    EXPECT_EQ(nada.out, "");
    // The whole message is compared, so a new section in the reference changes this text too.
    EXPECT_EQ(nada.err, "kwarp16-cli: isa: XYZ não é uma instrução nem uma seção da referência "
                        "(seções: modos, condicoes, memoria, dispositivos, fonte, compatibilidade).\n");
    // The man format is refused together with a name, although json accepts one.
    EXPECT_EQ(Cli({"isa", "ADD", "--format", "man"}).status, 2);
    EXPECT_EQ(Cli({"isa", "--format", "pdf"}).status, 2);
}

} // namespace
} // namespace kwarp16
