#include "ui/GravacaoRastro.h"

#include "files/ArquivoSistema.h"
#include "files/Rastro.h"

namespace kwarp16 {

std::unique_ptr<Rastreador> AbreRastroArquivo(const std::string& caminho, std::string& erro) {
    return ArquivoRastro::Abre(
        caminho, TemExtensao(caminho, ".jsonl") ? FormatoRastro::JsonLinhas : FormatoRastro::Csv, 0,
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
