#include "ui/TamanhoJanela.h"

#include <cstdlib>

namespace kwarp16 {

int AjustaAltura(int atual, int pedida) {
    int h = std::abs(pedida - atual) < AlturaLinhaGrade ? atual : pedida;
    // Integer division truncates towards zero, so a height below the initial one comes back
    // to it.
    return (h - AlturaInicialJanela) / PassoLinhaGrade * PassoLinhaGrade + AlturaInicialJanela;
}

} // namespace kwarp16
