#include "ui/MontagemForm.h"

#include "codetools/Utf8.h"
#include "files/ArquivoMemoria.h"
#include "ui/Companheiras.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QScreen>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kwarp16 {

namespace {

QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The list's size when there is room for it, and the least it takes.
constexpr QSize TamanhoPreferido(560, 300);
constexpr QSize TamanhoMinimo(400, 220);

} // namespace

std::string TrechoDoErro(std::string_view fonte, const ErroFonte& erro) {
    size_t inicio = 0;
    for (int n = 1; n < erro.Linha && inicio != std::string_view::npos; ++n) {
        inicio = fonte.find('\n', inicio);
        if (inicio != std::string_view::npos) ++inicio;
    }
    if (inicio == std::string_view::npos || inicio > fonte.size()) return {};
    std::string_view linha = fonte.substr(inicio, fonte.find('\n', inicio) - inicio);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);

    std::string marca;
    int coluna = 1;
    for (size_t i = 0; i < linha.size() && coluna < erro.Coluna; ++i) {
        if (ContinuacaoUtf8(linha[i])) continue;
        marca += linha[i] == '\t' ? '\t' : ' ';
        ++coluna;
    }
    for (; coluna < erro.Coluna; ++coluna)
        marca += ' ';
    return std::string(linha) + "\n" + marca + "^";
}

TMontagemForm::TMontagemForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("MontagemForm"));
    setWindowTitle(QStringLiteral("Erros de montagem"));
    resize(TamanhoPreferido);
    auto* layout = new QVBoxLayout(this);
    LblArquivo = new QLabel(this);
    LblArquivo->setObjectName(QStringLiteral("LblArquivo"));
    ListaErros = new QListWidget(this);
    ListaErros->setObjectName(QStringLiteral("ListaErros"));
    LblLinha = new QLabel(this);
    LblLinha->setObjectName(QStringLiteral("LblLinha"));
    LblLinha->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    LblLinha->setTextFormat(Qt::PlainText);
    LblLinha->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botoes->button(QDialogButtonBox::Close)->setText(QStringLiteral("Fechar"));
    layout->addWidget(LblArquivo);
    layout->addWidget(ListaErros, 1);
    layout->addWidget(new QLabel(
        QStringLiteral("Clique duas vezes num erro (ou Enter) para ver a sua linha."), this));
    layout->addWidget(LblLinha);
    layout->addWidget(botoes);
    // Double-click and Enter both activate a row; Enter stays in the list instead of pressing
    // Fechar.
    connect(ListaErros, &QListWidget::itemActivated, this, &TMontagemForm::ListaErrosActivated);
    ListaErros->installEventFilter(this);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TMontagemForm::MostraErros(const std::string& arquivo, const std::string& fonte,
                                const MontagemFonte& montagem) {
    FFonte = fonte;
    // The errors, then the warnings (what assembles but is likely a mistake), each row
    // leading to its line.
    FErros = montagem.Erros;
    FErros.insert(FErros.end(), montagem.Avisos.begin(), montagem.Avisos.end());
    const size_t n = montagem.Erros.size(), avisos = montagem.Avisos.size();
    const std::string textoAvisos =
        std::to_string(avisos) + (avisos == 1 ? " aviso" : " avisos");
    std::string cabecalho = NomeSemPasta(arquivo) + ": ";
    if (n > 0 || montagem.Interrompida) {
        cabecalho += std::to_string(n) + (n == 1 ? " erro" : " erros");
        if (montagem.Interrompida) cabecalho += " (a montagem parou aqui)";
        if (avisos > 0) cabecalho += ", " + textoAvisos;
        cabecalho += "; a memória não foi alterada.";
    } else {
        cabecalho += textoAvisos + "; o programa foi carregado.";
    }
    LblArquivo->setText(Q(cabecalho));
    ListaErros->clear();
    for (size_t i = 0; i < FErros.size(); ++i) {
        const ErroFonte& e = FErros[i];
        ListaErros->addItem(Q(std::to_string(e.Linha) + ":" + std::to_string(e.Coluna) + ": " +
                              (i >= n ? "aviso: " : "") + e.Mensagem));
    }
    LblLinha->clear();
    if (ListaErros->count() > 0) ListaErros->setCurrentRow(0);
    ListaErros->setFocus();
}

bool TMontagemForm::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == ListaErros && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (QListWidgetItem* item = ListaErros->currentItem()) ListaErrosActivated(item);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TMontagemForm::setVisible(bool visivel) {
    if (visivel && !isVisible()) Posiciona();
    QDialog::setVisible(visivel);
}

// Below, beside or above the program's windows, at the preferred size where it fits, else at
// the least size; with no free place at all, where it covers the least.
void TMontagemForm::Posiciona() {
    PosicionaCompanheira(*this, {TamanhoPreferido, TamanhoMinimo});
}

void TMontagemForm::ListaErrosActivated(QListWidgetItem* item) {
    const int i = ListaErros->row(item);
    if (i < 0 || static_cast<size_t>(i) >= FErros.size()) return;
    const ErroFonte& e = FErros[static_cast<size_t>(i)];
    LblLinha->setText(Q("Linha " + std::to_string(e.Linha) + ":\n" + TrechoDoErro(FFonte, e)));
    emit ErroEscolhido(e.Linha, e.Coluna);
}

} // namespace kwarp16
