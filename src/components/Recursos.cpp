#include "components/Recursos.h"

#include <QImage>

namespace kwarp16 {
namespace {

// clang-format off

// Green disc with a dark rim, a pale highlight at upper left, bright green at the bottom.
const char* const ImgLedOn[] = {
    "15 15 12 1",
    ". c #000000",
    "r c #404040",
    "o c #606040",
    "k c #004000",
    "d c #006000",
    "g c #008000",
    "m c #00A000",
    "n c #00C000",
    "L c #00FF00",
    "v c #808000",
    "h c #A0FF80",
    "y c #FFFF80",
    ".....orrro.....",
    "...o..ddd..o...",
    "..o.dgggggd.o..",
    ".o.dgggggggd.o.",
    "..dggyygggggd..",
    "o.gmgyygmgmgg.o",
    ".dmmmmmmmmmmmd.",
    ".dmnmnmnnnmnmd.",
    ".dnnnnnnnnnnnd.",
    "..nnnnnnnnnhn..",
    "..dnnnnnnnhnd..",
    ".o.dnLnLnhLd.o.",
    "..o.dnLLLnd.o..",
    "...o..ddd..o...",
    ".....or.ro.....",
};

// Black inside the rim, with dark green and olive traces.
const char* const ImgLedOff[] = {
    "15 15 12 1",
    ". c #000000",
    "r c #404040",
    "o c #606040",
    "k c #004000",
    "d c #006000",
    "g c #008000",
    "m c #00A000",
    "n c #00C000",
    "L c #00FF00",
    "v c #808000",
    "h c #A0FF80",
    "y c #FFFF80",
    ".....orrro.....",
    "...o.......o...",
    "..o.........o..",
    ".o...........o.",
    ".....vv........",
    "o....vv.......o",
    "...............",
    "...............",
    "...............",
    "...k.k.k.k.g...",
    "...kkkkkkkgk...",
    ".o..kgkgkgg..o.",
    "..o..kgggk..o..",
    "...o.......o...",
    ".....or.ro.....",
};

// Black is the LED's disc; white is outside it, where the background stays.
const char* const ImgMask[] = {
    "15 15 2 1",
    "# c #000000",
    ". c #FFFFFF",
    ".....#####.....",
    "...#########...",
    "..###########..",
    ".#############.",
    ".#############.",
    "###############",
    "###############",
    "###############",
    "###############",
    "###############",
    ".#############.",
    ".#############.",
    "..###########..",
    "...#########...",
    ".....#####.....",
};

// clang-format on

struct TRecurso {
    const char* Nome;
    const char* const* Xpm;
};

const TRecurso Recursos[] = {
    {"IMGLEDON", ImgLedOn},
    {"IMGLEDOFF", ImgLedOff},
    {"IMGMASK", ImgMask},
};

} // namespace

QPixmap CarregaBitmap(const QString& nome) {
    for (const auto& r : Recursos)
        if (nome == QLatin1String(r.Nome)) return QPixmap(r.Xpm);
    return {};
}

QBitmap CarregaMascara(const QString& nome) {
    for (const auto& r : Recursos)
        if (nome == QLatin1String(r.Nome))
            return QBitmap::fromImage(QImage(r.Xpm), Qt::ThresholdDither);
    return {};
}

} // namespace kwarp16
