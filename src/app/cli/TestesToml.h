// The test file of `kwarp16-cli test` (TOML): its cases, read and checked key by key.
#pragma once

#include "app/cli/Avaliacao.h"

#include <string>
#include <string_view>

namespace kwarp16 {

// Reads a test file; false with "FILE:LINE:COLUMN: erro: message" for a file that cannot be
// read, is no TOML, or says something this reader does not know.
bool LeArquivoTestes(const std::string& caminho, ArquivoTestes& t, std::string& erro);

// The same from a text. Data files (file = "...") are read beside caminho when arquivos is
// true, and refused otherwise.
bool LeTextoTestes(std::string_view texto, const std::string& caminho, bool arquivos,
                   ArquivoTestes& t, std::string& erro);

} // namespace kwarp16
