// The example programs, assembled from their sources by the build, run through the runner.
#include "ChamaCli.h"
#include "app/cli/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

TEST(Exemplos, RodamEMostramOQueSePromete) {
    const std::string pasta = KWARP16_PASTA_EXEMPLOS;
    const struct {
        const char* nome;
        std::vector<std::string> opcoes;
        std::string display;
    } casos[] = {
        {"ola", {}, "Ola, Kwarp 16!"},
        {"eco", {"--input", "Eco: ok\rdepois do Enter"}, "Eco: ok"},
        {"eco", {"--input", std::string(40, 'x')}, std::string(36, 'x')}, // a full display ends it
        {"timer", {"--timer-instructions", "50"}, "9 *********"},
        {"timer", {"--timer-instructions", "1"}, "9 *********"}, // a tick after every instruction
        {"teclado", {"--input", "Ola, mundo!\rdepois"}, "OLA, MUNDO!"},
        {"teclado",
         {"--input", std::string(30, 'a') + "bcdefghij\r"},
         std::string(30, 'A') + "BCDEFG"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> argumentos = {"run", pasta + "/" + c.nome + ".mem", "--json"};
        argumentos.insert(argumentos.end(), c.opcoes.begin(), c.opcoes.end());
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(ExecutaCli(argumentos, in, out, err), 0) << err.str();
        const auto j = nlohmann::json::parse(out.str());
        EXPECT_EQ(j["stop"], "hlt");
        EXPECT_EQ(j["display"], c.display + std::string(36 - c.display.size(), ' '));
    }
}

TEST(Exemplos, OTimerAtendeCadaInterrupcaoERetornaComRti) {
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(ExecutaCli({"run", std::string(KWARP16_PASTA_EXEMPLOS) + "/timer.mem", "--json",
                          "--timer-instructions", "50"},
                         in, out, err),
              0);
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["ContAtendimentos"], 9);
    EXPECT_EQ(j["ContRTI"], 9);
    EXPECT_EQ(j["TratandoInterrupcao"], false);
    EXPECT_EQ(j["R"][6], 4096); // every frame popped
}

// Without options the timer ticks by instructions: two runs give the same JSON, byte for
// byte, and the example still ends after its nine ticks.
TEST(Exemplos, RunRepeteExatamenteSemOpcoes) {
    const std::string timer = std::string(KWARP16_PASTA_EXEMPLOS) + "/timer.mem";
    const auto a = teste::Cli({"run", timer, "--json"});
    const auto b = teste::Cli({"run", timer, "--json"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    const auto j = nlohmann::json::parse(a.out);
    EXPECT_EQ(j["ContAtendimentos"], 9);
    EXPECT_EQ(j["display"], "9 *********" + std::string(25, ' '));
    EXPECT_GT(j["ContInstrucoes"].get<int64_t>(), 9 * 100000 - 1);
    EXPECT_LT(j["ContInstrucoes"].get<int64_t>(), 10 * 100000);

    // Real time is the window's way (and then the result depends on the machine's speed):
    // taken, and never together with a period in instructions.
    EXPECT_EQ(teste::Cli({"run", timer, "--timer-real", "--max-instructions", "0"}).status, 3);
    EXPECT_EQ(teste::Cli({"run", timer, "--timer-real", "--timer-instructions", "5"}).status, 2);
}

// The sources give the images that the examples had when they were typed in line by line.
TEST(Exemplos, AsFontesDaoAsImagensConhecidas) {
    const struct {
        const char* nome;
        std::vector<uint8_t> programa; // from address 0; every other byte is 0
    } casos[] = {
        {"ola", {0x93, 0xC0, 0x00, 0x14, 0x93, 0xC1, 0xFF, 0xDC, 0x93, 0xC2, 0x00, 0x0E,
                 0x98, 0x21, 0x82, 0x00, 0x82, 0x01, 0x52, 0x08, 0xF0, 0x4F, 0x6C, 0x61,
                 0x2C, 0x20, 0x4B, 0x77, 0x61, 0x72, 0x70, 0x20, 0x31, 0x36, 0x21}},
        {"eco", {0x93, 0xC1, 0xFF, 0xDC, 0x93, 0xC4, 0x00, 0x24, 0x9B, 0xC2, 0xFF, 0xDA, 0xD3,
                 0xC2, 0x00, 0x80, 0x32, 0xF6, 0x9B, 0xC3, 0xFF, 0xDB, 0x80, 0x2F, 0xFF, 0xDA,
                 0xC0, 0xCF, 0x00, 0x0D, 0x32, 0x06, 0x90, 0xE1, 0x82, 0x01, 0x54, 0x1E, 0xF0}},
        {"timer", {0x93, 0xC6, 0x10, 0x00, 0x93, 0xC1, 0xFF, 0xDE, 0x80, 0x05, 0x93, 0xEF, 0x00,
                   0x1D, 0xFF, 0xBE, 0x93, 0xEF, 0x00, 0x81, 0xFF, 0xD9, 0xC1, 0x4F, 0x00, 0x09,
                   0x31, 0xFA, 0xF0, 0x82, 0x05, 0x91, 0x40, 0xA3, 0xC0, 0x00, 0x30, 0x90, 0x2F,
                   0xFF, 0xDC, 0x93, 0xE1, 0x00, 0x2A, 0x82, 0x01, 0xD3, 0xEF, 0x00, 0xFE, 0xFF,
                   0xD8, 0xC1, 0x4F, 0x00, 0x09, 0x31, 0x04, 0x80, 0x2F, 0xFF, 0xD9, 0x78}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        std::ifstream f(std::string(KWARP16_PASTA_EXEMPLOS) + "/" + c.nome + ".mem",
                        std::ios::binary);
        const std::string lido{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        std::string esperado = std::string("\x03K16", 4) + std::string(65536, '\0');
        std::copy(c.programa.begin(), c.programa.end(), esperado.begin() + 4);
        EXPECT_TRUE(lido == esperado);
    }
}

// The keyboard example: one interrupt per character, each handler calling the subroutine and
// returning with RTI, the stack back where it started.
TEST(Exemplos, OTecladoAtendeCadaCaractereComUmaSubrotina) {
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(ExecutaCli({"run", std::string(KWARP16_PASTA_EXEMPLOS) + "/teclado.mem", "--json",
                          "--input", "abc\r"},
                         in, out, err),
              0);
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["ContAtendimentos"], 4);
    EXPECT_EQ(j["ContRTI"], 4);
    EXPECT_EQ(j["ContPedidosTeclado"], 4);
    EXPECT_EQ(j["R"][6], 158); // every frame popped: the stack's top, pilha
}

} // namespace
} // namespace kwarp16
