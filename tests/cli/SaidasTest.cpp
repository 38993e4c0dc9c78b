// The files a subcommand writes: outputs that are an input, or one another, or an image a
// text would replace, or the runner's own standard streams, are refused before anything is
// written; build puts all its outputs in place together. Also the maxima of the counts.
#include "cli/ChamaCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

namespace fs = std::filesystem;
using teste::Cli;
using teste::LeArquivo;

class Saidas : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "kwarp16-saidas-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        // A source, a source named like an image, an image that halts at once, another image.
        Escreve("s.asm", "inicio: HLT\n");
        Escreve("p.mem", "HLT\n");
        std::string imagem("\x03K16", 4);
        imagem += std::string(65536, '\0');
        imagem[4] = static_cast<char>(0xF0);
        Escreve("ola.mem", imagem);
        imagem[5] = 7;
        Escreve("outra.mem", imagem);
        fs::create_symlink(pasta / "s.asm", pasta / "ligacao");
    }
    void TearDown() override { fs::remove_all(pasta); }

    void Escreve(const std::string& nome, const std::string& texto) {
        std::ofstream(pasta / nome, std::ios::binary) << texto;
    }
    // Every file of the folder and its contents.
    std::map<std::string, std::string> Arquivos() const {
        std::map<std::string, std::string> r;
        for (const auto& e : fs::directory_iterator(pasta))
            r[e.path().filename().string()] = e.is_symlink() ? "->" : LeArquivo(e.path());
        return r;
    }

    fs::path pasta;
};

TEST_F(Saidas, SaidaSobreEntradaOuOutraSaidaRecusadaSemEscreverNada) {
    struct Caso {
        std::vector<std::string> args; // "@" before a name puts it in the folder
        std::string erro;
    } casos[] = {
        {{"build", "@s.asm", "-o", "@s.asm"},
         "a saída de -o (@s.asm) é o arquivo de entrada @s.asm"},
        {{"build", "@s.asm", "-o", "@ligacao"}, "é o arquivo de entrada"},
        {{"build", "@p.mem"}, "a saída de -o (@p.mem) é o arquivo de entrada @p.mem"},
        {{"build", "@s.asm", "-o", "@n.mem", "--listing", "@s.asm"}, "é o arquivo de entrada"},
        {{"build", "@s.asm", "-o", "@n.mem", "--symbols", "@s.asm"}, "é o arquivo de entrada"},
        {{"build", "@s.asm", "-o", "@n.mem", "--listing", "@n.mem"},
         "as saídas de -o (@n.mem) e de --listing (@n.mem) são o mesmo arquivo"},
        {{"build", "@s.asm", "-o", "@n.mem", "--symbols", "@n.mem"}, "são o mesmo arquivo"},
        {{"build", "@s.asm", "-o", "@n.mem", "--listing", "@l.txt", "--symbols", "@./l.txt"},
         "as saídas de --listing (@l.txt) e de --symbols (@./l.txt) são o mesmo arquivo"},
        {{"build", "@s.asm", "-o", "@n.mem", "--listing", "@outra.mem"},
         "a saída de --listing (@outra.mem) é uma imagem de memória"},
        {{"build", "@s.asm", "-o", "@n.mem", "--symbols", "@outra.mem"}, "é uma imagem de memória"},
        {{"run", "@s.asm", "--save", "@s.asm"},
         "a saída de --save (@s.asm) é o arquivo de entrada"},
        {{"run", "@ola.mem", "--trace", "@ola.mem"}, "é o arquivo de entrada"},
        {{"run", "@ola.mem", "--trace", "@outra.mem"},
         "a saída de --trace (@outra.mem) é uma imagem de memória"},
        {{"run", "@ola.mem", "--save", "@e.mem", "--trace", "@e.mem"},
         "as saídas de --save (@e.mem) e de --trace (@e.mem) são o mesmo arquivo"},
        {{"run", "@ola.mem", "--save", "@e.mem", "--trace", "@e.mem", "--force"},
         "são o mesmo arquivo"},
        // The runner's own standard streams, under any of their names.
        {{"run", "@ola.mem", "--trace", "/dev/stdout"},
         "--trace /dev/stdout é a saída padrão ou a de erros"},
        {{"run", "@ola.mem", "--trace", "/proc/self/fd/1"}, "é a saída padrão ou a de erros"},
        {{"run", "@ola.mem", "--trace", "/dev/stderr"},
         "--trace /dev/stderr é a saída padrão ou a de erros"},
        {{"run", "@ola.mem", "--trace", "/proc/self/fd/2", "--force"},
         "é a saída padrão ou a de erros"},
    };
    const auto antes = Arquivos();
    for (const Caso& c : casos) {
        std::vector<std::string> args;
        std::string linha;
        for (const std::string& a : c.args) {
            args.push_back(a[0] == '@' ? (pasta / a.substr(1)).string() : a);
            linha += args.back() + " ";
        }
        SCOPED_TRACE(linha);
        std::string erro = c.erro;
        for (size_t p; (p = erro.find('@')) != std::string::npos;)
            erro.replace(p, 1, pasta.string() + "/");
        const auto s = Cli(args);
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(s.err.rfind("kwarp16-cli: ", 0), 0u) << s.err;
        EXPECT_NE(s.err.find(erro), std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
        EXPECT_EQ(Arquivos(), antes); // byte for byte, and nothing new
    }
}

TEST_F(Saidas, ForceEOutraImagemContinuamPermitidos) {
    const std::string s = (pasta / "s.asm").string(), outra = (pasta / "outra.mem").string();
    // -o and --save over another image are a save, as always.
    EXPECT_EQ(Cli({"build", s, "-o", outra}).status, 0);
    EXPECT_EQ(LeArquivo(outra)[4], static_cast<char>(0xF0));
    EXPECT_EQ(Cli({"run", (pasta / "ola.mem").string(), "--save", outra}).status, 0);
    // --force writes a text over an image, and an output over the input.
    EXPECT_EQ(Cli({"build", s, "--listing", outra, "--force"}).status, 0);
    EXPECT_EQ(LeArquivo(outra).substr(0, 5), "Linha");
    EXPECT_EQ(Cli({"run", (pasta / "ola.mem").string(), "--trace", outra, "--force"}).status, 0);
    EXPECT_EQ(LeArquivo(outra).substr(0, 5), "kind,");
    // The null device takes any number of outputs.
    EXPECT_EQ(Cli({"build", s, "-o", "/dev/null", "--listing", "/dev/null"}).status, 0);
}

TEST_F(Saidas, BuildQueFalhaNaoSubstituiNenhumaSaida) {
    // The listing cannot be written: the image already there stays as it was.
    const std::string s = (pasta / "s.asm").string(), imagem = (pasta / "ola.mem").string();
    const auto antes = Arquivos();
    const auto r = Cli({"build", s, "-o", imagem, "--listing", (pasta / "nada/l.txt").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("kwarp16-cli: não foi possível gravar"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nada foi gravado"), std::string::npos) << r.err;
    EXPECT_EQ(Arquivos(), antes);
}

TEST_F(Saidas, ContagensTemMaximoEIntervaloInvertidoEErro) {
    const std::string ola = (pasta / "ola.mem").string(), t = (pasta / "t.csv").string();
    struct Caso {
        std::vector<std::string> args;
        int status;
        std::string erro;
    } casos[] = {
        {{"run", ola, "--trace", t, "--trace-limit", "1000001"},
         2,
         "kwarp16-cli: --trace-limit deve ir de 1 a 1000000 linhas"},
        {{"run", ola, "--trace", t, "--trace-limit", "9223372036854775807"},
         2,
         "--trace-limit deve ir de 1 a 1000000"},
        {{"run", ola, "--trace", t, "--trace-limit", "1000000"}, 0, ""},
        {{"run", ola, "--back", "1", "--history-limit", "4097"},
         2,
         "kwarp16-cli: --history-limit deve ir de 1 a 4096 (MiB)"},
        {{"run", ola, "--back", "1", "--history-limit", "99999999999"}, 2, "de 1 a 4096"},
        {{"run", ola, "--back", "1", "--history-limit", "4096"}, 0, ""},
        {{"disasm", ola, "--from", "100", "--to", "50"},
         2,
         "kwarp16-cli: intervalo inválido: o fim (--to 50) vem antes do início (--from 100)"},
        {{"disasm", ola, "--from", "2000"}, 2, "o fim (o padrão, 1023) vem antes do início"},
        {{"disasm", ola, "--from", "64", "--to", "32", "--hex"}, 2, "(--to 32)"},
        {{"disasm", ola, "--from", "50", "--to", "50"}, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.args[2] + " " + c.args.back());
        const auto s = Cli(c.args);
        EXPECT_EQ(s.status, c.status) << s.err;
        if (c.status == 2) {
            EXPECT_NE(s.err.find(c.erro), std::string::npos) << s.err;
            EXPECT_EQ(s.out, "");
        }
    }
}

} // namespace
} // namespace kwarp16
