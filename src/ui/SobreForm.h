// The about box: the program's name, version and credits, without a title bar.
#pragma once

#include <QDialog>

namespace kwarp16 {

class TSobreForm : public QDialog {
    Q_OBJECT
  public:
    explicit TSobreForm(QWidget* parent = nullptr);

  public slots:
    void BtnOkClick();

  protected:
    void showEvent(QShowEvent* evento) override;
};

} // namespace kwarp16
