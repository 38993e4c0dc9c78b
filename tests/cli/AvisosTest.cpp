// run --warnings: each warning fires on a small program made to trigger it and stays silent
// on its correct twin; the examples give none; the run itself is the same with or without.
#include "ChamaCli.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace kwarp16 {
namespace {

using teste::Cli;

// The examples' sources, beside the course.
const std::string Exemplos = std::string(KWARP16_PASTA_CURSO) + "/..";

class Avisos : public ::testing::Test {
  protected:
    // The run's warnings as "kind@pc" lines, and its JSON without them.
    std::string Roda(const std::string& fonte, std::vector<std::string> extra = {}) {
        std::ofstream(Pasta.Caminho() / "p.asm", std::ios::binary) << fonte;
        std::vector<std::string> args{"run", (Pasta.Caminho() / "p.asm").string(), "--json", "--warnings",
                                      "--max-instructions", "10000"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = Cli(args);
        EXPECT_LE(r.status, 3) << r.err;
        if (r.out.empty()) return "sem resultado: " + r.err;
        auto j = nlohmann::json::parse(r.out);
        EXPECT_NE(j["stop"], "assembly") << fonte;
        std::string avisos;
        for (const auto& a : j["warnings"])
            avisos += a["kind"].get<std::string>() + "@" + std::to_string(a["pc"].get<int>()) + " ";
        j.erase("warnings");
        args.erase(args.begin() + 3); // the same run without --warnings
        auto sem = nlohmann::json::parse(Cli(args).out);
        sem.erase("warnings");
        EXPECT_EQ(j, sem) << "the warnings changed the run";
        return avisos;
    }
    teste::TPastaTemporaria Pasta;
};

TEST_F(Avisos, CadaAvisoEOGemeoCorreto) {
    const struct {
        const char* nome;
        std::string errado, certo, aviso;
        std::vector<std::string> extra;
    } casos[] = {
        {"passa do fim", "        MOV #1, R0\n", "        MOV #1, R0\n        HLT\n", "executes-unwritten@4 ", {}},
        {"escreve no código", "inicio: MOV #5, R0\n        MOV R0, inicio\n        HLT\n",
         "        MOV #5, R0\n        MOV R0, dado\n        HLT\ndado:   .word 0\n", "writes-program@4 ", {}},
        {"lê o que ninguém escreveu", "        MOV 1000, R0\n        HLT\n",
         "        MOV dado, R0\n        HLT\ndado:   .word 7\n", "reads-unwritten@0 ", {}},
        {"RTS sem JSR", "        MOV #pilha, SP\n        MOV #fim, -(SP)\n        RTS PC\nfim:    HLT\n        .space 8\npilha:\n",
         "        MOV #pilha, SP\n        JSR PC, rotina\n        HLT\nrotina: RTS PC\n        .space 8\npilha:\n",
         "return-without-call@8 ", {}},
        {"RTI sem interrupção", "        MOV #pilha, SP\n        MOV #fim, -(SP)\n        MOV #0, -(SP)\n        RTI\nfim:    HLT\n        .space 8\npilha:\n",
         "        MOV #pilha, SP\n        MOV #trata, 65470\n        MOV #$81, 65497\nespera: TST feito\n        BEQ espera\n        HLT\n"
         "trata:  INC feito\n        CLR 65497\n        RTI\nfeito:  .word 0\n        .space 8\npilha:\n",
         "rti-without-interrupt@12 ", {"--timer-instructions", "20"}},
        {"pilha sobre o código", "        MOV #10, SP\n        JSR PC, rotina\n        HLT\nrotina: RTS PC\n",
         "        MOV #pilha, SP\n        JSR PC, rotina\n        HLT\nrotina: RTS PC\n        .space 8\npilha:\n",
         "stack-in-program@4 executes-unwritten@10 ", {}}, // the push overwrote HLT and RTS
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Roda(c.errado, c.extra), c.aviso);
        EXPECT_EQ(Roda(c.certo, c.extra), "");
    }
}

// Running into empty memory is one warning, however far the run goes.
TEST_F(Avisos, UmAvisoPorExcursao) { EXPECT_EQ(Roda("        CLR R0\n"), "executes-unwritten@2 "); }

// An image has no map of its bytes: its zero bytes count as unwritten, but a zero word inside
// one of its instructions is the program's, not empty memory run into.
TEST_F(Avisos, ZerosDentroDasInstrucoesDeUmaImagem) {
    int n = 0;
    auto roda = [&](const std::string& texto) {
        const std::string nome = "z" + std::to_string(++n);
        const auto fonte = (Pasta.Caminho() / (nome + ".asm")).string(), imagem = (Pasta.Caminho() / (nome + ".mem")).string();
        std::ofstream(fonte, std::ios::binary) << texto;
        EXPECT_EQ(Cli({"build", fonte, "-o", imagem}).status, 0);
        const auto r = Cli({"run", imagem, "--warnings", "--json", "--max-instructions", "1000"});
        const auto j = nlohmann::json::parse(r.out);
        std::string avisos;
        for (const auto& a : j.at("warnings"))
            avisos += a["kind"].get<std::string>() + "@" + std::to_string(a["pc"].get<int>()) + " ";
        return avisos;
    };
    EXPECT_EQ(roda("        MOV #0, R1\n        MOV R1, 0\n        HLT\n"), "");
    EXPECT_EQ(roda("        MOV #0, R1\n        MOV R1, 0\n"), "executes-unwritten@8 ");
}

TEST(AvisosExemplos, ExemplosNaoTemAvisos) {
    for (const char* e : {"ola", "eco", "teclado", "timer"}) {
        SCOPED_TRACE(e);
        const auto r = Cli({"run", Exemplos + "/" + e + ".asm", "--warnings", "--input", "Ola\r", "--json"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(nlohmann::json::parse(r.out)["warnings"], nlohmann::json::array());
    }
}

} // namespace
} // namespace kwarp16
