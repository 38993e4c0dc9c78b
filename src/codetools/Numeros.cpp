/*
 * Turns typed text into 32-bit integers and trims or upper-cases text, with no state kept between
 * calls. LeNumero picks the base: decimal text goes straight to LeInteiro, hexadecimal text to
 * LeHexa, which trims it, takes off a minus sign and hands the rest to LeInteiro behind a "$".
 * LeInteiro reports failure as nullopt, the other two as NumeroInvalido.
 */
#include "codetools/Numeros.h"

#include <optional>

namespace kwarp16 {

std::string_view Apara(std::string_view texto) {
    // The cast keeps UTF-8 bytes of 128 and above from being negative, and so trimmed, where char
    // is signed.
    auto controle = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!texto.empty() && controle(texto.front())) texto.remove_prefix(1);
    while (!texto.empty() && controle(texto.back())) texto.remove_suffix(1);
    return texto;
}

std::string Maiusculas(std::string_view texto) {
    std::string s(texto);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

namespace {

int ValorHexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<int32_t> LeInteiro(std::string_view t) {
    if (t.empty()) return std::nullopt;
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    bool negativo = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negativo = t[i] == '-';
        ++i;
    }
    bool hexa = false;
    if (i < t.size() && t[i] == '$') {
        hexa = true;
        ++i;
    } else if (i < t.size() && (t[i] == 'x' || t[i] == 'X')) {
        hexa = true;
        ++i;
    } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        hexa = true;
        i += 2;
    }
    if (i >= t.size()) return std::nullopt;
    if (hexa) {
        uint32_t v = 0;
        for (; i < t.size(); ++i) {
            int d = ValorHexa(t[i]);
            if (d < 0) return std::nullopt;
            if (v > 0x0FFFFFFFu) return std::nullopt; // a ninth significant digit
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        if (negativo) v = 0u - v;
        return static_cast<int32_t>(v);
    }
    uint64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(t[i] - '0');
        // The limit is 2^31 so that "-2147483648" can be read; the same digits without the minus
        // are refused below.
        if (v > 2147483648ull) return std::nullopt;
    }
    if (negativo) return static_cast<int32_t>(0u - static_cast<uint32_t>(v));
    if (v > 2147483647ull) return std::nullopt;
    return static_cast<int32_t>(v);
}

int32_t LeHexa(std::string_view texto) {
    std::string_view t = Apara(texto);
    bool negativo = !t.empty() && t.front() == '-';
    if (negativo) t.remove_prefix(1);
    // Text with its own prefix fails: "0x1F" becomes "$0x1F", and x is no digit.
    std::string comPrefixo = "$";
    comPrefixo.append(t);
    auto v = LeInteiro(comPrefixo);
    if (!v) return NumeroInvalido;
    return negativo ? static_cast<int32_t>(0u - static_cast<uint32_t>(*v)) : *v;
}

int32_t LeNumero(std::string_view texto, bool decimal) {
    int32_t v;
    if (decimal) {
        auto lido = LeInteiro(texto);
        v = lido ? *lido : NumeroInvalido;
    } else {
        v = LeHexa(texto);
    }
    // "-1" becomes 65535 and "-32768" becomes 32768; -32769 and NumeroInvalido stay negative, so
    // out of range.
    if (v >= -32768 && v <= -1) v += 65536;
    return v;
}

} // namespace kwarp16
