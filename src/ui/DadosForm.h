// The data memory window: address and byte of every memory address, edited byte by byte.
#pragma once

#include "ui/JanelaMemoria.h"

namespace kwarp16 {

class TModeloDados;

class TDadosForm : public TJanelaMemoria {
    Q_OBJECT
  public:
    TDadosForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent = nullptr);

    // Selects a row (1..65536), scrolling it into view.
    void SelecionaLinha(int linha);
    // Requests a repaint of the grid.
    void RepintaGrade();
    // The data field shows FormataNumero of the byte at the selected address.
    void AtualizaCampoDado();
    // The address label shows "[" + FormataNumero(selected address) + "]:".
    void AtualizaRotulo();

  protected:
    void showEvent(QShowEvent* evento) override;

  private:
    QString Numero(int v) const;
    void FormShow();
    void GridClick();
    void AtualizaCampo();
    bool EditDadoKeyDown(int tecla, Qt::KeyboardModifiers mods);

    TModeloDados* Modelo = nullptr;
};

} // namespace kwarp16
