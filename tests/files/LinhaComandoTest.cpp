// The program's command line besides the batch mode: which file opens at start-up, and the
// help text.
#include "files/LinhaComando.h"
#include "Versao.h"

#include <gtest/gtest.h>

namespace kwarp16 {
namespace {

TEST(LinhaComando, ArquivoAAbrirEPedidos) {
    using P = PedidoLinhaComando;
    struct Caso {
        std::vector<std::string> Argumentos;
        P::Tipo Pedido;
        std::optional<std::string> Arquivo;
    } casos[] = {
        {{}, P::Normal, std::nullopt},
        {{"prog.mem"}, P::Normal, "prog.mem"},
        {{"/home/a/Prog.MEM", "b.mem", "c.mem"}, P::Normal, "/home/a/Prog.MEM"},
        {{"ola.asm"}, P::Normal, "ola.asm"},
        // The batch mode's arguments are never a file to open, also when the batch refuses them.
        {{"-p", "lib.mem", "0", "99", "1000"}, P::Normal, std::nullopt},
        {{"-p", "lib.mem", "x", "99", "1000"}, P::Normal, std::nullopt},
        {{"-P", "lib.mem", "0", "99", "1000"}, P::Normal, std::nullopt},
        {{"-x", "a.mem"}, P::Normal, std::nullopt},
        {{"--", "-estranho.mem", "b.mem"}, P::Normal, "-estranho.mem"},
        {{"--"}, P::Normal, std::nullopt},
        {{"--help"}, P::Ajuda, std::nullopt},
        {{"--version", "a.mem"}, P::Versao, std::nullopt},
        {{"a.mem", "--help"}, P::Normal, "a.mem"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.Argumentos));
        const P p = AnalisaLinhaComando(c.Argumentos);
        EXPECT_EQ(p.Pedido, c.Pedido);
        EXPECT_EQ(p.Arquivo, c.Arquivo);
    }
}

TEST(LinhaComando, AjudaNomeiaVersaoEOpcoes) {
    const std::string ajuda = TextoAjudaPrograma();
    EXPECT_EQ(ajuda.rfind(std::string("kwarp16 ") + VersaoKwarp16 + ":", 0), 0u);
    for (const char* opcao : {"-p SOURCE START END DEST", "--help", "--version", "FILE"})
        EXPECT_NE(ajuda.find(opcao), std::string::npos) << opcao;
}

} // namespace
} // namespace kwarp16
