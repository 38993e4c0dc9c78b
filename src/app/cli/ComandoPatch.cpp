// kwarp16-cli patch: not written yet; the subcommand is registered so that --help lists it.
#include "app/cli/Cli.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace kwarp16 {

std::function<int(ContextoCli&)> RegistraPatch(CLI::App& app) {
    app.add_subcommand("patch", "(not available yet)");
    return [](ContextoCli& ctx) {
        ctx.Erro << "kwarp16-cli: patch is not available yet\n";
        return StatusUso;
    };
}

} // namespace kwarp16
