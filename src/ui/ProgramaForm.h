// The program memory window: the listing of all 65536 addresses, the breakpoint field and
// the entry field where lines are assembled.
#pragma once

#include <functional>

#include "ui/JanelaMemoria.h"

class QPainter;

namespace kwarp16 {

class PainelQt;
class TModeloPrograma;

class TProgramaForm : public TJanelaMemoria {
    Q_OBJECT
  public:
    // The tooltip of an address (its label and source line), for the address column.
    void DefineDica(std::function<QString(int endereco)> dica);
    // Over the program's front panel, following its signals.
    TProgramaForm(Maquina& m, PainelQt& painel, Dialogos& dialogos, QWidget* parent = nullptr);
    // Over another panel, following `sinais` when given; without them the window is
    // refreshed by whoever drives it.
    TProgramaForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent = nullptr,
                  TSinaisPainel* sinais = nullptr);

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
    // The grid-click handling decided the colour of the main window's "R7: (PC)" caption:
    // lime when the current row shows the address in R7, green otherwise.
    void CorCaptionR7(bool linhaDoPC);
    // A double click made the selected row the PC and zeroed ContAcessos and ContInstrucoes
    // (after calling AtualizaPC): the main window shows the two counters again.
    void ContadoresAlterados();

  protected:
    void Posiciona() override;
    void resizeEvent(QResizeEvent* evento) override;
    void AoAtivar() override;

  private:
    QString Numero(int v) const;
    void GridDrawCell(QPainter& p, const QRect& c, int linha, bool selecionada) const;
    void GridDblClick();
    void GridTopLeftChanged();
    bool EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods);
    bool EditDadoKeyPress(QChar c);
    void EditDadoEsc();
    bool EditBPKeyPress(QChar c);
    void EditBPEsc();
    void EditBPExit();
    void PintaLblBP(int endereco);

    TModeloPrograma* Modelo = nullptr;
    QLabel* LblBP = nullptr;
    TCampoEdicao* EditBP = nullptr;
    bool ChamandoMnemonico = false;
    bool BPPendente = false; // Alt+B came from the main window while this one was inactive
};

} // namespace kwarp16
