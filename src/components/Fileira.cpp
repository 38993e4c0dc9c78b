/*
 * Turns a text value into positioned character cells. SetValue stores the text, has it drawn and
 * then announces the change. Painting, as in TDotsLcd, asks Celulas for the row, which is padded
 * or cut first and then placed by its resulting length.
 */
#include "components/Fileira.h"

#include "components/Acessivel.h"

namespace kwarp16 {

QString TextoDaFileira(const QString& valor, int casas, int reserva) {
    QString texto = QString(reserva, QLatin1Char(' ')) + valor;
    const qsizetype excesso = texto.size() - casas;
    // With 5 places and a reserve of 127, "1F0A" makes 131 characters; dropping the first 126
    // leaves " 1F0A".
    if (excesso > 0) texto.remove(0, excesso);
    return texto;
}

int InicioDaFileira(TAlinhamento alinhamento, int larguraControle, int larguraFileira) {
    switch (alinhamento) {
    case TAlinhamento::Esquerda: return 0;
    case TAlinhamento::Direita: return larguraControle - larguraFileira;
    case TAlinhamento::Centro: return (larguraControle - larguraFileira) / 2; // toward zero
    }
    return 0;
}

TFileiraCelulas::TFileiraCelulas(const Forma& forma, QWidget* dono)
    : TControleGrafico(dono), FForma(forma) {
    DefineOpaco(true);
}

void TFileiraCelulas::SetValue(const QString& valor) {
    if (valor == FValue) return;
    const QString anterior = FValue;
    FValue = valor;
    // repaint() paints before it returns, so FValue must already hold the new text here.
    if (FForma.DesenhaJa)
        repaint();
    else
        update();
    if (FForma.AvisoAparado)
        AvisaValorAlterado(this, anterior.trimmed(), valor.trimmed());
    else
        AvisaValorAlterado(this, anterior, valor);
}

std::vector<TFileiraCelulas::Celula> TFileiraCelulas::Celulas() const {
    const QString texto = TextoDaFileira(FValue, FPlaces, FForma.Reserva);
    const int passo = FForma.LarguraCelula + FSpacing;
    const int n = static_cast<int>(texto.size());
    // OffsetX counts on both sides: 16 cells of pitch 21 with offset 2 are 340 wide.
    const int x0 = InicioDaFileira(FAlignment, width(), n * passo + 2 * FOffsetX);
    std::vector<Celula> celulas;
    celulas.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        celulas.push_back({texto[k], x0 + k * passo});
    return celulas;
}

} // namespace kwarp16
