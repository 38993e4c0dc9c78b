// The data memory window: address and byte of every memory address, edited byte by byte.
#pragma once

#include <QWidget>

namespace kwarp16 {

struct Maquina;
class PainelFrontal;
class Dialogos;

class TDadosForm : public QWidget {
    Q_OBJECT
  public:
    TDadosForm(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* parent = nullptr);
    ~TDadosForm() override;

    // The grid's selected row (address + 1; row 0 is the header).
    int LinhaAtual() const;
    // Selects a row (1..65536), scrolling it into view.
    void SelecionaLinha(int linha);
    // Requests a repaint of the grid.
    void RepintaGrade();
    // The data field shows FormataNumero of the byte at the selected address.
    void AtualizaCampoDado();
    // The address label shows "[" + FormataNumero(selected address) + "]:".
    void AtualizaRotulo();

  signals:
    void Ativada();
    // Closed by its own close box: the main window unchecks "Memória - &Dados".
    void Fechada();
    // The window system framed the window (or changed its frame): its outer size changed.
    void Emoldurada();

  protected:
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void moveEvent(QMoveEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

  private:
    struct Impl;
    Impl* FImpl;
};

} // namespace kwarp16
