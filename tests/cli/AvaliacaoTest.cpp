// kwarp16-cli test and merge: the course in examples/curso graded as the README shows it, the
// reports tools read, shards that merge into the whole, what each key of a case sets up and
// checks, and the test file's mistakes said with their line.
#include "ChamaCli.h"
#include "app/cli/Avaliacao.h"
#include "app/cli/RelatoriosAvaliacao.h"
#include "app/cli/TestesToml.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

namespace kwarp16 {
namespace {

using teste::Cli;
namespace fs = std::filesystem;

const std::string Curso = KWARP16_PASTA_CURSO;
const std::string TestesCurso = Curso + "/soma.toml";
const std::string Submissoes = Curso + "/submissoes";

nlohmann::json Json(const teste::Saida& r) {
    try {
        return nlohmann::json::parse(r.out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << r.out << r.err;
        return {};
    }
}

// Each submission of the course: its score and the status of each case, as the README
// describes them; the two right answers written differently, and one per typical mistake.
TEST(Curso, CadaSubmissaoTemANotaDoSeuErro) {
    const auto r = Cli({"test", TestesCurso, Submissoes, "--format", "json"});
    ASSERT_EQ(r.status, 1) << r.err;
    const nlohmann::json j = Json(r);
    const std::map<std::string, std::pair<int, std::string>> esperado = {
        {"certa.asm", {10, "ppppp"}},        {"certa_indice.asm", {10, "ppppp"}},
        {"esqueceu_hlt.asm", {0, "fffff"}},  {"laco_sem_fim.asm", {2, "ffpff"}},
        {"lenta.asm", {3, "pfpff"}},         {"nao_monta.asm", {0, "eeeee"}},
        {"outro_rotulo.asm", {0, "eeeee"}},  {"sem_guardar.asm", {0, "fffff"}},
        {"um_a_menos.asm", {2, "ffpff"}},    {"vetor_vazio.asm", {8, "ppfpp"}},
    };
    ASSERT_EQ(j["submissions"].size(), esperado.size());
    EXPECT_EQ(j["max_score"], 10);
    for (const auto& s : j["submissions"]) {
        const std::string nome = fs::path(s["name"].get<std::string>()).filename().string();
        ASSERT_TRUE(esperado.count(nome)) << nome;
        std::string estados;
        for (const auto& c : s["cases"]) estados += c["status"].get<std::string>()[0];
        EXPECT_EQ(s["score"], esperado.at(nome).first) << nome;
        EXPECT_EQ(estados, esperado.at(nome).second) << nome;
    }
    // The assembly error is a result, with every message where it is.
    const auto& naoMonta = j["submissions"][5];
    ASSERT_EQ(naoMonta["assembly"]["errors"].size(), 3u);
    EXPECT_EQ(naoMonta["assembly"]["errors"][0]["line"], 3);
    EXPECT_EQ(naoMonta["assembly"]["errors"][0]["column"], 13);
    // Running into data is no HLT of the program, even when a data byte decodes as one.
    const std::string falhas = j["submissions"][2]["cases"].dump();
    EXPECT_NE(falhas.find("não é uma instrução do programa"), std::string::npos) << falhas;
    EXPECT_NE(j["submissions"][6]["cases"][0]["failures"][0].get<std::string>().find("\"soma\""),
              std::string::npos);
}

// The same grading on one thread or two, and again, gives the same bytes.
TEST(Curso, RelatoriosIdenticosEmCadaExecucao) {
    for (const char* formato : {"json", "table", "junit", "tap"}) {
        const auto a = Cli({"test", TestesCurso, Submissoes, "--format", formato, "-j", "1"});
        const auto b = Cli({"test", TestesCurso, Submissoes, "--format", formato, "-j", "2"});
        EXPECT_EQ(a.out, b.out) << formato;
        EXPECT_FALSE(a.out.empty()) << formato;
    }
}

// Shards that together hold every submission merge into the report of one whole run.
TEST(Curso, FatiasJuntadasDaoORelatorioInteiro) {
    teste::TPastaTemporaria pasta;
    const auto inteiro = Cli({"test", TestesCurso, Submissoes, "--format", "json"});
    std::vector<std::string> args{"merge"};
    size_t total = 0;
    for (const char* fatia : {"1/3", "2/3", "3/3"}) {
        const std::string saida = (pasta.Caminho() / (std::string("f") + fatia[0] + ".json")).string();
        const auto r = Cli({"test", TestesCurso, Submissoes, "--format", "json", "--shard", fatia, "-o", saida});
        EXPECT_TRUE(r.out.empty());
        total += nlohmann::json::parse(teste::LeArquivo(saida))["submissions"].size();
        args.push_back(saida);
    }
    EXPECT_EQ(total, 10u);
    const auto junto = Cli(args);
    EXPECT_EQ(junto.status, 1) << junto.err;
    EXPECT_EQ(junto.out, inteiro.out);
    // One submission in two reports is a mistake in the merge, not a double count.
    args.push_back(args[1]);
    const auto duplo = Cli(args);
    EXPECT_EQ(duplo.status, 2);
    EXPECT_NE(duplo.err.find("certa.asm"), std::string::npos) << duplo.err;
    EXPECT_EQ(Cli({"test", TestesCurso, Submissoes, "--shard", "4/3"}).status, 2);
}

// JUnit and TAP count what the JSON counts; the per-submission files have the platform shape.
TEST(Curso, JunitTapEResultadosPorSubmissao) {
    const auto junit = Cli({"test", TestesCurso, Submissoes, "--format", "junit"}).out;
    EXPECT_NE(junit.find("<testsuites name=\"Soma de um vetor\" tests=\"50\" failures=\"22\" errors=\"10\">"),
              std::string::npos) << junit.substr(0, 300);
    auto conta = [](const std::string& t, const std::string& x) {
        size_t n = 0;
        for (size_t p = 0; (p = t.find(x, p)) != std::string::npos; ++p) ++n;
        return n;
    };
    EXPECT_EQ(conta(junit, "<testcase "), 50u);
    EXPECT_EQ(conta(junit, "<failure message="), 22u);
    EXPECT_EQ(conta(junit, "<error message="), 10u);
    const auto tap = Cli({"test", TestesCurso, Submissoes, "--format", "tap"}).out;
    EXPECT_EQ(tap.rfind("TAP version 13\n1..50\n", 0), 0u);
    const std::regex naoOk("\nnot ok [0-9]+ - ");
    EXPECT_EQ(std::distance(std::sregex_iterator(tap.begin(), tap.end(), naoOk), std::sregex_iterator()), 32);

    teste::TPastaTemporaria pasta;
    const auto r = Cli({"test", TestesCurso, Submissoes, "--results-dir", (pasta.Caminho() / "notas").string()});
    EXPECT_EQ(r.status, 1);
    const auto lenta = nlohmann::json::parse(teste::LeArquivo(
        pasta.Caminho() / "notas" / NomeArquivoResultado(Submissoes + "/lenta.asm")));
    EXPECT_EQ(lenta["score"], 3);
    EXPECT_EQ(lenta["max_score"], 10);
    ASSERT_EQ(lenta["tests"].size(), 5u);
    EXPECT_EQ(lenta["tests"][1]["status"], "failed");
    EXPECT_NE(lenta["tests"][1]["output"].get<std::string>().find("instruções: executou"), std::string::npos);
    EXPECT_FALSE(lenta["tests"][0].contains("output"));
}

// A small test file and its program, in a folder of their own.
class Casos : public ::testing::Test {
  protected:
    teste::Saida Avalia(const std::string& toml, const std::string& fonte, const std::string& nome = "p.asm") {
        std::ofstream(Pasta.Caminho() / "t.toml", std::ios::binary) << toml;
        std::ofstream(Pasta.Caminho() / nome, std::ios::binary) << fonte;
        return Cli({"test", (Pasta.Caminho() / "t.toml").string(), (Pasta.Caminho() / nome).string(), "--format", "json"});
    }
    // The failures of the only case, or its status when it passed.
    std::string Resultado(const std::string& toml, const std::string& fonte) {
        const auto r = Avalia(toml, fonte);
        const nlohmann::json j = Json(r);
        if (!j.contains("submissions")) return "sem relatório: " + r.err;
        const auto& c = j["submissions"][0]["cases"][0];
        return c["status"] == "passed" ? "passou" : c["failures"].dump();
    }
    teste::TPastaTemporaria Pasta;
};

// Setup keys reach the machine, expectations read it: one program per row.
TEST_F(Casos, PreparoEExpectativas) {
    // Types whether a character was waiting at the first look at the keyboard, then echoes it.
    const std::string teclado = "        CLR R0\n"        // input typed at the start is there after it
                                "        MOV 65498, R2\n" // bit 7: a character waits
                                "        AND #$80, R2\n"
                                "        BEQ nao\n"
                                "        MOV #'S', 65500\n"
                                "        BR le\n"
                                "nao:    MOV #'N', 65500\n"
                                "le:     MOV 65498, R2\n"
                                "        AND #$80, R2\n"
                                "        BEQ le\n"
                                "        MOV 65499, 65501\n"
                                "        HLT\n";
    struct Linha {
        const char* caso;
        std::string fonte;
        std::string esperado; // "passou", or a piece of the failures
    } tabela[] = {
        {"input = \"x\"\n[case.expect]\ndisplay = \"Sx\"", teclado, "passou"},
        {"input = \"x\"\ninput_at = \"first-read\"\n[case.expect]\ndisplay = \"Nx\"", teclado, "passou"},
        {"input = \"x\"\n[case.expect]\ndisplay_pattern = \"N.\"", teclado, "não segue o padrão \\\"N.\\\""},
        {"registers = { R1 = 7, SP = \"dado\" }\nflags = { C = 1 }\n[case.expect]\nregisters = { R0 = 8, SP = \"dado\", PC = \"fim+1\" }\nflags = { Z = 0, C = 0 }",
         "        ADC R1\n        MOV R1, R0\nfim:    HLT\ndado:   .word 0\n", "passou"},
        {"[case.expect]\nregisters = { R0 = 9 }", "        MOV #8, R0\n        HLT\n", "R0: esperado 9, obtido 8"},
        {"pc = \"inicio\"\nbreakpoint = \"alvo\"\n[case.expect]\nstop = \"breakpoint\"\nregisters = { R0 = 2 }",
         "        HLT\ninicio: MOV #2, R0\nalvo:   MOV #3, R0\n        HLT\n", "passou"},
        {"limit = 50\n[case.expect]\nstop = \"limit\"", "laco:   BR laco\n", "passou"},
        {"limit = 50", "laco:   BR laco\n", "limite de 50 instruções"},
        {"[case.expect]\nmax_instructions = 2", "        CLR R0\n        CLR R1\n        HLT\n", "executou 3, o máximo é 2"},
        {"[[case.data]]\nat = \"texto\"\ntext = \"oi\"\n[[case.expect.memory]]\nat = \"copia\"\nbytes = [111, 105]",
         "        MOV texto, copia\n        HLT\ntexto:  .word 0\ncopia:  .word 0\n", "passou"},
        {"[[case.data]]\nat = \"x\"\nwords = [1]", "        HLT\n", "o programa não tem o rótulo \\\"x\\\""},
        {"[[case.data]]\nat = \"fim\"\nbytes = [1, 2]", "        HLT\nfim = 65535\n", "passam do endereço 65535"},
        {"compat = true", "        RTI\n        HLT\n", "não montou"},
        {"[case.expect]\nstop = \"hlt-anywhere\"", "        BR dados\ndados:  .byte 240\n", "passou"},
        {"", "        BR dados\ndados:  .byte 240\n", "não é uma instrução do programa"},
    };
    for (const Linha& l : tabela) {
        const std::string toml = std::string("[[case]]\nname = \"c\"\n") + l.caso + "\n";
        const std::string r = Resultado(toml, l.fonte);
        EXPECT_NE(r.find(l.esperado), std::string::npos) << toml << "\n=> " << r;
    }
}

// The timer ticks by the case's instructions: the same count of ticks on every run.
TEST_F(Casos, TimerPorInstrucoes) {
    const std::string fonte = "        MOV #4096, SP\n"
                              "        MOV #trata, 65470\n"  // the interrupt vector
                              "        MOV #$81, 65497\n"    // master and timer enable
                              "laco:   CMP conta, #3\n"
                              "        BNE laco\n"
                              "        HLT\n"
                              "trata:  INC conta\n"
                              "        AND #$FE, 65496\n"
                              "        RTI\n"
                              "conta:  .word 0\n";
    const std::string r = Resultado("[[case]]\nname = \"t\"\ntimer = 10\n[case.expect]\nmax_instructions = 60\n", fonte);
    EXPECT_EQ(r, "passou");
}

// A memory image has no labels: what names one is an error of the case, numbers work.
TEST_F(Casos, ImagemSemRotulos) {
    teste::TPastaTemporaria pasta;
    const std::string imagem = (Pasta.Caminho() / "p.mem").string();
    std::ofstream(Pasta.Caminho() / "p.asm") << "        MOV #5, 20\n        HLT\n";
    ASSERT_EQ(Cli({"build", (Pasta.Caminho() / "p.asm").string()}).status, 0);
    std::ofstream(Pasta.Caminho() / "t.toml") << "[[case]]\nname = \"numero\"\n[[case.expect.memory]]\nat = 20\nwords = [5]\n"
                                                 "[[case]]\nname = \"rotulo\"\n[[case.expect.memory]]\nat = \"x\"\nwords = [5]\n";
    const auto r = Cli({"test", (Pasta.Caminho() / "t.toml").string(), imagem, "--format", "json"});
    const nlohmann::json j = Json(r);
    EXPECT_EQ(j["submissions"][0]["cases"][0]["status"], "passed") << r.out;
    EXPECT_EQ(j["submissions"][0]["cases"][1]["status"], "error");
    EXPECT_NE(r.out.find("imagem de memória, sem rótulos"), std::string::npos);
}

// Submissions named on standard input; a file that is not there is a result, not an abort.
TEST_F(Casos, ListaNaEntradaPadrao) {
    std::ofstream(Pasta.Caminho() / "t.toml") << "[[case]]\nname = \"c\"\n";
    std::ofstream(Pasta.Caminho() / "a.asm") << "        HLT\n";
    const std::string lista = (Pasta.Caminho() / "a.asm").string() + "\n" + (Pasta.Caminho() / "falta.asm").string() + "\n";
    const auto r = Cli({"test", (Pasta.Caminho() / "t.toml").string(), "--format", "json"}, lista);
    const nlohmann::json j = Json(r);
    ASSERT_EQ(j["submissions"].size(), 2u) << r.err;
    EXPECT_EQ(j["submissions"][0]["score"], 1);
    EXPECT_EQ(j["submissions"][1]["cases"][0]["status"], "error");
    EXPECT_NE(j["submissions"][1]["error"].get<std::string>().find("falta.asm"), std::string::npos);
}

// Names that XML and TAP would read as markup are escaped.
TEST_F(Casos, NomesHostisNosRelatorios) {
    std::ofstream(Pasta.Caminho() / "t.toml") << "[[case]]\nname = \"<a & \\\"b\\\"> # c\\u0001\"\nlimit = 5\n";
    std::ofstream(Pasta.Caminho() / "p.asm") << "l: BR l\n";
    const std::string t = (Pasta.Caminho() / "t.toml").string(), p = (Pasta.Caminho() / "p.asm").string();
    const std::string junit = Cli({"test", t, p, "--format", "junit"}).out;
    EXPECT_NE(junit.find("name=\"&lt;a &amp; &quot;b&quot;&gt; # c\xEF\xBF\xBD\""), std::string::npos) << junit;
    // What a CI system's XML reader takes: well-formed, whatever the names hold.
    std::ofstream(Pasta.Caminho() / "r.xml", std::ios::binary) << junit;
    EXPECT_EQ(std::system(("xmllint --noout " + (Pasta.Caminho() / "r.xml").string()).c_str()), 0);
    const std::string tap = Cli({"test", t, p, "--format", "tap"}).out;
    EXPECT_NE(tap.find("not ok 1 - " + p + ": <a & \"b\"> \\# c\x01\n"), std::string::npos) << tap;
}

// The test file's mistakes: each with its line and column, status 2, nothing graded.
TEST_F(Casos, ErrosDoArquivoDeTestes) {
    struct Linha {
        std::string toml;
        std::string mensagem;
    } tabela[] = {
        {"[[case]]\nname = \"a\"\npoint = 2\n", "t.toml:3:1: erro: chave desconhecida \"point\" em [[case]]"},
        {"[[case]]\nlimit = 5\n", "t.toml:1:1: erro: o caso não tem nome"},
        {"title = \"x\"\n", "não tem nenhum caso"},
        {"[[case]]\nname = \"a\"\n[[case]]\nname = \"a\"\n", "t.toml:4:8: erro: há dois casos com o nome \"a\""},
        {"[[case]]\nname = \"a\"\nlimit = \"muito\"\n", "t.toml:3:9: erro: limit deve ser um número inteiro"},
        {"[[case]]\nname = \"a\"\n[case.expect]\ndisplay_pattern = \"(\"\n", "t.toml:4:19: erro: display_pattern não é uma expressão regular válida"},
        {"[[case]]\nname = \"a\"\nregisters = { R9 = 1 }\n", "registrador desconhecido \"R9\""},
        {"[[case]]\nname = \"a\"\npc = \"x+y\"\n", "só +N ou -N"},
        {"[[case]]\nname = \"a\"\n[[case.data]]\nat = 1\nbytes = [1]\ntext = \"a\"\n", "leva exatamente um de bytes, words, text ou file"},
        {"[[case]]\nname = \"a\"\n[[case.data]]\nat = 1\nfile = \"nao_existe.bin\"\n", "não foi possível ler nao_existe.bin"},
        {"[[case]]\nname = \"a\"\n[case.expect.model]\ndisplay = true\n", "falta model = \"arquivo\""},
        {"model = \"m.asm\"\n[[case]]\nname = \"a\"\n[case.expect.model]\ndisplay = true\n", "a resposta modelo: Não foi possível ler o arquivo m.asm"},
        {"[[case]\nname = \"a\"\n", "t.toml:1:"},
    };
    for (const Linha& l : tabela) {
        const auto r = Avalia(l.toml, "        HLT\n");
        EXPECT_EQ(r.status, 2) << l.toml;
        EXPECT_TRUE(r.out.empty()) << l.toml;
        EXPECT_NE(r.err.find(l.mensagem), std::string::npos) << l.toml << "\n=> " << r.err;
    }
}

// The model answer's run is the expectation; labels are looked up in each program.
TEST_F(Casos, ComparaComARespostaModelo) {
    std::ofstream(Pasta.Caminho() / "m.asm") << "        MOV #'O', 65500\n        MOV #42, res\n        HLT\nres:    .word 0\n";
    const std::string toml = "model = \"m.asm\"\n[[case]]\nname = \"c\"\n[case.expect.model]\ndisplay = true\n"
                             "memory = [{ at = \"res\", words = 1 }]\n";
    EXPECT_EQ(Resultado(toml, "        MOV #'O', 65500\n        MOV #42, res\n        CLR R0\n        HLT\n"
                              "        .word 7\nres:    .word 0\n"), "passou");
    const std::string r = Resultado(toml, "        MOV #'0', 65500\n        MOV #41, res\n        HLT\nres:    .word 0\n");
    EXPECT_NE(r.find("display: esperado \\\"O\\\" (como a resposta modelo), obtido \\\"0\\\""), std::string::npos) << r;
    EXPECT_NE(r.find("esperado [42] (como a resposta modelo), obtido [41]"), std::string::npos) << r;
}

} // namespace
} // namespace kwarp16
