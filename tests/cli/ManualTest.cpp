// The version, and the options that the manual pages and the bash completion list held
// against those that --help prints, subcommand by subcommand.
#include "Versao.h"
#include "app/cli/Cli.h"
#include "files/LinhaComando.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kwarp16 {
namespace {

using Opcoes = std::set<std::string>;

std::string Le(const std::string& nome) {
    std::ifstream f(std::string(KWARP16_PASTA_DADOS) + "/" + nome);
    EXPECT_TRUE(f) << nome;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string Ajuda(const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(ExecutaCli(args, in, out, err), 0);
    return out.str();
}

// The options in a help text: the first word of each line that starts (after blanks) with
// "-", split at commas, long forms only unless curtas; "--help" left out.
Opcoes OpcoesDaAjuda(const std::string& ajuda, bool curtas = false) {
    Opcoes r;
    std::istringstream linhas(ajuda);
    const std::regex opcao(R"(^\s*(-\S*))");
    std::smatch m;
    for (std::string linha; std::getline(linhas, linha);) {
        if (!std::regex_search(linha, m, opcao)) continue;
        std::istringstream partes(m[1].str());
        for (std::string p; std::getline(partes, p, ',');)
            if ((curtas || p.rfind("--", 0) == 0) && p != "--help" && p != "-h") r.insert(p);
    }
    return r;
}

// The options of a manual page, by section: the first word of the line after each ".TP",
// under the last ".SS" (subcommand) heading, or "" before any.
std::map<std::string, Opcoes> OpcoesDoManual(const std::string& manual) {
    std::map<std::string, Opcoes> r;
    std::istringstream linhas(manual);
    std::string secao, anterior;
    for (std::string linha; std::getline(linhas, linha); anterior = linha) {
        if (linha.rfind(".SS ", 0) == 0) {
            secao = linha.substr(4, linha.find(' ', 4) - 4);
            r[secao];
        } else if (anterior == ".TP") {
            std::istringstream palavras(linha);
            std::string macro, nome;
            palavras >> macro >> nome;
            if (macro != ".B" && macro != ".BI") continue;
            for (size_t p; (p = nome.find("\\-")) != std::string::npos;) nome.replace(p, 2, "-");
            if (nome != "--help") r[secao].insert(nome);
        }
    }
    return r;
}

// The subcommands the runner's help lists.
Opcoes SubcomandosDaAjuda() {
    std::istringstream linhas(Ajuda({"--help"}));
    Opcoes r;
    bool dentro = false;
    for (std::string linha; std::getline(linhas, linha);) {
        if (linha == "Subcommands:") dentro = true;
        else if (dentro && linha.rfind("  ", 0) == 0 && linha.size() > 2 && linha[2] != ' ')
            r.insert(linha.substr(2, linha.find(' ', 2) - 2));
    }
    return r;
}

TEST(Versao, CliImprimeAVersaoDoProjeto) {
    EXPECT_EQ(Ajuda({"--version"}), std::string("kwarp16-cli ") + VersaoKwarp16 + "\n");
    EXPECT_TRUE(std::regex_match(std::string(VersaoKwarp16), std::regex(R"(\d+\.\d+\.\d+)")));
    EXPECT_NE(Ajuda({"--help"}).find("--version"), std::string::npos);
}

TEST(Manual, OpcoesDoKwarp16CliIguaisAsDaAjuda) {
    const auto manual = OpcoesDoManual(Le("man/kwarp16-cli.1.in"));
    const std::string geral = Ajuda({"--help"});
    EXPECT_EQ(manual.at(""), OpcoesDaAjuda(geral));
    Opcoes subcomandos;
    for (const auto& [secao, opcoes] : manual)
        if (!secao.empty()) subcomandos.insert(secao);
    EXPECT_EQ(subcomandos, SubcomandosDaAjuda());
    EXPECT_EQ(subcomandos.size(), 9u);
    for (const std::string& sub : subcomandos) {
        SCOPED_TRACE(sub);
        EXPECT_NE(geral.find("  " + sub + " "), std::string::npos);
        const Opcoes ajuda = OpcoesDaAjuda(Ajuda({sub, "--help"}));
        EXPECT_FALSE(ajuda.empty());
        EXPECT_EQ(manual.at(sub), ajuda);
    }
}

TEST(Manual, OpcoesDoProgramaIguaisAsDaAjuda) {
    const auto manual = OpcoesDoManual(Le("man/kwarp16.1.in"));
    ASSERT_EQ(manual.size(), 1u);
    EXPECT_EQ(manual.at(""), OpcoesDaAjuda(TextoAjudaPrograma(), true));
    EXPECT_EQ(manual.at(""), (Opcoes{"-p", "--", "--version"}));
}

TEST(Manual, CompletarBashOfereceAsOpcoesDaAjuda) {
    const std::string script = Le("completion/kwarp16-cli");
    const std::regex linha(R"((\w+)\) opcoes=\"([^\"]*)\")");
    std::map<std::string, Opcoes> completar;
    for (std::sregex_iterator i(script.begin(), script.end(), linha), fim; i != fim; ++i) {
        std::istringstream palavras((*i)[2].str());
        Opcoes o;
        for (std::string p; palavras >> p;)
            if (p != "--help") o.insert(p);
        completar[(*i)[1].str()] = o;
    }
    Opcoes nomes;
    for (const auto& [sub, opcoes] : completar) nomes.insert(sub);
    ASSERT_EQ(nomes, SubcomandosDaAjuda());
    for (const auto& [sub, opcoes] : completar) {
        SCOPED_TRACE(sub);
        EXPECT_EQ(opcoes, OpcoesDaAjuda(Ajuda({sub, "--help"})));
    }
}

} // namespace
} // namespace kwarp16
