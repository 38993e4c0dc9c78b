// The program's bitmaps, looked up by name as the components load them: IMGLEDON and
// IMGLEDOFF (the lit and unlit LED, 15 x 15 in colour) and IMGMASK (the LED's disc, 1 bit).
#pragma once

#include <QBitmap>
#include <QPixmap>
#include <QString>

namespace kwarp16 {

// A null pixmap for a name the program does not have.
QPixmap CarregaBitmap(const QString& nome);

// A 1-bit bitmap: the black pixels of the image are the set bits.
QBitmap CarregaMascara(const QString& nome);

} // namespace kwarp16
