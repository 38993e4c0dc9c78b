// The number reader and writer: whatever text is typed, a value it accepts is written back
// and read again as the same value, in both bases; the integer reader of the command line
// agrees with its own decimal writing.
#include "codetools/Numeros.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace kwarp16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    for (const bool decimal : {true, false}) {
        const int32_t v = LeNumero(texto, decimal);
        if (v < 0 || v > 65535) continue; // invalid: nothing to hold it against
        if (LeNumero(FormataNumero(v, decimal), decimal) != v) std::abort();
        if (LeNumero(FormataNumero(v, !decimal), !decimal) != v) std::abort();
    }
    if (const auto i = LeInteiro(texto)) {
        if (LeInteiro(std::to_string(*i)) != *i) std::abort();
    }
    // Every 16-bit value, taken from the input's first bytes, survives its own writing.
    if (tamanho >= 2) {
        const int32_t v = dados[0] << 8 | dados[1];
        for (const bool decimal : {true, false})
            if (LeNumero(FormataNumero(v, decimal), decimal) != v) std::abort();
    }
    return 0;
}
