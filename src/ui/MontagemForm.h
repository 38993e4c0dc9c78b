// The list of a source's errors: one row each, and the line an error points at, with a mark
// under its column, shown on double-click or Enter.
#pragma once

#include "codetools/MontadorFonte.h"

#include <QDialog>

#include <string>
#include <string_view>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace kwarp16 {

// The line of the error and, below it, "^" under its column (tabs kept, so that the mark
// lines up in a fixed-width font).
std::string TrechoDoErro(std::string_view fonte, const ErroFonte& erro);

class TMontagemForm : public QDialog {
    Q_OBJECT
  public:
    explicit TMontagemForm(QWidget* parent = nullptr);

    // Fills the list with the errors of the source found in arquivo.
    void MostraErros(const std::string& arquivo, const std::string& fonte,
                     const MontagemFonte& montagem);

    // Opened where it covers none of the program's windows, at a modest size.
    void setVisible(bool visivel) override;

  public slots:
    void ListaErrosActivated(QListWidgetItem* item);

  signals:
    // An error of the list was chosen (Enter or double click): its line and column.
    void ErroEscolhido(int linha, int coluna);

  protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

  private:
    void Posiciona();

    QLabel* LblArquivo = nullptr;
    QListWidget* ListaErros = nullptr;
    QLabel* LblLinha = nullptr;
    std::string FFonte;
    std::vector<ErroFonte> FErros;
};

} // namespace kwarp16
