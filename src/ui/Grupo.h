// A group box whose etched frame runs through the middle of its caption, the caption
// painted over it at the left: the look the windows' fixed layouts are drawn for.
#pragma once

#include <QGroupBox>

namespace kwarp16 {

class TGrupo final : public QGroupBox {
    Q_OBJECT
  public:
    TGrupo(const QString& titulo, QWidget* parent);

    // The y of the frame's top line: half the caption's height.
    int TopoMoldura() const;

  protected:
    void paintEvent(QPaintEvent* evento) override;
};

} // namespace kwarp16
