// The batch mode: one region of a source image patched into every other memory image of a
// folder, with the log "LogP.txt"; started by the command line -p SOURCE START END DEST.
#pragma once

#include "machine/Painel.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kwarp16 {

struct Maquina;

inline constexpr const char* NomeLogLote = "LogP.txt";

struct ResultadoLote {
    bool Concluido = false; // false: a file error stopped it (error box shown, no summary)
    int Processados = 0;    // N: target files taken up
    int Erros = 0;          // E: errors found in them
    // The source is missing or not an image, or the region or destination is invalid:
    // nothing was processed because of an error.
    bool FonteOuRegiaoInvalida = false;
};

// Runs the batch in pasta (the current folder of the program). The source name is taken as
// typed, relative to pasta unless it holds a path. Targets are read into m.Memoria, which
// serves as the work buffer, and rewritten safely: a failed rewrite leaves the old file as it
// was. The boxes go through dialogos: the notice and the summary as plain boxes, file errors
// as error boxes.
ResultadoLote ProcessaLote(Maquina& m, Dialogos& dialogos, const std::string& fonte, int32_t inicio,
                           int32_t fim, int32_t destino,
                           const std::filesystem::path& pasta = std::filesystem::current_path());

// The summary box's text.
std::string ResumoLote(const ResultadoLote& r);

// The command-line check done once at start-up. argumentos are the program's arguments
// without its own name. When the first is exactly "-p", arguments 5, 4 and 3 are read as
// integers (an error box names the first that is not one, and nothing runs) and the batch
// runs. True when the batch ran to its summary and the program must end; false when it
// should start normally (no batch asked, a bad address text, a file error in the batch).
bool VerificaLinhaComando(Maquina& m, Dialogos& dialogos,
                          const std::vector<std::string>& argumentos,
                          const std::filesystem::path& pasta = std::filesystem::current_path());

// The message of the error box for a command-line text that is not an integer.
std::string MensagemInteiroInvalido(const std::string& texto);

} // namespace kwarp16
