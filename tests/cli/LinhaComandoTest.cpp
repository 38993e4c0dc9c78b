// The command line's own errors in Portuguese, as the rest of the runner speaks: each kind the
// subcommands can meet names what is wrong, and no English from the parsing library reaches the
// user. All end with the pointer to --help and status 2.
#include "ChamaCli.h"

#include <gtest/gtest.h>

namespace kwarp16 {
namespace {

using teste::Cli;

TEST(LinhaComando, ErrosEmPortugues) {
    struct Caso {
        std::vector<std::string> args;
        std::string mensagem;
    };
    const std::string subcomandos = "(run, disasm, asm, listing, patch, build, isa, test, merge)";
    const Caso casos[] = {
        {{}, "falta o subcomando " + subcomandos + "."},
        {{"rodar", "x.mem"}, "rodar não é um subcomando " + subcomandos + "."},
        {{"run"}, "falta IMAGE."},
        {{"patch", "pasta", "1", "2"}, "falta DEST."},
        {{"run", "a.mem", "--pc"}, "--pc precisa de um valor."},
        {{"run", "a.mem", "--bogus"}, "opção desconhecida: --bogus."},
        {{"run", "a.mem", "b.mem"}, "argumento a mais: b.mem."},
        {{"run", "a.mem", "--trace", "t.csv", "--trace-format", "xml"},
         "--trace-format: xml não é um dos valores aceitos (csv, jsonl)."},
        {{"run", "a.mem", "--history-limit", "5"}, "--history-limit só vale junto com --back."},
        {{"isa", "--format", "pdf"}, "--format: pdf não é um dos valores aceitos (text, markdown, json, man)."},
    };
    for (const Caso& c : casos) {
        const auto r = Cli(c.args);
        SCOPED_TRACE(r.err);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "kwarp16-cli: " + c.mensagem +
                             "\nUse kwarp16-cli --help para ver os subcomandos e as opções.\n");
    }
}

} // namespace
} // namespace kwarp16
