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
#include <optional>
#include <set>
#include <string>

class QFileSystemWatcher;
class QLabel;
class QLineEdit;

namespace kwarp16 {

struct Maquina;
class Depurador;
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
    // The lines with a breakpoint (1-based), marked in the margin.
    void DefinePontos(std::set<int> linhas);
    const std::set<int>& Pontos() const { return FPontos; }
    // The tooltip of a line's margin: its error, if any.
    QString DicaDaLinha(int linha) const;
    // A click in the margin at y (in the margin's coordinates).
    void ClicaMargem(int y);
    int LarguraMargem() const;
    void PintaMargem(QPaintEvent* evento);

  signals:
    // The window's own keys, which win over the menu's while the text has the focus.
    void PedeMontagem(); // F5
    void PedeSalvar();   // Ctrl+S
    void PedeBusca();    // Ctrl+F
    // A click in the margin beside a line.
    void CliqueMargem(int linha);

  protected:
    void resizeEvent(QResizeEvent* evento) override;
    bool event(QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

  private:
    void Realca();
    QWidget* FMargem;
    std::map<int, std::string> FErros;
    std::set<int> FPontos;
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
    // Takes the assembly Montar Programa loaded last as this window's, when it was made from
    // the text this window shows.
    void AdotaMontagem();
    // The breakpoints: those of d (not owned), marked on their lines.
    void DefineDepurador(Depurador* d) { FDepurador = d; }
    // The address where a line's breakpoint goes: the first instruction the line assembled,
    // or, for a line without one, the next line's; nothing without an assembly or past the
    // last instruction.
    std::optional<uint16_t> EnderecoDaLinha(int linha) const;
    // The line (1-based) of the text cursor.
    int LinhaDoCursor() const;
    // Sets or clears the breakpoint of a line; false, said in the window, when it has no
    // address.
    bool AlternaPonto(int linha);
    // The margin's marks from the Depurador's breakpoints.
    void AtualizaPontos();
    // The cursor on the line of an address (scrolled into view); false when no line of the
    // assembly made it.
    bool MostraEndereco(uint16_t endereco);
    // The cursor at a line and column (1-based), scrolled into view.
    void MostraLinha(int linha, int coluna);
    // The last assembly's map while the window has one.
    const MapaFonte* Mapa() const { return FTemMapa ? &FMapa : nullptr; }

    const std::string& Arquivo() const { return FArquivo; }
    TEditorFonte* Editor() const { return FEditor; }
    QString Situacao() const;

  signals:
    // A breakpoint was set or cleared here.
    void PontosMudaram();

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
    Depurador* FDepurador = nullptr;
};

} // namespace kwarp16
