// Base of the indicator widgets: a control without a window of its own look that draws on
// its parent's background. An opaque control fills itself with Color before drawing; a
// transparent one lets the parent show wherever it draws nothing.
#pragma once

#include <QColor>
#include <QWidget>

namespace kwarp16 {

class TControleGrafico : public QWidget {
    Q_OBJECT

  public:
    // Where a row of character cells sits horizontally.
    enum class TAlinhamento { Esquerda = 0, Direita = 1, Centro = 2 };
    Q_ENUM(TAlinhamento)

    explicit TControleGrafico(QWidget* dono = nullptr);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& cor) { Altera(FColor, cor); }
    bool Transparent() const { return !FOpaco; }
    void SetTransparent(bool transparente);
    // Whether anyone listens to DuploClique: the control then has a command behind it.
    bool TemDuploClique() const;

  signals:
    void DuploClique();

  protected:
    void DefineOpaco(bool opaco);
    // Stores the value and asks for a repaint, only when it changes.
    template <typename T> void Altera(T& campo, const T& valor) {
        if (campo != valor) {
            campo = valor;
            update();
        }
    }
    void PintaFundo(class QPainter& p) const;
    void mouseDoubleClickEvent(QMouseEvent* evento) override;

  private:
    QColor FColor{Qt::black};
    bool FOpaco = false;
};

using TAlinhamento = TControleGrafico::TAlinhamento;

} // namespace kwarp16
