// Gravar Rastro: the file a trace goes to. The main window asks a factory for the trace
// writer of the chosen file, so that it need not know how a trace is written.
#pragma once

#include "machine/Depuracao.h"
#include "machine/Painel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kwarp16 {

// Opens a trace writer on the file, keeping only the last limite lines when limite > 0;
// nullptr with erro set (the system's reason) when the file cannot be created.
using FabricaRastro = std::function<std::unique_ptr<Rastreador>(
    const std::string& caminho, uint64_t limite, std::string& erro)>;

// The program's trace files, in the runner's format (files/Rastro.h): JSON Lines for a name
// ending in ".jsonl" (any letter case), CSV otherwise. Every run and step ends with its lines
// in the file; with a limit, the file then holds the header and the last limite lines.
std::unique_ptr<Rastreador> AbreRastroArquivo(const std::string& caminho, uint64_t limite,
                                              std::string& erro);

// The most lines a trace of the window keeps when limited (each costs about 130 bytes).
constexpr uint64_t LimiteRastroMaximo = 1000000;

// The save dialog of Gravar Rastro.
DialogoArquivo DialogoGravarRastro();

} // namespace kwarp16
