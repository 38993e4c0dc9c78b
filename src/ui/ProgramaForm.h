// The program memory window: the listing of all 65536 addresses, the breakpoint field and
// the entry field where lines are assembled.
//
// The public part below is what the main window uses; the window's own behaviour lives
// behind it.
#pragma once

#include <QWidget>

namespace kwarp16 {

struct Maquina;
class PainelFrontal;
class Dialogos;

class TProgramaForm : public QWidget {
    Q_OBJECT
  public:
    TProgramaForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent = nullptr);
    ~TProgramaForm() override;

    // The fixed outer width, for placing the window left of the main window.
    int Largura() const;
    // The grid's current row (address + 1; row 0 is the header).
    int LinhaAtual() const;
    // Selects a row (1..65536), scrolling it into view, and runs the grid-click handling.
    void SelecionaLinha(int linha);
    // The relative-mnemonics pass over the visible rows.
    void AtualizaMnemonicos();
    // The grid-click handling for the current row: label, entry field, R7 caption colour.
    void GridClick();
    // Requests a repaint of the grid.
    void RepintaGrade();
    // The breakpoint field shows FormataNumero(Breakpoint) in the current base.
    void AtualizaCampoBreakpoint();
    // Keyboard focus to the entry field, activating the window when it is shown.
    void FocaCampoDado();
    // Alt+B forwarded from the main window: focus to the breakpoint field (nothing while
    // the window is hidden).
    void AtalhoBreakpoint();

  signals:
    // The window was activated (the Ir Para command selects rows in the window activated last).
    void Ativada();
    // Closed by its own close box: the main window unchecks "Memória - &Programa".
    void Fechada();
    // The grid-click handling decided the colour of the main window's "R7: (PC)" caption:
    // lime when the current row shows the address in R7, green otherwise.
    void CorCaptionR7(bool linhaDoPC);
    // A double click made the selected row the PC and zeroed ContAcessos and ContInstrucoes
    // (after calling AtualizaPC): the main window shows the two counters again.
    void ContadoresAlterados();
    // The window system framed the window (or changed its frame): its outer size changed.
    void Emoldurada();

  protected:
    void resizeEvent(QResizeEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    struct Impl;
    Impl* FImpl;
};

} // namespace kwarp16
