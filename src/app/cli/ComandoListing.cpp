// kwarp16-cli listing: not written yet; the subcommand is registered so that --help lists it.
#include "app/cli/Cli.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace kwarp16 {

std::function<int(ContextoCli&)> RegistraListing(CLI::App& app) {
    app.add_subcommand("listing", "(not available yet)");
    return [](ContextoCli& ctx) {
        ctx.Erro << "kwarp16-cli: listing is not available yet\n";
        return StatusUso;
    };
}

} // namespace kwarp16
