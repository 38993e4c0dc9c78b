// run set up and read as a grader needs: --set and --poke before the run, --dump in the JSON
// (labels of the source, with +N/-N, wherever an address goes), and an assembly error as a
// JSON result.
#include "ChamaCli.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace kwarp16 {
namespace {

using teste::Cli;

// The sum of a three-word array into "soma".
constexpr const char* Soma = "        MOV #0, R0\n"
                             "        MOV #vetor, R1\n"
                             "        MOV #3, R2\n"
                             "laco:   ADD (R1)+, R0\n"
                             "        SOB R2, laco\n"
                             "        MOV R0, soma\n"
                             "        HLT\n"
                             "vetor:  .word 1, 2, 3\n"
                             "soma:   .word 0\n";

class Preparo : public ::testing::Test {
  protected:
    void SetUp() override { std::ofstream(Fonte, std::ios::binary) << Soma; }
    nlohmann::json Json(std::vector<std::string> extra) {
        std::vector<std::string> args{"run", Fonte, "--json"};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = Cli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return nlohmann::json::parse(r.out);
    }
    teste::TPastaTemporaria Pasta;
    std::string Fonte = (Pasta.Caminho() / "soma.asm").string();
};

TEST_F(Preparo, DumpSetEPokeComRotulos) {
    auto j = Json({"--dump", "soma:soma+1", "--dump", "vetor:vetor+5", "--dump", "0"});
    ASSERT_EQ(j["dump"].size(), 3u);
    EXPECT_EQ(j["dump"][0], nlohmann::json({{"from", 27}, {"to", 28}, {"bytes", {0, 6}}}));
    EXPECT_EQ(j["dump"][1]["bytes"], nlohmann::json({0, 1, 0, 2, 0, 3}));
    EXPECT_EQ(j["dump"][2]["bytes"], nlohmann::json({0x93})); // MOV #0, R0 begins at 0

    // Hidden test data poked over the array; a register and a flag set before the run.
    j = Json({"--poke", "vetor=0,10,0,20,0,30", "--dump", "SOMA:soma+1"});
    EXPECT_EQ(j["dump"][0]["bytes"], nlohmann::json({0, 60}));
    j = Json({"--set", "pc=laco", "--set", "R0=100", "--set", "r1=vetor+2", "--set", "R2=2",
              "--dump", "soma:soma+1"});
    EXPECT_EQ(j["dump"][0]["bytes"], nlohmann::json({0, 105})); // 100 + 2 + 3
    // Flags as set, seen before anything runs.
    const auto r = Cli({"run", Fonte, "--json", "--max-instructions", "0", "--set", "C=1", "--set",
                        "Z=0", "--set", "SP=1000"});
    EXPECT_EQ(r.status, 3);
    j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["C"], 1);
    EXPECT_EQ(j["Z"], 0);
    EXPECT_EQ(j["R"][6], 1000);
}

TEST_F(Preparo, ErrosDasOpcoes) {
    struct Caso {
        std::vector<std::string> extra;
        std::string erro;
    };
    const Caso casos[] = {
        {{"--dump", "nada"}, "kwarp16-cli: rótulo desconhecido em --dump: \"nada\"\n"},
        {{"--dump", "soma:vetor"}, "kwarp16-cli: intervalo inválido em --dump: \"soma:vetor\" (o fim vem antes do início)\n"},
        {{"--set", "Q=1"}, "kwarp16-cli: nome inválido em --set: \"Q\" (esperado R0..R7, SP, PC, N, Z, V ou C)\n"},
        {{"--set", "R1"}, "kwarp16-cli: esperado NOME=VALOR em --set: \"R1\"\n"},
        {{"--set", "N=2"}, "kwarp16-cli: o flag N em --set vale 0 ou 1\n"},
        {{"--poke", "65535=1,2"}, "kwarp16-cli: --poke passa do endereço 65535\n"},
        {{"--poke", "0=256"}, "kwarp16-cli: byte fora do intervalo em --poke: 256 (0..255)\n"},
        {{"--poke", "soma"}, "kwarp16-cli: esperado ENDEREÇO=BYTES em --poke: \"soma\"\n"},
    };
    for (const Caso& c : casos) {
        std::vector<std::string> args{"run", Fonte, "--json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const auto r = Cli(args);
        EXPECT_EQ(r.status, 2) << c.extra[1];
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.erro);
    }
    EXPECT_EQ(Cli({"run", Fonte, "--dump", "0"}).status, 2); // --dump needs --json
}

TEST_F(Preparo, ErroDeMontagemEmJson) {
    std::ofstream(Fonte, std::ios::binary) << "JSR rotina\nMOV R0, #1\n";
    const auto r = Cli({"run", Fonte, "--json"});
    EXPECT_EQ(r.status, 1);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["stop"], "assembly");
    ASSERT_EQ(j["errors"].size(), 1u);
    EXPECT_EQ(j["errors"][0]["line"], 1);
    EXPECT_EQ(j["errors"][0]["column"], 5);
    EXPECT_EQ(j["errors"][0]["message"].get<std::string>().rfind("Esperado ','. JSR leva", 0), 0u);
    ASSERT_EQ(j["warnings"].size(), 1u);
    EXPECT_EQ(j["warnings"][0]["line"], 2);
    EXPECT_FALSE(j["truncated"]);
    // Without --json the messages go to standard error only, as before.
    EXPECT_EQ(Cli({"run", Fonte}).out, "");
}

// Labels in --pc, --breakpoint and --watch: the source's own, or an image's symbol table.
TEST_F(Preparo, RotulosNasOpcoesDeEndereco) {
    // From laco (skipping the set-up) with the breakpoint on the store: R0 holds what R0 and
    // the array gave; the watch on soma stops the run after the store.
    auto j = Json({"--pc", "laco", "--set", "R1=vetor", "--set", "R2=3", "--breakpoint", "laco+4"});
    EXPECT_EQ(j["stop"], "breakpoint");
    EXPECT_EQ(j["R"][0], 1 + 2 + 3);
    j = Json({"--watch", "soma:soma+1,w"});
    EXPECT_EQ(j["stop"], "watch");
    EXPECT_EQ(j["R"][0], 6);

    // An image knows no label; its symbol table does.
    const std::string imagem = (Pasta.Caminho() / "soma.mem").string();
    const std::string simbolos = (Pasta.Caminho() / "soma.sym").string();
    ASSERT_EQ(Cli({"build", Fonte, "-o", imagem, "--symbols", simbolos}).status, 0);
    auto r = Cli({"run", imagem, "--json", "--watch", "SOMA"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--watch"), std::string::npos) << r.err;
    r = Cli({"run", imagem, "--json", "--watch", "SOMA", "--symbols", simbolos});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out)["stop"], "watch");

    // Mistakes: an unknown label named, a symbol table beside a source.
    r = Cli({"run", Fonte, "--pc", "inicio"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kwarp16-cli: rótulo desconhecido em --pc: \"inicio\"\n");
    r = Cli({"run", Fonte, "--symbols", simbolos});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--symbols vale só com uma imagem"), std::string::npos) << r.err;
    // A number that is no address is still refused before any file is read.
    EXPECT_EQ(Cli({"run", "nao-existe.mem", "--pc", "70000"}).err,
              "kwarp16-cli: número inválido em --pc: \"70000\" (esperado 0..65535 em decimal)\n");
}

// Several breakpoints, the first the machine's own; watch hits let pass with --skip.
TEST_F(Preparo, VariosBreakpointsEPulosDeVigia) {
    // The loop's store at laco+4 never comes before the last pass; laco is reached at once.
    auto j = Json({"--breakpoint", "laco+4", "--breakpoint", "laco"});
    EXPECT_EQ(j["stop"], "breakpoint");
    EXPECT_EQ(j["R"][7], 12); // laco
    EXPECT_EQ(j["R"][0], 0);
    EXPECT_EQ(j["Breakpoint"], 16) << "the first is the machine's own";
    // The second does not stop the run before its first instruction: from laco, the next
    // time round.
    j = Json({"--pc", "laco", "--set", "R1=vetor", "--set", "R2=3", "--breakpoint", "65535",
              "--breakpoint", "laco"});
    EXPECT_EQ(j["R"][7], 12);
    EXPECT_EQ(j["R"][0], 1);
    // Reads of the array: the third stops the run when two are let pass.
    j = Json({"--watch", "vetor:vetor+5,r", "--skip", "2"});
    EXPECT_EQ(j["stop"], "watch");
    EXPECT_EQ(j["R"][0], 1 + 2 + 3);
    EXPECT_EQ(j["watch"]["address"], 25); // vetor+4

    auto r = Cli({"run", Fonte, "--skip", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--skip"), std::string::npos) << r.err;
    r = Cli({"run", Fonte, "--breakpoint", "laco", "--breakpoint", "nada"});
    EXPECT_EQ(r.err, "kwarp16-cli: rótulo desconhecido em --breakpoint: \"nada\"\n");
}

} // namespace
} // namespace kwarp16
