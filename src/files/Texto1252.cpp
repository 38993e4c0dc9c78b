#include "files/Texto1252.h"

#include "codetools/Windows1252.h"

namespace kwarp16 {

std::string ParaWindows1252(std::string_view utf8) {
    std::string s;
    s.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
        s += static_cast<char>(CaractereMaquina(utf8, i));
    return s;
}

std::string LinhaArquivoTexto(std::string_view utf8) {
    std::string s = ParaWindows1252(utf8);
    s += "\r\n";
    return s;
}

} // namespace kwarp16
