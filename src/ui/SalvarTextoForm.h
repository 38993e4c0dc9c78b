// The region dialog of Salvar Texto: the program region and the data region of the listing,
// checked on every attempt to close.
#pragma once

#include "files/SalvaTexto.h"

#include <QDialog>

#include <cstdint>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kwarp16 {

struct Maquina;

class TSalvarTextoForm : public QDialog {
    Q_OBJECT
  public:
    // The fields show and are read in the machine's current base.
    explicit TSalvarTextoForm(const Maquina& m, QWidget* parent = nullptr);

    // Filled from the fields at every close attempt; read them after an Ok.
    int32_t IniP = 0;
    int32_t FimP = 1023;
    int32_t IniD = 65000;
    int32_t FimD = 65535;

    QGroupBox* GrpPrograma = nullptr;
    QLabel* LblInicioP = nullptr;
    QLineEdit* EditInicioP = nullptr;
    QLabel* LblFimP = nullptr;
    QLineEdit* EditFimP = nullptr;
    QGroupBox* GrpDados = nullptr;
    QLabel* LblInicioD = nullptr;
    QLineEdit* EditInicioD = nullptr;
    QLabel* LblFimD = nullptr;
    QLineEdit* EditFimD = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QLabel* LblInfo = nullptr;

    // Every way of closing (Ok, Cancelar, Escape, the title bar) passes here.
    void done(int resultado) override;

  protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void FormShow();
    bool FormCloseQuery();
    void BtnCancelClick();

    const Maquina& FMaquina;
};

// Shows the dialog modally: the regions after Ok, nothing after Cancelar or the close button.
std::optional<RegioesTexto> PerguntaRegioes(TSalvarTextoForm& form);

} // namespace kwarp16
