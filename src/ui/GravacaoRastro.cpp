#include "ui/GravacaoRastro.h"

#include "files/ArquivoSistema.h"
#include "files/Rastro.h"

namespace kwarp16 {

std::unique_ptr<Rastreador> AbreRastroArquivo(const std::string& caminho, uint64_t limite,
                                              std::string& erro) {
    return ArquivoRastro::Abre(
        caminho, TemExtensao(caminho, ".jsonl") ? FormatoRastro::JsonLinhas : FormatoRastro::Csv,
        limite, erro, EntregaRastro::Continua);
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
