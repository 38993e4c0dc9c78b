#include "ui/DialogosQt.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QSplitter>
#include <QTreeView>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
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

// The dialogs' icon provider. Qt's file model asks it from a thread of its own, which may
// still be working after a dialog has gone: it lives as long as the program.
TIconesPorNome& IconesPorNome() {
    static auto* icones = new TIconesPorNome;
    return *icones;
}

// The model types its entries once, when it lists them: those listed before the provider
// was set are typed again.
void TipaDeNovo(QFileSystemModel* modelo) {
    QEvent mudou(QEvent::LanguageChange);
    QCoreApplication::sendEvent(modelo, &mudou);
}

// The types the dialogs name by extension.
constexpr std::pair<QLatin1String, const char*> TiposConhecidos[] = {
    {QLatin1String("mem"), "Arquivo de memória"},
    {QLatin1String("asm"), "Programa fonte"},
    {QLatin1String("s"), "Programa fonte"},
    {QLatin1String("txt"), "Arquivo texto"},
    {QLatin1String("csv"), "Arquivo CSV"},
    {QLatin1String("jsonl"), "Arquivo JSON Lines"},
};

// A chooser that shows its four columns whole: size, type and date as wide as their longest
// texts, the name as wide as a long name, the places beside as wide as theirs; the whole
// within the screen's available area (at a large scale the name gives way first).
void DimensionaColunas(QFileDialog& dialogo) {
    auto* arvore = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!arvore) return;
    QHeaderView* cabecalho = arvore->header();
    const QFontMetrics letras = arvore->fontMetrics();
    const int folga = letras.horizontalAdvance(QStringLiteral("MM")) + arvore->iconSize().width();
    auto largura = [&](const QStringList& textos, int coluna) {
        int maior = 0;
        for (const QString& t : textos) maior = std::max(maior, letras.horizontalAdvance(t));
        const QString titulo = arvore->model()->headerData(coluna, Qt::Horizontal).toString();
        return std::max(maior, cabecalho->fontMetrics().horizontalAdvance(titulo)) + folga;
    };
    QStringList tipos = {QStringLiteral("Arquivo especial"), QStringLiteral("Arquivo MMMM")};
    for (const auto& par : TiposConhecidos) tipos << QString::fromUtf8(par.second);
    // The model writes the date in the system's short form; the widest day and time.
    const QDateTime largo(QDate(2026, 12, 28), QTime(23, 58, 58));
    const int tamanho = largura({QLocale::system().formattedDataSize(999 * 1024 * 1024)}, 1);
    const int tipo = largura(tipos, 2);
    const int data = largura({QLocale::system().toString(largo, QLocale::ShortFormat)}, 3);
    int nome = letras.horizontalAdvance(QLatin1Char('m')) * 24 + folga;

    auto* lugares = dialogo.findChild<QWidget*>(QStringLiteral("sidebar"));
    auto* divisor = dialogo.findChild<QSplitter*>(QStringLiteral("splitter"));
    const int lateral = lugares ? letras.horizontalAdvance(QStringLiteral("Computador")) + 3 * folga : 0;
    // What the dialog holds besides the columns: its margins, the divider, frames, the scroll bar.
    int moldura = arvore->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * arvore->frameWidth();
    if (dialogo.layout()) {
        const QMargins m = dialogo.layout()->contentsMargins();
        moldura += m.left() + m.right();
    }
    if (divisor) moldura += divisor->handleWidth();
    if (auto* quadro = qobject_cast<QFrame*>(lugares)) moldura += 2 * quadro->frameWidth();
    int total = moldura + lateral + nome + tamanho + tipo + data;
    QScreen* tela = dialogo.parentWidget() ? dialogo.parentWidget()->screen() : dialogo.screen();
    // Room is left for a window manager's frame and title.
    const QRect area = tela ? tela->availableGeometry().adjusted(8, 0, -8, -(letras.height() * 2 + 8)) : QRect();
    if (area.isValid() && total > area.width()) {
        nome = std::max(nome - (total - area.width()), letras.horizontalAdvance(QLatin1Char('m')) * 8);
        total = std::min(area.width(), moldura + lateral + nome + tamanho + tipo + data);
    }
    cabecalho->resizeSection(0, nome);
    cabecalho->resizeSection(1, tamanho);
    cabecalho->resizeSection(2, tipo);
    cabecalho->resizeSection(3, data);
    if (divisor && lugares) {
        const int i = divisor->indexOf(lugares);
        QList<int> partes = divisor->sizes();
        if (i >= 0 && partes.size() == 2) {
            partes[i] = lateral;
            partes[1 - i] = total - lateral;
            divisor->setSizes(partes);
        }
    }
    int altura = std::max(dialogo.sizeHint().height(), letras.height() * 28);
    if (area.isValid()) altura = std::min(altura, area.height());
    dialogo.resize(total, altura);
}

} // namespace

TIconesPorNome::TIconesPorNome()
    : FPasta(QFileIconProvider::icon(Folder)), FArquivo(QFileIconProvider::icon(File)) {}

QIcon TIconesPorNome::icon(const QFileInfo& info) const {
    return info.isDir() ? FPasta : FArquivo;
}

QString TIconesPorNome::type(const QFileInfo& info) const {
    if (info.isDir()) return QStringLiteral("Pasta");
    if (info.exists() && !info.isFile()) return QStringLiteral("Arquivo especial"); // pipe, device
    const QString nome = info.fileName();
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    if (ponto <= 0 || ponto == nome.size() - 1) return QStringLiteral("Arquivo");
    const QString extensao = nome.mid(ponto + 1).toLower();
    for (const auto& [sufixo, tipo] : TiposConhecidos)
        if (extensao == sufixo) return QString::fromUtf8(tipo);
    return QStringLiteral("Arquivo ") + extensao.toUpper();
}

TDialogoArquivo::TDialogoArquivo(QWidget* dono, const DialogoArquivo& d, bool salvar)
    : QFileDialog(dono, Q(d.Titulo)) {
    // Qt's own chooser on every desktop, so that the rules below always hold.
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&IconesPorNome());
    if (auto* modelo = findChild<QFileSystemModel*>()) {
        TipaDeNovo(modelo);
        connect(modelo, &QFileSystemModel::directoryLoaded, modelo,
                [modelo] { TipaDeNovo(modelo); }, Qt::SingleShotConnection);
    }
    setNameFilters(FiltrosQt(d));
    connect(this, &QFileDialog::filterSelected, this, &TDialogoArquivo::AplicaFiltro);
    AplicaFiltro(selectedNameFilter());
    setDefaultSuffix(Q(d.ExtensaoPadrao));
    setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open: the file must exist. Save: the folder must exist; replacing a file is asked.
    setFileMode(salvar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!d.NomeInicial.empty()) selectFile(Q(d.NomeInicial));
    DimensionaColunas(*this);
}

void TDialogoArquivo::SelecionaFiltro(const QString& filtro) {
    selectNameFilter(filtro);
    AplicaFiltro(selectedNameFilter());
}

// Qt reads "*.*" as the names that hold a dot; the program's every file includes the others.
void TDialogoArquivo::AplicaFiltro(const QString&) {
    auto* modelo = findChild<QFileSystemModel*>();
    if (!modelo) return;
    QStringList padroes = modelo->nameFilters();
    const qsizetype todos = padroes.indexOf(QStringLiteral("*.*"));
    if (todos < 0) return;
    padroes[todos] = QStringLiteral("*");
    modelo->setNameFilters(padroes);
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
    if (filtro != FFiltros.end()) dialogo.SelecionaFiltro(filtro->second);
    const bool aceito = dialogo.exec() == QDialog::Accepted;
    FFiltros[d.Titulo] = dialogo.selectedNameFilter();
    if (!aceito || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().constFirst().toStdString();
}

QStringList FiltrosQt(const DialogoArquivo& d) {
    QStringList filtros;
    for (const FiltroArquivo& f : d.Filtros) {
        const QString padrao = Q(f.Padrao);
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
