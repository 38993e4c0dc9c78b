// The grader on any test file and any submission: the input is a test file (TOML), a NUL
// byte, then the submission's bytes. A test file is read or refused with its place; a read
// one grades any submission to a result whose points add up, whose every case passed with
// no failure or did not with at least one, and whose JSON report reads back the same.
#include "app/cli/Avaliacao.h"
#include "app/cli/RelatoriosAvaliacao.h"
#include "app/cli/TestesToml.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kwarp16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string entrada(reinterpret_cast<const char*>(dados), tamanho);
    const size_t nul = entrada.find('\0');
    const std::string toml = entrada.substr(0, nul);
    const std::string programa = nul == std::string::npos ? std::string("        HLT\n") : entrada.substr(nul + 1);

    ArquivoTestes testes;
    std::string erro;
    if (!LeTextoTestes(toml, "f.toml", false, testes, erro)) {
        if (erro.rfind("f.toml:", 0) != 0) std::abort();
        return 0;
    }
    // Short runs keep the fuzzer fast; a case's own limit is still what ends it.
    for (CasoTeste& c : testes.Casos) {
        c.Limite = std::min<uint64_t>(c.Limite, 2000);
        c.Modelo = {};
    }
    const bool imagem = !programa.empty() && programa[0] == '\x03';
    Submissao s = SubmissaoDeBytes("p", programa, imagem);
    const ResultadoSubmissao r = AvaliaSubmissao(testes, s, nullptr);
    if (r.Casos.size() != testes.Casos.size()) std::abort();
    double soma = 0;
    for (const ResultadoCaso& c : r.Casos) {
        const bool passou = c.Estado == EstadoCaso::Passou;
        if (passou != c.Falhas.empty()) std::abort();
        if (c.Obtidos != (passou ? c.Pontos : 0)) std::abort();
        soma += c.Obtidos;
    }
    if (soma != r.Pontos || r.Pontos > r.Maximo) std::abort();

    Avaliacao a = NovaAvaliacao(testes, "f.toml");
    a.Submissoes.push_back(r);
    const std::string json = RelatorioJson(a);
    Avaliacao lida;
    if (!LeRelatorioJson(json, lida, erro) || RelatorioJson(lida) != json) std::abort();
    (void)RelatorioJunit(a);
    (void)RelatorioTap(a);
    (void)RelatorioTabela(a, true);
    (void)RelatorioPlataforma(r);
    return 0;
}
