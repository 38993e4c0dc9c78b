// The size rules shared by the two memory windows: fixed width, and an outer height (frame
// and title bar included) that moves in steps of one grid row above the initial height,
// ignoring small drags.
#pragma once

class QWidget;

namespace kwarp16 {

inline constexpr int AlturaInicialJanela = 394; // the windows' outer height when first shown
inline constexpr int PassoLinhaGrade = 19;      // one grid row with its grid line
inline constexpr int AlturaLinhaGrade = 18;     // one grid row without it
inline constexpr int BordaPainelGrade = 7;      // the grid panel's inner border
inline constexpr int AlturaPainelInferior = 25; // the panel with the fields

// The height a window takes when asked for `pedida` while it is `atual` high: a change of
// less than one row is refused, and the rest is rounded down to a whole number of rows
// above the initial height.
int AjustaAltura(int atual, int pedida);

// How much taller than its client area a top-level window is: its title bar and frame,
// once the window system has framed it, otherwise 0.
int Decoracao(const QWidget& janela);

// The height rules applied to a window's outer height. The window system makes the frame
// known only after the window is shown (and may change it), so the client height follows
// the frame whenever it changes.
class TAlturaJanela {
  public:
    explicit TAlturaJanela(QWidget& janela);

    // The outer height last accepted.
    int Externa() const { return FAltura; }
    // From the window's resize event: true when the new client height stands; otherwise the
    // window has been asked for the adjusted height.
    bool AoRedimensionar(int cliente);
    // From the window's move and show events: picks up a new frame, keeping the outer
    // height; true when the frame changed.
    bool VerificaMoldura();
    // Back to the initial outer height.
    void Reinicia();
    // The window's outer top is now `topo`: the outer height may reach down to the bottom of
    // the screen's available area and no further (a taller window shrinks by whole rows).
    void DefineTopo(int topo);

  private:
    void AplicaLimites();
    // The tallest outer height, in whole rows, that fits below the top.
    int AlturaMaxima() const;

    QWidget& FJanela;
    int FAltura = AlturaInicialJanela;
    int FDecoracao = 0;
    int FDecoracaoAnterior = 0; // the frame before the last change
    int FTopo;                  // the outer top the limit was last worked out for
};

} // namespace kwarp16
