// The example programs, assembled by the build, run through the runner.
#include "app/cli/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

TEST(ExemplosTest, RodamEMostramOQueSePromete) {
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

TEST(ExemplosTest, OTimerAtendeCadaInterrupcaoERetornaComRti) {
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

} // namespace
} // namespace kwarp16
