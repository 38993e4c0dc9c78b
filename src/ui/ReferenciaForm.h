// "Conjunto de Instruções": the instruction set reference in a window of its own. A search
// field filters the list (instructions by mnemonic or description, then the pages on modes,
// conditions, memory, devices, source language and compatibility); the selected item's text
// shows beside it, as kwarp16-cli isa prints it.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

namespace kwarp16 {

class TReferenciaForm : public QWidget {
    Q_OBJECT
  public:
    explicit TReferenciaForm(QWidget* parent = nullptr);

    // Shows the entry of a mnemonic (any letter case), clearing the search; false when the
    // reference has no such instruction (the window then shows what it showed).
    bool MostraInstrucao(const QString& mnemonico);
    // The text shown, for the tests.
    QString TextoMostrado() const;

  private:
    void Filtra(const QString& busca);
    void MostraItem();
    QLineEdit* FBusca;
    QListWidget* FLista;
    QTextBrowser* FTexto;
};

} // namespace kwarp16
