#include "ui/DialogosQt.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QInputDialog>
#include <QMessageBox>

namespace kwarp16 {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Lines ended by CR LF read as plain line breaks in a box.
QString TextoCaixa(const std::string& texto) {
    QString t = Q(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

QString TituloPrograma() {
    return QApplication::applicationName();
}

QMessageBox::StandardButton Caixa(QWidget* dono, QMessageBox::Icon icone, const std::string& texto,
                                  QMessageBox::StandardButtons botoes,
                                  QMessageBox::StandardButton padrao) {
    QMessageBox caixa(icone, TituloPrograma(), TextoCaixa(texto), botoes, dono);
    caixa.setDefaultButton(padrao);
    return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

} // namespace

TDialogoArquivo::TDialogoArquivo(QWidget* dono, const DialogoArquivo& d, bool salvar)
    : QFileDialog(dono, Q(d.Titulo)) {
    // Qt's own chooser on every desktop, so that the rules below always hold.
    setOption(QFileDialog::DontUseNativeDialog);
    setNameFilters(FiltrosQt(d));
    setDefaultSuffix(Q(d.ExtensaoPadrao));
    setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open: the file must exist. Save: the folder must exist; replacing a file is asked.
    setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!d.NomeInicial.empty()) selectFile(Q(d.NomeInicial));
}

void TDialogoArquivo::accept() {
    const QStringList escolhidos = selectedFiles();
    if (escolhidos.isEmpty()) return QFileDialog::accept();
    const QFileInfo info(escolhidos.constFirst());
    if (acceptMode() == AcceptOpen) {
        if (!info.exists() && info.suffix().isEmpty() && !defaultSuffix().isEmpty()) {
            for (const QString& extensao : {defaultSuffix().toLower(), defaultSuffix().toUpper()}) {
                const QFileInfo com(info.filePath() + QLatin1Char('.') + extensao);
                if (com.isFile()) {
                    selectFile(com.absoluteFilePath());
                    break;
                }
            }
        }
    } else if (!info.absoluteDir().exists()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("A pasta %1 não existe.")
                                 .arg(QDir::toNativeSeparators(info.absolutePath())));
        return;
    }
    QFileDialog::accept();
}

bool CarregaTraducoesQt() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto* traducao = new QTranslator(qApp);
    if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducao;
        return false;
    }
    QCoreApplication::installTranslator(traducao);
    return true;
}

std::optional<std::string> DialogosQt::EscolheArquivo(const DialogoArquivo& d, bool salvar) {
    TDialogoArquivo dialogo(FDono, d, salvar);
    const auto filtro = FFiltros.find(d.Titulo);
    if (filtro != FFiltros.end()) dialogo.selectNameFilter(filtro->second);
    const bool aceito = dialogo.exec() == QDialog::Accepted;
    FFiltros[d.Titulo] = dialogo.selectedNameFilter();
    if (!aceito || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().constFirst().toStdString();
}

QStringList FiltrosQt(const DialogoArquivo& d) {
    QStringList filtros;
    for (const FiltroArquivo& f : d.Filtros) {
        const QString padrao = f.Padrao == "*.*" ? QStringLiteral("*") : Q(f.Padrao);
        const QString descricao = Q(f.Descricao);
        const qsizetype abre = descricao.lastIndexOf(QLatin1Char('('));
        const QString nomeado = abre >= 0 && descricao.endsWith(QLatin1Char(')'))
                                    ? descricao.mid(abre + 1, descricao.size() - abre - 2)
                                    : QString();
        if (nomeado.compare(padrao, Qt::CaseInsensitive) == 0) {
            filtros << descricao;
        } else {
            const QString base = abre >= 0 ? descricao.left(abre).trimmed() : descricao;
            filtros << base + QStringLiteral(" (") + padrao + QLatin1Char(')');
        }
    }
    return filtros;
}

bool DialogosQt::InputQuery(const std::string& titulo, const std::string& pergunta,
                            std::string& texto) {
    QInputDialog dialogo(FDono);
    dialogo.setWindowTitle(Q(titulo));
    dialogo.setLabelText(Q(pergunta));
    dialogo.setTextValue(Q(texto));
    if (dialogo.exec() != QDialog::Accepted) return false;
    texto = dialogo.textValue().toStdString();
    return true;
}

std::string DialogosQt::InputBox(const std::string& titulo, const std::string& pergunta,
                                 const std::string& inicial) {
    std::string texto = inicial;
    return InputQuery(titulo, pergunta, texto) ? texto : inicial;
}

bool DialogosQt::ConfirmaSimNao(const std::string& texto) {
    return Caixa(FDono, QMessageBox::Question, texto, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes) == QMessageBox::Yes;
}

Resposta DialogosQt::ConfirmaSimNaoCancela(const std::string& texto) {
    switch (Caixa(FDono, QMessageBox::Question, texto,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes: return Resposta::Sim;
    case QMessageBox::No: return Resposta::Nao;
    default: return Resposta::Cancelar; // Cancel, or the box closed without an answer
    }
}

void DialogosQt::MostraErro(const std::string& texto) {
    Caixa(FDono, QMessageBox::Critical, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogosQt::MostraInformacao(const std::string& texto) {
    Caixa(FDono, QMessageBox::Information, texto, QMessageBox::Ok, QMessageBox::Ok);
}

void DialogosQt::MostraAviso(const std::string& texto) {
    Caixa(FDono, QMessageBox::NoIcon, texto, QMessageBox::Ok, QMessageBox::Ok);
}

std::optional<std::string> DialogosQt::EscolheArquivoAbrir(const DialogoArquivo& d) {
    return EscolheArquivo(d, false);
}

std::optional<std::string> DialogosQt::EscolheArquivoSalvar(const DialogoArquivo& d) {
    return EscolheArquivo(d, true);
}

} // namespace kwarp16
