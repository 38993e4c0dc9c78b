// The processor state lies below the debugger: the lowest header of the machine layer does
// not bring the debugger's in. Built beside the machine's tests and linked into nothing, this
// file stops building if it does (its own Depurador would then be defined twice).
#include "machine/nucleo/Estado.h"

namespace kwarp16 {
class Depurador {
  public:
    int Marca = 0;
};
static_assert(sizeof(Depurador) == sizeof(int));
} // namespace kwarp16
