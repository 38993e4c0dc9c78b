/*
 * Turns the argument list into a start-up request and supplies the help text. The first argument
 * alone chooses the case, and the second is looked at only after "--".
 */
#include "files/LinhaComando.h"

#include "Versao.h"

namespace kwarp16 {

PedidoLinhaComando AnalisaLinhaComando(const std::vector<std::string>& argumentos) {
    PedidoLinhaComando pedido;
    // A leading "-p" gives the same default request as an empty list, so this parse never competes
    // with the batch mode.
    if (argumentos.empty() || argumentos[0] == "-p") return pedido;
    const std::string& primeiro = argumentos[0];
    if (primeiro == "--help") {
        pedido.Pedido = PedidoLinhaComando::Ajuda;
    } else if (primeiro == "--version") {
        pedido.Pedido = PedidoLinhaComando::Versao;
    } else if (primeiro == "--") {
        // With "--" last or followed by an empty text, no file is set; "-- -a.mem" sets "-a.mem".
        if (argumentos.size() > 1 && !argumentos[1].empty()) pedido.Arquivo = argumentos[1];
    } else if (!primeiro.empty() && primeiro[0] != '-') {
        // The empty test matters: without it an empty argument would pass as a file name.
        pedido.Arquivo = primeiro;
    }
    return pedido;
}

std::string TextoAjudaPrograma() {
    return std::string("kwarp16 ") + VersaoKwarp16 +
           ": simulator of the Kwarp 16i teaching processor.\n"
           "Usage: kwarp16 [FILE]\n"
           "       kwarp16 -p SOURCE START END DEST\n"
           "\n"
           "FILE                  memory image (.mem) loaded at start-up, as Arquivo > Carregar\n"
           "                      loads it; with several files, the first\n"
           "-p SOURCE START END DEST\n"
           "                      batch mode: copies bytes START..END of SOURCE to DEST in every\n"
           "                      other *.mem image of the current folder, logging to LogP.txt,\n"
           "                      and ends\n"
           "--                    the next argument is FILE, even when it begins with -\n"
           "--help                print this text and exit\n"
           "--version             print the version and exit\n";
}

} // namespace kwarp16
