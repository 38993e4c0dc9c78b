// The Watchpoints dialog: the watchpoints of a Depurador, each as its range and kind in the
// current base; the selected ones or all of them removed, and a range of a kind added.
#pragma once

#include "machine/Depuracao.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kwarp16 {

struct Maquina;

// "1024" or "1024..1031", then the kind: "leitura (r)", "escrita (w)" or "mudança (c)".
QString TextoVigia(const Vigia& v, bool decimal);

class TVigiasForm final : public QDialog {
    Q_OBJECT
  public:
    TVigiasForm(Depurador& depurador, const Maquina& m, QWidget* parent = nullptr);

    // The list shows the watchpoints as they are now.
    void Preenche();

  signals:
    // A watchpoint was added or removed.
    void Mudaram();

  private:
    void Remove();
    void RemoveTodos();
    void Adiciona();
    void AtualizaBotoes();

    Depurador& FDepurador;
    const Maquina& FMaquina;
    QListWidget* Lista = nullptr;
    QPushButton* BtnRemover = nullptr;
    QPushButton* BtnRemoverTodos = nullptr;
    QLineEdit* EditInicio = nullptr;
    QLineEdit* EditFim = nullptr;
    QComboBox* CbTipo = nullptr;
    QPushButton* BtnAdicionar = nullptr;
    QLabel* LblErro = nullptr;
};

} // namespace kwarp16
