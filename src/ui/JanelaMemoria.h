// What the program and data memory windows share: a tool window beside the main window
// with a memory grid over a panel of fields, an entry field and its address label, a fixed
// width and an outer height that moves in whole rows, the moving keys, and the signals the
// main window follows.
#pragma once

#include "ui/TamanhoJanela.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace kwarp16 {

struct Maquina;
class PainelFrontal;
class Dialogos;
class TCampoEdicao;
class TGradeMemoria;
class TModeloMemoria;
class TSinaisPainel;

class TJanelaMemoria : public QWidget {
    Q_OBJECT
  public:
    // The fixed outer width, for placing the window beside the main window.
    int Largura() const;
    // The grid's current row (address + 1; row 0 is the header).
    int LinhaAtual() const;
    // Moves the window's outer top-left corner to `canto`, keeping its bottom on the screen:
    // a window too tall for the room below its new top loses rows.
    void Coloca(const QPoint& canto);

  signals:
    // The window was activated (the Ir Para command selects rows in the window activated last).
    void Ativada();
    // Closed by its own close box: the main window unchecks its Visualizar item.
    void Fechada();
    // The window system framed the window (or changed its frame): its outer size changed.
    void Emoldurada();
    // The user changed memory or the PC here by hand.
    void MaquinaEditada();

  protected:
    // `sinais`: the signals of the panel the window follows; nullptr when the panel has none
    // (the window is then refreshed by whoever drives it).
    TJanelaMemoria(Maquina& m, PainelFrontal& painel, TSinaisPainel* sinais, Dialogos& dialogos,
                   const QString& titulo, QWidget* parent);

    // Builds the grid over the model with its column widths, the address label and the
    // entry field of `larguraCampo` pixels, and sizes the window to fit the grid exactly.
    void ConstroiGrade(TModeloMemoria* modelo, const std::vector<int>& larguras,
                       const QString& rotulo, int larguraCampo);
    // Lays the grid and the bottom panel out for the window's height; the entry field's
    // right edge lines up with the grid's, its label ends 4 pixels before it.
    virtual void Posiciona();
    // Shows "[address]:" before the entry field.
    void MostraRotulo(const QString& texto);
    // The selected address.
    int Endereco() const;
    // The moving keys of the entry field: Up, Down, Page Up, Page Down, Ctrl+Home, Ctrl+End.
    // True when the key was one of them.
    bool TeclaDeMovimento(int tecla, Qt::KeyboardModifiers mods);

    void resizeEvent(QResizeEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    // Activation puts the keyboard in the entry field; a window may do more.
    virtual void AoAtivar();

    Maquina& M;
    PainelFrontal& Painel;
    TSinaisPainel* const Sinais;
    Dialogos& Dlg;
    TGradeMemoria* Grid = nullptr;
    QLabel* LblDado = nullptr;
    TCampoEdicao* EditDado = nullptr;
    TAlturaJanela Altura{*this};

  private:
    int FLargura = 0;
};

} // namespace kwarp16
