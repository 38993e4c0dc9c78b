#include "ui/FonteForm.h"

#include "codetools/CodificadorFonte.h"
#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "machine/Depuracao.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"
#include "ui/MontagemPrograma.h"

#include <QCloseEvent>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBlock>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace kwarp16 {

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string U(const QString& s) {
    const QByteArray b = s.toUtf8();
    return {b.constData(), static_cast<size_t>(b.size())};
}

// The margin beside the text: it asks the editor to paint it and to say its tooltips.
class MargemFonte : public QWidget {
  public:
    explicit MargemFonte(TEditorFonte* editor) : QWidget(editor), FEditor(editor) {}
    QSize sizeHint() const override { return {FEditor->LarguraMargem(), 0}; }

  protected:
    void paintEvent(QPaintEvent* e) override { FEditor->PintaMargem(e); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) FEditor->ClicaMargem(e->position().toPoint().y());
    }
    bool event(QEvent* e) override {
        if (e->type() == QEvent::ToolTip) {
            auto* h = static_cast<QHelpEvent*>(e);
            const QTextCursor c = FEditor->cursorForPosition(QPoint(0, h->pos().y()));
            const QString dica = FEditor->DicaDaLinha(c.blockNumber() + 1);
            if (dica.isEmpty()) QToolTip::hideText();
            else QToolTip::showText(h->globalPos(), dica, this);
            return true;
        }
        return QWidget::event(e);
    }

  private:
    TEditorFonte* FEditor;
};

} // namespace

TRealceFonte::TRealceFonte(QTextDocument* documento) : QSyntaxHighlighter(documento) {}

void TRealceFonte::highlightBlock(const QString& texto) {
    QTextCharFormat mnemonico, registrador, rotulo, diretiva, numero, cadeia, comentario;
    mnemonico.setForeground(QColor(0, 0, 160));
    mnemonico.setFontWeight(QFont::Bold);
    registrador.setForeground(QColor(128, 0, 128));
    rotulo.setForeground(QColor(140, 70, 0));
    diretiva.setForeground(QColor(0, 110, 110));
    numero.setForeground(QColor(170, 0, 0));
    cadeia.setForeground(QColor(0, 120, 0));
    comentario.setForeground(QColor(110, 110, 110));
    comentario.setFontItalic(true);

    // Strings and characters first, so that a ';' inside one is no comment.
    int fimCodigo = static_cast<int>(texto.size());
    for (int i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c == ';') {
            fimCodigo = i;
            setFormat(i, static_cast<int>(texto.size()) - i, comentario);
            break;
        }
        if (c == '"' || c == '\'') {
            int j = i + 1;
            while (j < texto.size() && texto[j] != c) j += texto[j] == '\\' ? 2 : 1;
            const int fim = std::min<int>(j + 1, static_cast<int>(texto.size()));
            setFormat(i, fim - i, cadeia);
            i = fim - 1;
        }
    }
    static const QRegularExpression palavra(QStringLiteral("\\.?#?[$%]?[A-Za-z_0-9]+:?"));
    static const QRegularExpression nomeRegistrador(QStringLiteral("^(?i)(R[0-7]|SP|PC)$"));
    for (auto it = palavra.globalMatch(texto.left(fimCodigo)); it.hasNext();) {
        const QRegularExpressionMatch p = it.next();
        const int inicio = static_cast<int>(p.capturedStart());
        if (format(inicio).foreground() == cadeia.foreground()) continue; // inside a string
        const QString t = p.captured();
        const int n = static_cast<int>(t.size());
        if (t.endsWith(':')) setFormat(inicio, n, rotulo);
        else if (t.startsWith('.')) setFormat(inicio, n, diretiva);
        else if (const QString v = t.startsWith('#') ? t.mid(1) : t; !v.isEmpty() && (v[0] == '$' || v[0] == '%' || v[0].isDigit()))
            setFormat(inicio, n, numero);
        else if (nomeRegistrador.match(t).hasMatch())
            setFormat(inicio, n, registrador);
        else if (ProcuraMnemonicoFonte(U(t)))
            setFormat(inicio, n, mnemonico);
    }
}

TEditorFonte::TEditorFonte(QWidget* parent) : QPlainTextEdit(parent), FMargem(new MargemFonte(this)) {
    setObjectName(QStringLiteral("EditorFonte"));
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 8);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(LarguraMargem(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
        if (dy) FMargem->scroll(0, dy);
        else FMargem->update(0, r.y(), FMargem->width(), r.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TEditorFonte::Realca);
    setViewportMargins(LarguraMargem(), 0, 0, 0);
    new TRealceFonte(document());
}

// The menu's keys work from every window; in the text, the editing keys are the editor's
// (copy, paste, undo ...), and F5, Ctrl+S and Ctrl+F the window's.
bool TEditorFonte::event(QEvent* evento) {
    if (evento->type() == QEvent::ShortcutOverride) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        for (const QKeySequence::StandardKey p :
             {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo,
              QKeySequence::Redo, QKeySequence::SelectAll, QKeySequence::Save, QKeySequence::Find,
              QKeySequence::Delete, QKeySequence::MoveToStartOfDocument, QKeySequence::MoveToEndOfDocument})
            if (k->matches(p)) {
                evento->accept();
                return true;
            }
        if (k->key() == Qt::Key_F5 && k->modifiers() == Qt::NoModifier) {
            evento->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(evento);
}

void TEditorFonte::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F5 && evento->modifiers() == Qt::NoModifier) emit PedeMontagem();
    else if (evento->matches(QKeySequence::Save)) emit PedeSalvar();
    else if (evento->matches(QKeySequence::Find)) emit PedeBusca();
    else QPlainTextEdit::keyPressEvent(evento);
}

int TEditorFonte::LarguraMargem() const {
    int digitos = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digitos;
    // The numbers, and room for a mark before them.
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * (digitos + 2) + 6;
}

void TEditorFonte::resizeEvent(QResizeEvent* evento) {
    QPlainTextEdit::resizeEvent(evento);
    const QRect r = contentsRect();
    FMargem->setGeometry(QRect(r.left(), r.top(), LarguraMargem(), r.height()));
}

void TEditorFonte::PintaMargem(QPaintEvent* evento) {
    QPainter p(FMargem);
    p.fillRect(evento->rect(), palette().color(QPalette::AlternateBase));
    QTextBlock bloco = firstVisibleBlock();
    int topo = qRound(blockBoundingGeometry(bloco).translated(contentOffset()).top());
    const int altura = fontMetrics().height();
    const int marca = fontMetrics().horizontalAdvance(QLatin1Char('9')) + 2;
    while (bloco.isValid() && topo <= evento->rect().bottom()) {
        const int linha = bloco.blockNumber() + 1;
        if (bloco.isVisible() && topo + altura >= evento->rect().top()) {
            if (FPontos.count(linha)) {
                p.setBrush(QColor(210, 30, 30));
                p.setPen(QColor(120, 0, 0));
                const int d = std::min(marca - 2, altura - 4);
                p.drawEllipse(1, topo + (altura - d) / 2, d, d);
            }
            if (FErros.count(linha)) {
                p.setBrush(QColor(200, 0, 0));
                p.setPen(Qt::NoPen);
                p.drawRect(2, topo + altura / 4, marca - 4, altura / 2);
            } else if (linha == FLinhaAtual) {
                p.setBrush(QColor(0, 150, 0));
                p.setPen(Qt::NoPen);
                const QPoint seta[] = {{2, topo + 2}, {marca - 1, topo + altura / 2}, {2, topo + altura - 2}};
                p.drawPolygon(seta, 3);
            }
            p.setPen(palette().color(QPalette::PlaceholderText));
            p.drawText(marca, topo, FMargem->width() - marca - 3, altura, Qt::AlignRight, QString::number(linha));
        }
        bloco = bloco.next();
        topo += qRound(blockBoundingRect(bloco).height());
    }
}

void TEditorFonte::DefineErros(std::map<int, std::string> erros) {
    FErros = std::move(erros);
    Realca();
    FMargem->update();
}

void TEditorFonte::DefineLinhaAtual(int linha) {
    FLinhaAtual = linha;
    Realca();
    FMargem->update();
    if (linha > 0) {
        // Into view, the cursor left where the user put it.
        const QTextBlock b = document()->findBlockByNumber(linha - 1);
        if (b.isValid()) {
            const QRectF r = blockBoundingGeometry(b).translated(contentOffset());
            if (r.top() < 0 || r.bottom() > viewport()->height()) {
                const QTextCursor antes = textCursor();
                QTextCursor c(b);
                setTextCursor(c);
                centerCursor();
                setTextCursor(antes);
            }
        }
    }
}

void TEditorFonte::DefinePontos(std::set<int> linhas) {
    FPontos = std::move(linhas);
    FMargem->update();
}

void TEditorFonte::ClicaMargem(int y) {
    const QTextCursor c = cursorForPosition(QPoint(0, y));
    emit CliqueMargem(c.blockNumber() + 1);
}

QString TEditorFonte::DicaDaLinha(int linha) const {
    const auto e = FErros.find(linha);
    return e == FErros.end() ? QString() : Q(e->second);
}

// The line at the PC in green, the lines with errors in red.
void TEditorFonte::Realca() {
    QList<QTextEdit::ExtraSelection> selecoes;
    auto linha = [&](int n, const QColor& cor) {
        const QTextBlock b = document()->findBlockByNumber(n - 1);
        if (!b.isValid()) return;
        QTextEdit::ExtraSelection s;
        s.format.setBackground(cor);
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(b);
        selecoes.append(s);
    };
    for (const auto& [n, texto] : FErros) linha(n, QColor(255, 220, 220));
    if (FLinhaAtual > 0) linha(FLinhaAtual, QColor(210, 245, 210));
    setExtraSelections(selecoes);
}

TFonteForm::TFonteForm(Maquina& m, Dialogos& dialogos, TMontagemPrograma& montagem, QWidget* parent)
    : QWidget(parent, Qt::Window), FMaquina(m), FDialogos(dialogos), FMontagem(montagem),
      FEditor(new TEditorFonte(this)), FBusca(new QLineEdit(this)), FSituacao(new QLabel(this)),
      FObservador(new QFileSystemWatcher(this)) {
    setObjectName(QStringLiteral("FonteForm"));
    auto* montar = new QPushButton(QStringLiteral("&Montar e carregar (F5)"), this);
    montar->setObjectName(QStringLiteral("BtnMontarCarregar"));
    auto* salvar = new QPushButton(QStringLiteral("&Salvar (Ctrl+S)"), this);
    salvar->setObjectName(QStringLiteral("BtnSalvarFonte"));
    FBusca->setObjectName(QStringLiteral("BuscaFonte"));
    FBusca->setPlaceholderText(QStringLiteral("Procurar (Ctrl+F)"));
    FBusca->setClearButtonEnabled(true);
    FSituacao->setObjectName(QStringLiteral("SituacaoFonte"));
    FSituacao->setWordWrap(true);

    auto* barra = new QHBoxLayout;
    barra->addWidget(montar);
    barra->addWidget(salvar);
    barra->addStretch();
    barra->addWidget(FBusca);
    auto* coluna = new QVBoxLayout(this);
    coluna->addLayout(barra);
    coluna->addWidget(FEditor, 1);
    coluna->addWidget(FSituacao);

    connect(montar, &QPushButton::clicked, this, &TFonteForm::MontaECarrega);
    connect(salvar, &QPushButton::clicked, this, &TFonteForm::Salva);
    auto atalho = [this](const QKeySequence& k, auto f) {
        auto* s = new QShortcut(k, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, f);
    };
    connect(FEditor, &TEditorFonte::PedeMontagem, this, &TFonteForm::MontaECarrega);
    connect(FEditor, &TEditorFonte::PedeSalvar, this, &TFonteForm::Salva);
    connect(FEditor, &TEditorFonte::PedeBusca, this, [this] {
        FBusca->setFocus();
        FBusca->selectAll();
    });
    atalho(QKeySequence::FindNext, [this] { Procura(false); });
    atalho(QKeySequence::FindPrevious, [this] { Procura(true); });
    connect(FBusca, &QLineEdit::returnPressed, this, [this] { Procura(false); });
    connect(FEditor->document(), &QTextDocument::modificationChanged, this, &TFonteForm::AtualizaTitulo);
    connect(FObservador, &QFileSystemWatcher::fileChanged, this, &TFonteForm::ArquivoMudou);
    // The margin's line under the cursor says its error in the status line too.
    connect(FEditor, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        const QString dica = FEditor->DicaDaLinha(FEditor->textCursor().blockNumber() + 1);
        if (!dica.isEmpty()) FSituacao->setText(dica);
    });
    connect(FEditor, &TEditorFonte::CliqueMargem, this, [this](int linha) { AlternaPonto(linha); });
    const QFontMetrics letras(FEditor->font());
    resize(letras.horizontalAdvance(QString(90, QLatin1Char('m'))), letras.height() * 32);
    AtualizaTitulo();
}

QString TFonteForm::Situacao() const { return FSituacao->text(); }

void TFonteForm::AtualizaTitulo() {
    const QString nome = FArquivo.empty() ? QStringLiteral("sem nome") : Q(NomeVisivel(FArquivo));
    setWindowTitle(QStringLiteral("Fonte - ") + nome + (FEditor->document()->isModified() ? QStringLiteral(" *") : QString()));
}

void TFonteForm::Observa() {
    if (!FObservador->files().isEmpty()) FObservador->removePaths(FObservador->files());
    if (!FArquivo.empty()) FObservador->addPath(Q(FArquivo));
}

bool TFonteForm::Abre(const std::string& caminho) {
    const LeituraFonte l = LeFonte(caminho);
    if (!l.Ok) {
        FDialogos.MostraErro(l.Erro);
        return false;
    }
    Mostra(caminho, l.Texto);
    return true;
}

void TFonteForm::Nova() { Mostra({}, {}); }

void TFonteForm::Mostra(const std::string& caminho, const std::string& texto) {
    FArquivo = caminho;
    FTextoNoDisco = texto;
    FEditor->setPlainText(Q(texto));
    FEditor->document()->setModified(false);
    FEditor->DefineErros({});
    FEditor->DefineLinhaAtual(0);
    FTemMapa = false;
    FSituacao->clear();
    Observa();
    AtualizaTitulo();
    AdotaMontagem();
}

void TFonteForm::AdotaMontagem() {
    if (FArquivo.empty() || FArquivo != FMontagem.Arquivo() || !FMontagem.Carregou() ||
        FEditor->document()->isModified() || FTextoNoDisco != FMontagem.TextoCarregado())
        return;
    FMontada = FMontagem.Carregada();
    FMapa = FMontagem.Mapa();
    FTemMapa = true;
    AtualizaPontos();
    MostraPC();
}

std::optional<uint16_t> TFonteForm::EnderecoDaLinha(int linha) const {
    if (!FTemMapa) return std::nullopt;
    const ComandoMontado* melhor = nullptr;
    for (const ComandoMontado& c : FMontada.Comandos)
        if (c.Instrucao && c.Linha >= linha && (!melhor || c.Linha < melhor->Linha)) melhor = &c;
    if (!melhor) return std::nullopt;
    return static_cast<uint16_t>(melhor->Endereco);
}

int TFonteForm::LinhaDoCursor() const { return FEditor->textCursor().blockNumber() + 1; }

bool TFonteForm::AlternaPonto(int linha) {
    const auto endereco = EnderecoDaLinha(linha);
    if (!FDepurador || !endereco) {
        FSituacao->setText(FTemMapa ? QStringLiteral("Linha %1: não há instrução nesta linha nem depois dela.").arg(linha)
                                    : QStringLiteral("Monte e carregue o programa (F5) para pôr breakpoints nas linhas."));
        return false;
    }
    const bool posto = FDepurador->AlternaPonto(*endereco);
    FSituacao->setText((posto ? QStringLiteral("Breakpoint posto na linha %1 (endereço %2).")
                              : QStringLiteral("Breakpoint tirado da linha %1 (endereço %2)."))
                           .arg(FMapa.Linha(*endereco))
                           .arg(*endereco));
    AtualizaPontos();
    emit PontosMudaram();
    return true;
}

void TFonteForm::AtualizaPontos() {
    std::set<int> linhas;
    if (FTemMapa && FDepurador)
        for (const uint16_t a : FDepurador->Pontos())
            if (const int l = FMapa.Linha(a); l > 0 && FMapa.InicioInstrucao(a)) linhas.insert(l);
    FEditor->DefinePontos(std::move(linhas));
}

void TFonteForm::MostraLinha(int linha, int coluna) {
    const QTextBlock b = FEditor->document()->findBlockByNumber(linha - 1);
    if (!b.isValid()) return;
    QTextCursor c(b);
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::clamp(coluna - 1, 0, b.length() - 1));
    FEditor->setTextCursor(c);
    FEditor->centerCursor();
    FEditor->setFocus();
}

bool TFonteForm::MostraEndereco(uint16_t endereco) {
    const int linha = FTemMapa ? FMapa.Linha(endereco) : 0;
    if (linha == 0) return false;
    const QTextBlock b = FEditor->document()->findBlockByNumber(linha - 1);
    if (!b.isValid()) return false;
    FEditor->setTextCursor(QTextCursor(b));
    FEditor->centerCursor();
    return true;
}

bool TFonteForm::Salva() {
    if (FArquivo.empty()) {
        DialogoArquivo d = DialogoAbrirFonte();
        d.Titulo = "Salvar programa fonte";
        const auto escolhido = FDialogos.EscolheArquivoSalvar(d);
        if (!escolhido) return false;
        FArquivo = *escolhido;
    }
    const std::string texto = U(FEditor->toPlainText());
    // Whole or not at all: the old file stays as it was when the new one cannot be written.
    const std::string erro = GravaArquivoSeguro(FArquivo, texto.data(), texto.size());
    if (!erro.empty()) {
        FDialogos.MostraErro("Não foi possível salvar " + NomeVisivel(FArquivo) + ": " + erro + ".");
        return false;
    }
    FTextoNoDisco = texto;
    FEditor->document()->setModified(false);
    Observa();
    AtualizaTitulo();
    return true;
}

void TFonteForm::MarcaErros(const MontagemFonte& m) {
    std::map<int, std::string> erros;
    for (const ErroFonte& e : m.Erros) {
        std::string& t = erros[e.Linha];
        t += (t.empty() ? "" : "\n") + ("Coluna " + std::to_string(e.Coluna) + ": " + e.Mensagem);
    }
    FEditor->DefineErros(std::move(erros));
    if (m.Ok()) {
        FSituacao->setText(QStringLiteral("Montado e carregado: %1 bytes.").arg(m.BytesEscritos));
    } else {
        const ErroFonte& e = m.Erros.front();
        FSituacao->setText(QStringLiteral("%1 erro(s). Linha %2: %3")
                               .arg(m.Erros.size())
                               .arg(e.Linha)
                               .arg(Q(e.Mensagem)));
    }
}

void TFonteForm::MontaECarrega() {
    if ((FArquivo.empty() || FEditor->document()->isModified()) && !Salva()) return;
    // The marks and the map from the text as it is; the load itself, its messages and the
    // list of errors from Montar Programa, as the menu would do it.
    MontagemFonte m = MontaFonte(U(FEditor->toPlainText()), FMaquina.ModoCompatibilidade);
    MarcaErros(m);
    // The breakpoints stay on their lines, wherever the lines' instructions now are.
    std::vector<int> linhas;
    if (m.Ok() && FTemMapa && FDepurador)
        for (const uint16_t a : std::vector<uint16_t>(FDepurador->Pontos()))
            if (FMapa.InicioInstrucao(a)) {
                linhas.push_back(FMapa.Linha(a));
                FDepurador->RemovePonto(a);
            }
    FMontagem.MontaArquivo(FArquivo);
    if (m.Ok()) {
        FMapa = MapaFonte(m);
        FMontada = std::move(m);
        FTemMapa = true;
        for (const int l : linhas)
            if (const auto a = EnderecoDaLinha(l)) FDepurador->AdicionaPonto(*a);
        if (!linhas.empty()) emit PontosMudaram();
    }
    AtualizaPontos();
    MostraPC();
}

void TFonteForm::MostraPC() {
    if (!FTemMapa) return;
    const uint16_t pc = FMaquina.Reg[7];
    const int linha = FMapa.Linha(pc);
    FEditor->DefineLinhaAtual(FMapa.InicioInstrucao(pc) ? linha : 0);
    if (linha == 0) return;
    // The bytes of the line as assembled, against memory now.
    if (!LinhaIntacta(FMontada, linha, FMaquina.Memoria.data()))
        FSituacao->setText(QStringLiteral("Linha %1: o programa mudou os bytes desta linha; "
                                          "a instrução no PC não é mais a do texto.")
                               .arg(linha));
}

void TFonteForm::Procura(bool paraTras) {
    const QString t = FBusca->text();
    if (t.isEmpty()) return;
    const QTextDocument::FindFlags f = paraTras ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (FEditor->find(t, f)) return;
    // From the other end once.
    QTextCursor c = FEditor->textCursor();
    c.movePosition(paraTras ? QTextCursor::End : QTextCursor::Start);
    FEditor->setTextCursor(c);
    if (!FEditor->find(t, f)) FSituacao->setText(QStringLiteral("\"%1\" não foi encontrado.").arg(t));
}

// The file changed on disk: taken as it is when nothing was typed here; when both changed,
// the user chooses, and neither side is lost without a word.
void TFonteForm::ArquivoMudou() {
    Observa(); // an editor that replaces the file makes a new one to watch
    const LeituraFonte l = LeFonte(FArquivo);
    if (!l.Ok || l.Texto == FTextoNoDisco) return;
    if (FEditor->document()->isModified() &&
        !FDialogos.ConfirmaSimNao("O arquivo " + NomeVisivel(FArquivo) +
                                  " foi alterado por outro programa, e o texto desta janela também. "
                                  "Carregar o do disco, descartando o desta janela? (Não: manter o "
                                  "desta janela, que substituirá o do disco ao salvar.)")) {
        FTextoNoDisco = l.Texto;
        return;
    }
    const int linha = FEditor->textCursor().blockNumber();
    Abre(FArquivo);
    QTextCursor c(FEditor->document()->findBlockByNumber(std::min(linha, FEditor->blockCount() - 1)));
    FEditor->setTextCursor(c);
}

void TFonteForm::closeEvent(QCloseEvent* evento) {
    if (FEditor->document()->isModified()) {
        switch (FDialogos.ConfirmaSimNaoCancela("O texto de " +
                                                (FArquivo.empty() ? std::string("sem nome") : NomeVisivel(FArquivo)) +
                                                " foi alterado. Salvar?")) {
        case Resposta::Sim:
            if (!Salva()) {
                evento->ignore();
                return;
            }
            break;
        case Resposta::Nao: break;
        case Resposta::Cancelar: evento->ignore(); return;
        }
    }
    evento->accept();
}

} // namespace kwarp16
