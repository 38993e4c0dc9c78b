#include "components/Fileira.h"

namespace kwarp16 {

QString TextoDaFileira(const QString& valor, int casas, int reserva) {
    QString texto = QString(reserva, QLatin1Char(' ')) + valor;
    const qsizetype excesso = texto.size() - casas;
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

} // namespace kwarp16
