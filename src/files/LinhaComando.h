// The program's command line apart from the batch mode: the file to open at start-up, and
// the help and version requests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kwarp16 {

struct PedidoLinhaComando {
    enum Tipo { Normal, Ajuda, Versao };
    Tipo Pedido = Normal;
    // The file to load once the windows are shown, as Arquivo > Carregar would load it.
    std::optional<std::string> Arquivo;
};

// argumentos without the program's name. "-p" first is the batch mode's, which decides on
// its own: nothing here. "--help" or "--version" first asks for that text. Otherwise the
// first argument is the file to open ("--" first lets a name begin with "-"); any other
// argument beginning with "-" opens nothing, and the names after the first are ignored.
PedidoLinhaComando AnalisaLinhaComando(const std::vector<std::string>& argumentos);

// The text printed for "kwarp16 --help"; the manual page lists the same options.
std::string TextoAjudaPrograma();

} // namespace kwarp16
