// The output display: a borderless black strip of 36 dot-matrix cells showing the bytes
// at 65500..65535.
#pragma once

#include <QWidget>

namespace kwarp16 {

struct Maquina;
class PainelQt;
class TSinaisPainel;

class TDisplayForm : public QWidget {
    Q_OBJECT
  public:
    explicit TDisplayForm(const Maquina& m, QWidget* parent = nullptr);
    // The program's display, following the front panel's refreshes.
    TDisplayForm(const Maquina& m, PainelQt& painel, QWidget* parent = nullptr);
    // A display following the refreshes these signals announce.
    TDisplayForm(const Maquina& m, TSinaisPainel& sinais, QWidget* parent = nullptr);
    ~TDisplayForm() override;

    // Copies the 36 display bytes into the cells (each cell repaints only when it changed).
    void AtualizaDisplay();

  protected:
    void paintEvent(QPaintEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

  private:
    struct Impl;
    Impl* FImpl;
};

} // namespace kwarp16
