#include "ui/GravacaoRastro.h"

#include "files/Rastro.h"

#include <algorithm>
#include <cctype>

namespace kwarp16 {

namespace {

bool TerminaEm(std::string nome, const std::string& extensao) {
    std::transform(nome.begin(), nome.end(), nome.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return nome.size() >= extensao.size() &&
           nome.compare(nome.size() - extensao.size(), extensao.size(), extensao) == 0;
}

} // namespace

std::unique_ptr<Rastreador> AbreRastroArquivo(const std::string& caminho, std::string& erro) {
    return ArquivoRastro::Abre(
        caminho, TerminaEm(caminho, ".jsonl") ? FormatoRastro::JsonLinhas : FormatoRastro::Csv, 0,
        erro);
}

DialogoArquivo DialogoGravarRastro() {
    return {"Gravar rastro",
            {{"Arquivos CSV (*.csv)", "*.csv"},
             {"JSON Lines (*.jsonl)", "*.jsonl"},
             {"Todos os arquivos (*.*)", "*.*"}},
            "csv",
            ""};
}

} // namespace kwarp16
