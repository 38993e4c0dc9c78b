// The reports of `kwarp16-cli test`: a table for people; JSON, JUnit XML and TAP for tools;
// one JSON per submission for autograding platforms. Nothing in them depends on the time or
// the order the submissions were graded in, so two runs give the same bytes.
#pragma once

#include "app/cli/Avaliacao.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace kwarp16 {

// A whole grading: what the reports are made from, and what a JSON report reads back into.
struct Avaliacao {
    std::string Titulo;
    std::string Testes; // the test file, as given
    struct Caso {
        std::string Nome;
        double Pontos = 0;
        bool operator==(const Caso&) const = default;
    };
    std::vector<Caso> Casos;
    std::vector<ResultadoSubmissao> Submissoes; // by name
    double Maximo() const;
};

Avaliacao NovaAvaliacao(const ArquivoTestes& testes, const std::string& nomeTestes);

std::string RelatorioTabela(const Avaliacao& a, bool detalhes);
std::string RelatorioJson(const Avaliacao& a);
std::string RelatorioJunit(const Avaliacao& a);
std::string RelatorioTap(const Avaliacao& a);
// One submission in the shape autograding platforms read: score, max_score, tests.
std::string RelatorioPlataforma(const ResultadoSubmissao& r);

// Reads a report written by RelatorioJson; false with the reason otherwise.
bool LeRelatorioJson(const std::string& texto, Avaliacao& a, std::string& erro);

// A name for the file of one submission in --results-dir: its path with separators as "__"
// and nothing that could leave the folder.
std::string NomeArquivoResultado(const std::string& submissao);

} // namespace kwarp16
