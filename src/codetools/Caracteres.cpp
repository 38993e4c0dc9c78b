#include "codetools/Caracteres.h"

#include "codetools/Utf8.h"

#include <algorithm>

namespace kwarp16 {

std::vector<std::string_view> Caracteres(std::string_view texto) {
    std::vector<std::string_view> c;
    const size_t n = texto.size();
    for (size_t i = 0; i < n;) {
        char32_t codigo;
        const size_t tamanho = std::max<size_t>(SequenciaUtf8(texto, i, codigo), 1);
        c.push_back(texto.substr(i, tamanho));
        i += tamanho;
    }
    return c;
}

std::string TextoVisivelUtf8(std::string_view texto) {
    static constexpr char Digitos[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(texto.size());
    auto hexa = [&](unsigned char b) {
        s += "\\x";
        s += Digitos[b >> 4];
        s += Digitos[b & 15];
    };
    for (const std::string_view c : Caracteres(texto)) {
        const auto b = static_cast<unsigned char>(c[0]);
        const bool c1 = c.size() == 2 && b == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0;
        if (c == "\n")
            s += "\\n";
        else if (c == "\r")
            s += "\\r";
        else if (c == "\t")
            s += "\\t";
        else if ((c.size() == 1 && (b < 0x20 || b >= 0x7F)) || c1)
            for (const char x : c)
                hexa(static_cast<unsigned char>(x));
        else
            s += c;
    }
    return s;
}

} // namespace kwarp16
