// The program's dialogs: Qt's input dialog, message boxes and file choosers, with the
// system's captions and answers.
#pragma once

#include "machine/Painel.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>
#include <string>

namespace kwarp16 {

class DialogosQt final : public Dialogos {
  public:
    // The boxes open over dono once it is set (the main window, created after the dialogs).
    void DefineDono(QWidget* dono) { FDono = dono; }

    bool InputQuery(const std::string& titulo, const std::string& pergunta,
                    std::string& texto) override;
    std::string InputBox(const std::string& titulo, const std::string& pergunta,
                         const std::string& inicial) override;
    bool ConfirmaSimNao(const std::string& texto) override;
    Resposta ConfirmaSimNaoCancela(const std::string& texto) override;
    void MostraErro(const std::string& texto) override;
    void MostraInformacao(const std::string& texto) override;
    void MostraAviso(const std::string& texto) override;
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo& d) override;
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo& d) override;

  private:
    std::optional<std::string> EscolheArquivo(const DialogoArquivo& d, bool salvar);

    QPointer<QWidget> FDono;
    // The filter last chosen in each file dialog, by the dialog's title.
    std::map<std::string, QString> FFiltros;
};

// The icons and the type column of the file chooser, from the name alone: Qt's own provider
// reads the start of every file it lists to guess its type, and a file such as /proc/kmsg
// never answers that read. Folders are "Pasta", the program's files are named by what they
// hold, any other file by its extension.
class TIconesPorNome final : public QFileIconProvider {
  public:
    TIconesPorNome();
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

  private:
    QIcon FPasta, FArquivo; // made once, in the thread that owns the dialog
};

// The file chooser. Opening, a name typed without an extension that names no file finds
// the file with the default extension (in either letter case); saving, a folder that does
// not exist is refused with a message instead of ending the dialog. A filter of every file
// shows its pattern as written ("*.*") and lists names without a dot as well.
class TDialogoArquivo final : public QFileDialog {
    Q_OBJECT
  public:
    TDialogoArquivo(QWidget* dono, const DialogoArquivo& d, bool salvar);

    // Selects the filter as the user would, its files listed at once.
    void SelecionaFiltro(const QString& filtro);

  public slots:
    void accept() override;

  private:
    void AplicaFiltro(const QString& filtro);
};

// Qt's own texts (dialog buttons, the file chooser) in Brazilian Portuguese, from the
// translations installed with Qt. False when they are not installed.
bool CarregaTraducoesQt();

// The name filters of a file dialog as Qt reads them, one per pair: the description, whose
// parenthesised pattern Qt filters by (without regard to case), shown as it is when it names
// the pair's pattern; otherwise the pattern replaces it.
QStringList FiltrosQt(const DialogoArquivo& d);

} // namespace kwarp16
