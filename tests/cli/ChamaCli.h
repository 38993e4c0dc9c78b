// The runner called in-process, as the command line would call it, and a file read whole.
#pragma once

#include "app/cli/Cli.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace kwarp16::teste {

struct Saida {
    int status;
    std::string out, err;
};

inline Saida Cli(const std::vector<std::string>& args, const std::string& entrada = "") {
    std::istringstream in(entrada);
    std::ostringstream out, err;
    const int st = ExecutaCli(args, in, out, err);
    return {st, out.str(), err.str()};
}

inline std::string LeArquivo(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace kwarp16::teste
