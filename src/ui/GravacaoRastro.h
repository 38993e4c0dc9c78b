// Gravar Rastro: the file a trace goes to. The main window asks a factory for the trace
// writer of the chosen file, so that it need not know how a trace is written.
#pragma once

#include "machine/Depuracao.h"
#include "machine/Painel.h"

#include <functional>
#include <memory>
#include <string>

namespace kwarp16 {

// Opens a trace writer on the file; nullptr with erro set (the system's reason) when the file
// cannot be created.
using FabricaRastro =
    std::function<std::unique_ptr<Rastreador>(const std::string& caminho, std::string& erro)>;

// The program's trace files, in the runner's format (files/Rastro.h): JSON Lines for a name
// ending in ".jsonl" (any letter case), CSV otherwise.
std::unique_ptr<Rastreador> AbreRastroArquivo(const std::string& caminho, std::string& erro);

// The save dialog of Gravar Rastro.
DialogoArquivo DialogoGravarRastro();

} // namespace kwarp16
