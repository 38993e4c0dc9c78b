// "Fonte": the source in the program. A plain-text editor with line numbers and the source
// language's colours; its errors marked on their lines (a mark in the margin, the message in a
// tooltip and in the status line); the line of the instruction at the PC highlighted, or said
// to be overwritten when the program changed its bytes; find, save with the safe-save rules,
// and "Montar e carregar" (F5), which assembles through Montar Programa so that the list of
// errors, the file watch and Remontar see the same source.
#pragma once

#include "codetools/MapaFonte.h"
#include "codetools/MontadorFonte.h"

#include <QPlainTextEdit>
#include <QSyntaxHighlighter>
#include <QWidget>

#include <map>
#include <string>

class QFileSystemWatcher;
class QLabel;
class QLineEdit;

namespace kwarp16 {

struct Maquina;
class Dialogos;
class TMontagemPrograma;

// The source language's colours: mnemonics, registers, labels, directives, numbers,
// characters and strings, comments.
class TRealceFonte : public QSyntaxHighlighter {
  public:
    explicit TRealceFonte(QTextDocument* documento);

  protected:
    void highlightBlock(const QString& texto) override;
};

// The editor with its margin of line numbers and marks.
class TEditorFonte : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit TEditorFonte(QWidget* parent = nullptr);

    // The errors by line (1-based), the message each shows.
    void DefineErros(std::map<int, std::string> erros);
    const std::map<int, std::string>& Erros() const { return FErros; }
    // The line of the instruction at the PC (1-based), 0 for none.
    void DefineLinhaAtual(int linha);
    int LinhaAtual() const { return FLinhaAtual; }
    // The tooltip of a line's margin: its error, if any.
    QString DicaDaLinha(int linha) const;
    int LarguraMargem() const;
    void PintaMargem(QPaintEvent* evento);

  signals:
    // The window's own keys, which win over the menu's while the text has the focus.
    void PedeMontagem(); // F5
    void PedeSalvar();   // Ctrl+S
    void PedeBusca();    // Ctrl+F

  protected:
    void resizeEvent(QResizeEvent* evento) override;
    bool event(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void Realca();
    QWidget* FMargem;
    std::map<int, std::string> FErros;
    int FLinhaAtual = 0;
};

class TFonteForm : public QWidget {
    Q_OBJECT
  public:
    TFonteForm(Maquina& m, Dialogos& dialogos, TMontagemPrograma& montagem, QWidget* parent = nullptr);

    // Opens a source in the editor; false (with the error shown) when it cannot be read.
    bool Abre(const std::string& caminho);
    // An empty source, not yet in a file.
    void Nova();
    // Saves to its file, or asks for one first; false when nothing was saved.
    bool Salva();
    // Saves, then assembles and loads the source as Montar Programa does, marking its errors.
    void MontaECarrega();
    // Marks the line of the instruction at the PC, from the last assembly's map.
    void MostraPC();

    const std::string& Arquivo() const { return FArquivo; }
    TEditorFonte* Editor() const { return FEditor; }
    QString Situacao() const;

  protected:
    void closeEvent(QCloseEvent* evento) override;

  private:
    // A text in the editor, as read from caminho (empty: not yet in a file), nothing marked.
    void Mostra(const std::string& caminho, const std::string& texto);
    void AtualizaTitulo();
    void MarcaErros(const MontagemFonte& m);
    void ArquivoMudou();
    void Observa();
    void Procura(bool paraTras);

    Maquina& FMaquina;
    Dialogos& FDialogos;
    TMontagemPrograma& FMontagem;
    TEditorFonte* FEditor;
    QLineEdit* FBusca;
    QLabel* FSituacao;
    QFileSystemWatcher* FObservador;
    std::string FArquivo;
    std::string FTextoNoDisco; // what the file held when last read or written here
    MontagemFonte FMontada;    // the last assembly loaded from this window
    MapaFonte FMapa;
    bool FTemMapa = false;
};

} // namespace kwarp16
