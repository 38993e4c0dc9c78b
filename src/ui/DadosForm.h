// The data memory window: address and byte of every memory address, edited byte by byte.
#pragma once

#include <functional>

#include "ui/JanelaMemoria.h"

class QAction;

namespace kwarp16 {

class Depurador;
class PainelQt;
class TModeloDados;

class TDadosForm : public TJanelaMemoria {
    Q_OBJECT
  public:
    // The tooltip of an address (its label and source line), for the address column.
    void DefineDica(std::function<QString(int endereco)> dica);
    // Over the program's front panel, following its signals.
    TDadosForm(Maquina& m, PainelQt& painel, Dialogos& dialogos, QWidget* parent = nullptr);
    // Over another panel, following `sinais` when given; without them the window is
    // refreshed by whoever drives it.
    TDadosForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent = nullptr,
               TSinaisPainel* sinais = nullptr);

    // Selects a row (1..65536), scrolling it into view.
    void SelecionaLinha(int linha);
    // Requests a repaint of the grid.
    void RepintaGrade();
    // The data field shows FormataNumero of the byte at the selected address.
    void AtualizaCampoDado();
    // The address label shows "[" + FormataNumero(selected address) + "]:".
    void AtualizaRotulo();
    // The watchpoints that Vigiar Escrita sets and the rows mark (not owned; none at first).
    void DefineDepurador(Depurador* depurador);
    // Vigiar Escrita on the selected row: a write watchpoint on its byte, set or removed.
    void AlternaVigia();

  protected:
    void showEvent(QShowEvent* evento) override;

  private:
    QString Numero(int v) const;
    void FormShow();
    void GridClick();
    void AtualizaCampo();
    bool EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods);
    void MenuDaLinha(const QPoint& ponto);
    void DesenhaVigia(QPainter& p, const QRect& c, int linha, bool selecionada) const;

    TModeloDados* Modelo = nullptr;
    Depurador* FDepurador = nullptr;
    QAction* AcaoVigiar = nullptr;
};

} // namespace kwarp16
