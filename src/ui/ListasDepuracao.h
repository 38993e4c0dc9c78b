// Three lists of the debugger: the breakpoints ("Breakpoints", the machine's own BP among
// them), the calls still live ("Pilha de Chamadas") and the warnings of the runs ("Avisos"),
// each address with its label and source line when the program came from a source. A double
// click goes to the address.
#pragma once

#include "codetools/Avisos.h"
#include "machine/Depuracao.h"

#include <QDialog>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace kwarp16 {

struct Maquina;

// How an address is shown in the lists: its number, then what the source says of it.
using DescreveEndereco = std::function<QString(uint16_t)>;

class TPontosForm final : public QDialog {
    Q_OBJECT
  public:
    TPontosForm(Depurador& depurador, Maquina& m, DescreveEndereco descreve, QWidget* parent = nullptr);
    void Preenche();

  signals:
    // A breakpoint was removed (the machine's own included).
    void Mudaram();
    // A row was double-clicked: go to that address.
    void Vai(uint16_t endereco);

  private:
    void Remove();
    void RemoveTodos();
    void AtualizaBotoes();

    Depurador& FDepurador;
    Maquina& FMaquina;
    DescreveEndereco FDescreve;
    QListWidget* Lista = nullptr;
    QPushButton* BtnRemover = nullptr;
    QPushButton* BtnRemoverTodos = nullptr;
};

class TChamadasForm final : public QWidget {
    Q_OBJECT
  public:
    TChamadasForm(const Depurador& depurador, const Maquina& m, DescreveEndereco descreve,
                  QWidget* parent = nullptr);
    // The calls as they are now, the innermost first; completo: the calls were followed since
    // the program was loaded (otherwise older ones may be missing, and the window says so).
    void Preenche(bool completo);

  signals:
    void Vai(uint16_t endereco);

  private:
    const Depurador& FDepurador;
    const Maquina& FMaquina;
    DescreveEndereco FDescreve;
    QListWidget* Lista = nullptr;
    QLabel* Nota = nullptr;
};

// What the runs since the program was loaded did that a teacher would warn about, in the
// order it happened, each with the instruction's address and line.
class TAvisosForm final : public QWidget {
    Q_OBJECT
  public:
    explicit TAvisosForm(DescreveEndereco descreve, QWidget* parent = nullptr);
    // ligados: whether the runs are watched for warnings (Executar > Avisos).
    void Preenche(const std::vector<AvisoExecucao>& avisos, bool ligados);

  signals:
    void Vai(uint16_t endereco);

  private:
    DescreveEndereco FDescreve;
    QListWidget* Lista = nullptr;
    QLabel* Nota = nullptr;
};

} // namespace kwarp16
