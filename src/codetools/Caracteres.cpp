#include "codetools/Caracteres.h"

namespace kwarp16 {

std::vector<std::string_view> Caracteres(std::string_view texto) {
    std::vector<std::string_view> c;
    const size_t n = texto.size();
    for (size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(texto[i]);
        const size_t extra = (b & 0xE0) == 0xC0   ? 1
                             : (b & 0xF0) == 0xE0 ? 2
                             : (b & 0xF8) == 0xF0 ? 3
                                                  : 0;
        bool valido = extra > 0 && i + extra < n;
        for (size_t k = 1; valido && k <= extra; ++k)
            valido = (static_cast<unsigned char>(texto[i + k]) & 0xC0) == 0x80;
        const size_t tamanho = valido ? extra + 1 : 1;
        c.push_back(texto.substr(i, tamanho));
        i += tamanho;
    }
    return c;
}

} // namespace kwarp16
