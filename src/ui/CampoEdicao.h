// A one-line edit field whose window handles its keys first, the way the memory windows
// need: each key press is offered as a key going down (code and modifiers) and then as the
// character it types, and either may consume it.
#pragma once

#include <QLineEdit>

#include <functional>

namespace kwarp16 {

class TCampoEdicao final : public QLineEdit {
    Q_OBJECT
  public:
    using TeclaAbaixo = std::function<bool(int tecla, Qt::KeyboardModifiers mods)>;
    using Caractere = std::function<bool(QChar c)>;

    explicit TCampoEdicao(QWidget* parent = nullptr);

    // Each returns true when it consumed the key.
    TeclaAbaixo AoTeclaAbaixo;
    Caractere AoCaractere;

  signals:
    void Entrou();  // got the focus
    void Clicado(); // a click inside it ended
    void Saiu();    // lost the focus

  protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool event(QEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void focusOutEvent(QFocusEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
};

} // namespace kwarp16
