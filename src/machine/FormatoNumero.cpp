#include "machine/FormatoNumero.h"

namespace kwarp16 {

std::string FormataNumero(int32_t valor, bool decimal) {
    if (decimal) return std::to_string(valor);
    static constexpr char Digitos[] = "0123456789ABCDEF";
    auto u = static_cast<uint32_t>(valor);
    char buf[8];
    int n = 0;
    do {
        buf[n++] = Digitos[u & 15];
        u >>= 4;
    } while (u != 0);
    std::string s;
    s.reserve(n);
    while (n > 0) s.push_back(buf[--n]);
    return s;
}

} // namespace kwarp16
