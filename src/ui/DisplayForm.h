// The output display: a borderless black strip of 36 dot-matrix cells showing the bytes
// at 65500..65535.
#pragma once

#include <QWidget>

namespace kwarp16 {

struct Maquina;

class TDisplayForm : public QWidget {
    Q_OBJECT
public:
    explicit TDisplayForm(const Maquina& m, QWidget* parent = nullptr);
    ~TDisplayForm() override;

    // Copies the 36 display bytes into the cells (each cell repaints only when it changed).
    void AtualizaDisplay();

private:
    struct Impl;
    Impl* FImpl;
};

} // namespace kwarp16
