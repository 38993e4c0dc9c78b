// kwarp16-cli asm: not written yet; the subcommand is registered so that --help lists it.
#include "app/cli/Cli.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace kwarp16 {

std::function<int(ContextoCli&)> RegistraAsm(CLI::App& app) {
    app.add_subcommand("asm", "(not available yet)");
    return [](ContextoCli& ctx) {
        ctx.Erro << "kwarp16-cli: asm is not available yet\n";
        return StatusUso;
    };
}

} // namespace kwarp16
