// The debugging commands of the Executar menu: stepping back through the history, the
// history's own switch and limit, the watchpoints and the trace file.
#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"
#include "machine/Maquina.h"
#include "machine/FormatoNumero.h"
#include "ui/Companheiras.h"
#include "ui/FonteForm.h"
#include "ui/ListasDepuracao.h"
#include "ui/MainForm.h"
#include "ui/MontagemPrograma.h"
#include "ui/PainelQt.h"
#include "ui/ProgramaForm.h"
#include "ui/VigiasForm.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QStringList>

namespace kwarp16 {

namespace {

// The program's settings, in the user's configuration folder.
QVariant LeConfiguracao(const char* chave, const QVariant& padrao = {}) {
    const QSettings c(QStringLiteral("Kwarp16"), QStringLiteral("Kwarp 16"));
    return c.value(QString::fromLatin1(chave), padrao);
}

void GravaConfiguracao(const char* chave, const QVariant& valor) {
    QSettings c(QStringLiteral("Kwarp16"), QStringLiteral("Kwarp 16"));
    c.setValue(QString::fromLatin1(chave), valor);
}

// The history limit, in MiB.
constexpr const char* ChaveLimiteHistorico = "Depuracao/LimiteHistoricoMiB";
constexpr int LimiteHistoricoPadraoMiB = static_cast<int>(Depurador::LimiteHistoricoPadrao >> 20);
constexpr int LimiteHistoricoMaximoMiB = 65535;

int LimiteHistoricoConfigurado() {
    bool ok = false;
    const int mib = LeConfiguracao(ChaveLimiteHistorico).toInt(&ok);
    return ok && mib > 0 && mib <= LimiteHistoricoMaximoMiB ? mib : LimiteHistoricoPadraoMiB;
}

// How many lines Gravar Rastro keeps, the last ones; 0 keeps them all.
constexpr const char* ChaveLimiteRastro = "Depuracao/LimiteRastroLinhas";

uint64_t LimiteRastroConfigurado() {
    bool ok = false;
    const qulonglong linhas = LeConfiguracao(ChaveLimiteRastro).toULongLong(&ok);
    return ok && linhas <= LimiteRastroMaximo ? linhas : 0;
}

// Executar > Avisos.
constexpr const char* ChaveAvisos = "Depuracao/Avisos";

std::string Passos(size_t n) {
    return std::to_string(n) + (n == 1 ? " passo desfeito" : " passos desfeitos");
}

} // namespace

void TMainForm::IniciaDepuracao() {
    FPainel.DefineDepurador(&FDepurador);
    FDepurador.DefineLimiteHistorico(static_cast<size_t>(LimiteHistoricoConfigurado()) << 20);
    FDepurador.DefineHistorico(MnuExecGuardarHistorico->isChecked());
    AtualizaItensHistorico();
    MnuExecAvisos->setChecked(LeConfiguracao(ChaveAvisos, true).toBool());
    RecomecaAvisos(nullptr);
}

void TMainForm::AtualizaItensHistorico() {
    const bool pode = FDepurador.PassosGuardados() > 0 && !FMaquina.Rodando;
    MnuExecVoltarPasso->setEnabled(pode);
    MnuExecVoltarNPassos->setEnabled(pode);
}

void TMainForm::MaquinaAlterada() {
    FDepurador.LimpaHistorico();
    AtualizaItensHistorico();
}

void TMainForm::Altera(const std::function<void()>& comando) {
    const uint64_t antes = SeloMaquina(FMaquina);
    comando();
    if (SeloMaquina(FMaquina) != antes) MaquinaAlterada();
}

// Voltar Passo and Voltar N Passos: the views show the machine as a step would have left it.
void TMainForm::VoltaPassos(size_t n) {
    Depurador& d = FDepurador;
    const size_t feitos = d.Volta(FMaquina, n);
    if (feitos == 0) {
        // The machine no longer matched the history (a key typed, a timer tick).
        FPainel.MostraMensagem("Histórico descartado: a máquina mudou.");
    } else if (d.PassosGuardados() == 0 && d.HistoricoDescartado()) {
        FPainel.MostraMensagem("Histórico esgotado: passos antigos descartados.");
    } else if (feitos < n) {
        FPainel.MostraMensagem("Início do histórico: " + Passos(feitos) + ".");
    }
    // What the steps undone wrote is not a change from outside a run.
    GuardaMemoriaAvisos();
    FPainel.ApontaEndereco(FMaquina.Reg[7]);
    AtualizaTudo();
    AtualizaItensHistorico();
    ConcluiComando();
}

void TMainForm::MnuExecVoltarPassoClick() {
    if (FDepurador.PassosGuardados() == 0 || FMaquina.Rodando) return;
    VoltaPassos(1);
}

void TMainForm::MnuExecVoltarNPassosClick() {
    if (FDepurador.PassosGuardados() == 0 || FMaquina.Rodando) return;
    const bool decimal = FMaquina.BaseDecimal;
    std::string resposta = FormataNumero(1, decimal);
    if (!FDialogos.InputQuery("Voltar N Passos", "Quantos passos voltar?", resposta)) return;
    if (const auto n = ValorDigitado(resposta, decimal, 1, 65535))
        VoltaPassos(static_cast<size_t>(*n));
}

void TMainForm::MnuExecGuardarHistoricoClick() {
    FDepurador.DefineHistorico(MnuExecGuardarHistorico->isChecked());
    AtualizaItensHistorico();
}

void TMainForm::MnuExecLimiteHistoricoClick() {
    std::string resposta = std::to_string(FDepurador.LimiteHistorico() >> 20);
    const std::string pergunta = "Memória do histórico, em MiB (1 a " +
                                 std::to_string(LimiteHistoricoMaximoMiB) + "):";
    if (!FDialogos.InputQuery("Limite do Histórico", pergunta, resposta)) return;
    const auto mib = ValorDigitado(resposta, true, 1, LimiteHistoricoMaximoMiB);
    if (!mib) return;
    // A new limit starts the history afresh.
    FDepurador.DefineLimiteHistorico(static_cast<size_t>(*mib) << 20);
    GravaConfiguracao(ChaveLimiteHistorico, *mib);
    AtualizaItensHistorico();
}

void TMainForm::MnuExecWatchpointsClick() {
    TVigiasForm dialogo(FDepurador, FMaquina, this);
    connect(&dialogo, &TVigiasForm::Mudaram, this, [this] { FPainel.MudouVigias(); });
    dialogo.exec();
}

void TMainForm::MnuExecGravarRastroClick() {
    if (!MnuExecGravarRastro->isChecked()) {
        TerminaRastro();
        return;
    }
    const auto caminho = FDialogos.EscolheArquivoSalvar(FDialogoRastro);
    if (!caminho) {
        MnuExecGravarRastro->setChecked(false);
        return;
    }
    FDialogoRastro.NomeInicial = *caminho;
    std::string erro;
    std::unique_ptr<Rastreador> rastro = FFabricaRastro(*caminho, LimiteRastroConfigurado(), erro);
    if (!rastro) {
        FDialogos.MostraErro("Erro na criação do arquivo " + NomeVisivel(*caminho) + ": " + erro +
                             ".");
        MnuExecGravarRastro->setChecked(false);
        return;
    }
    FRastro = std::move(rastro);
    LigaObservadores();
}

void TMainForm::MnuExecLimiteRastroClick() {
    std::string resposta = std::to_string(LimiteRastroConfigurado());
    const std::string pergunta = "Guardar só as últimas linhas do rastro (0 = todas, até " +
                                 std::to_string(LimiteRastroMaximo) + "):";
    if (!FDialogos.InputQuery("Limite do Rastro", pergunta, resposta)) return;
    const auto linhas = ValorDigitado(resposta, true, 0, static_cast<int32_t>(LimiteRastroMaximo));
    if (!linhas) return;
    GravaConfiguracao(ChaveLimiteRastro, *linhas); // for the next Gravar Rastro
}

// The end of a run or a step: its lines reach the trace file. A file that can no longer be
// written ends the recording, with the system's reason.
void TMainForm::EntregaRastro() {
    if (!FRastro) return;
    const std::string erro = FRastro->FimExecucao();
    if (erro.empty()) return;
    TerminaRastro();
    MnuExecGravarRastro->setChecked(false);
    FDialogos.MostraErro("Erro na gravação do arquivo " + NomeVisivel(FDialogoRastro.NomeInicial) +
                         ": " + erro + ".");
}

// The trace file is closed; runs and steps write no more.
void TMainForm::TerminaRastro() {
    FRastro.reset();
    LigaObservadores();
}

// The warnings.

void TMainForm::LigaObservadores() {
    FDepurador.DefineRastro(FRastro.get());
    FDepurador.DefineObservador(FAvisador.get());
}

void TMainForm::RecomecaAvisos(const MapaFonte* mapa) {
    FMapaAvisos = mapa;
    FAvisador.reset();
    if (MnuExecAvisos->isChecked()) FAvisador = std::make_unique<Avisador>(FMaquina, mapa);
    LigaObservadores();
    GuardaMemoriaAvisos();
    FAvisosMostrados = 0;
    MostraAvisos(false);
}

void TMainForm::GuardaMemoriaAvisos() {
    if (FAvisador)
        FMemoriaAvisos.assign(FMaquina.Memoria.begin(), FMaquina.Memoria.end());
    else
        FMemoriaAvisos.clear();
}

void TMainForm::PreparaAvisos() {
    if (!FAvisador || FMemoriaAvisos.size() != FMaquina.Memoria.size()) return;
    for (size_t a = 0; a < FMemoriaAvisos.size(); ++a)
        if (FMemoriaAvisos[a] != FMaquina.Memoria[a]) FAvisador->NotaEscrita(static_cast<uint16_t>(a), 1);
}

void TMainForm::ConcluiAvisos() {
    GuardaMemoriaAvisos();
    MostraAvisos(true);
}

TAvisosForm& TMainForm::JanelaAvisos() {
    if (!FAvisos) {
        FAvisos = new TAvisosForm([this](uint16_t a) { return DescreveComFonte(a); }, this);
        connect(FAvisos, &TAvisosForm::Vai, this, &TMainForm::VaiPara);
        PreparaCompanheira(*FAvisos, {FAvisos->size(), QSize(FAvisos->width() * 3 / 4, FAvisos->height() * 2 / 3)});
    }
    return *FAvisos;
}

void TMainForm::MostraAvisos(bool novos) {
    static const std::vector<AvisoExecucao> nenhum;
    const std::vector<AvisoExecucao>& avisos = FAvisador ? FAvisador->Avisos() : nenhum;
    const bool chegaram = novos && avisos.size() > FAvisosMostrados;
    FAvisosMostrados = avisos.size();
    if (!chegaram && !(FAvisos && FAvisos->isVisible())) return;
    TAvisosForm& janela = JanelaAvisos();
    janela.Preenche(avisos, FAvisador != nullptr);
    if (chegaram) MostraCompanheira(janela);
}

void TMainForm::MnuExecAvisosClick() {
    GravaConfiguracao(ChaveAvisos, MnuExecAvisos->isChecked());
    // They start from the machine as it is, with the map of the source loaded last, if
    // memory came from one.
    RecomecaAvisos(FMapaAvisos);
}

void TMainForm::MnuVisualizarAvisosClick() {
    TAvisosForm& janela = JanelaAvisos();
    MostraCompanheira(janela);
    MostraAvisos(false); // the list as it is, now that it is visible
    janela.raise();
    janela.activateWindow();
}

QString TMainForm::DescreveComFonte(uint16_t a) const {
    // "25 (fat, linha 7)": the label and line while the loaded source made that byte.
    QString t = QString::fromStdString(FormataNumero(a, FMaquina.BaseDecimal));
    if (!FMontagem->Carregou() || FMontagem->Dica(a).empty()) return t;
    const std::string nome = FMontagem->Mapa().Nome(a);
    const int linha = FMontagem->Mapa().Linha(a);
    QStringList partes;
    if (!nome.empty()) partes << QString::fromStdString(nome);
    if (linha > 0) partes << QStringLiteral("linha %1").arg(linha);
    return partes.isEmpty() ? t : t + QStringLiteral(" (") + partes.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Debugging by the program's structure.

void TMainForm::ConcluiComando() {
    // Run and step commands given from the Fonte window leave the keyboard there, in the
    // text; from anywhere else, in the program window's entry field.
    if (!(FFonte && QApplication::activeWindow() == FFonte)) FPainel.ConcluiComando();
}

std::optional<uint16_t> TMainForm::EnderecoDoCursor() {
    if (FFonte && QApplication::activeWindow() == FFonte) {
        const int linha = FFonte->LinhaDoCursor();
        const auto endereco = FFonte->EnderecoDaLinha(linha);
        if (!endereco)
            MostraMensagem(FFonte->Mapa() ? QStringLiteral("Linha %1: não há instrução nesta linha nem depois dela.").arg(linha)
                                          : QStringLiteral("Monte e carregue o programa na janela Fonte (F5) primeiro."));
        return endereco;
    }
    if (FPrograma && FPrograma->LinhaAtual() >= 1) return static_cast<uint16_t>(FPrograma->LinhaAtual() - 1);
    return std::nullopt;
}

void TMainForm::RodaAteAlvo(const Alvo& alvo) {
    if (FMaquina.Rodando) return;
    FDepurador.DefineAlvo(alvo);
    MnuExecRodarClick();
    FDepurador.CancelaAlvo();
    if (!FMaquina.Rodando) FPainel.ApontaEndereco(FMaquina.Reg[7]);
}

void TMainForm::MnuExecPassarPorCimaClick() {
    if (FMaquina.Rodando) return;
    if (const auto alvo = AlvoPassarPorCima(FMaquina))
        RodaAteAlvo(*alvo);
    else
        MnuExecPassoClick();
}

void TMainForm::MnuExecSairSubrotinaClick() {
    if (FMaquina.Rodando) return;
    RodaAteAlvo(AlvoSairDaSubrotina(FMaquina));
}

void TMainForm::MnuExecRodarAteCursorClick() {
    if (FMaquina.Rodando) return;
    if (const auto endereco = EnderecoDoCursor()) RodaAteAlvo({TipoAlvo::Endereco, *endereco, 0});
}

void TMainForm::MnuExecAlternarBreakpointClick() {
    if (FFonte && QApplication::activeWindow() == FFonte) {
        FFonte->AlternaPonto(FFonte->LinhaDoCursor());
        return;
    }
    const auto endereco = EnderecoDoCursor();
    if (!endereco) return;
    const QString n = QString::fromStdString(FormataNumero(*endereco, FMaquina.BaseDecimal));
    MostraMensagem(FDepurador.AlternaPonto(*endereco) ? QStringLiteral("Breakpoint posto em %1.").arg(n)
                                                      : QStringLiteral("Breakpoint tirado de %1.").arg(n));
    PontosMudaram();
}

void TMainForm::MnuExecBreakpointsClick() {
    TPontosForm dialogo(
        FDepurador, FMaquina,
        [this](uint16_t a) {
            const QString n = QString::fromStdString(FormataNumero(a, FMaquina.BaseDecimal));
            const std::string dica = FMontagem->Dica(a);
            return dica.empty() ? n : n + QStringLiteral("   ") + QString::fromStdString(dica);
        },
        this);
    connect(&dialogo, &TPontosForm::Mudaram, this, [this] {
        if (FPrograma) FPrograma->AtualizaCampoBreakpoint();
        PontosMudaram();
    });
    connect(&dialogo, &TPontosForm::Vai, this, &TMainForm::VaiPara);
    // Beside the program's windows, not over their fields, where there is room.
    dialogo.adjustSize();
    PosicionaCompanheira(dialogo, {dialogo.size()});
    dialogo.exec();
}

void TMainForm::PontosMudaram() {
    if (FFonte) FFonte->AtualizaPontos();
}

void TMainForm::VaiPara(uint16_t endereco) {
    FPainel.ApontaEndereco(endereco);
    if (FFonte && FFonte->isVisible()) FFonte->MostraEndereco(endereco);
}

void TMainForm::MnuVisualizarChamadasClick() {
    if (!FChamadas) {
        FChamadas = new TChamadasForm(
            FDepurador, FMaquina, [this](uint16_t a) { return DescreveComFonte(a); }, this);
        connect(FChamadas, &TChamadasForm::Vai, this, &TMainForm::VaiPara);
        PreparaCompanheira(*FChamadas, {FChamadas->size(), QSize(FChamadas->width() * 3 / 4, FChamadas->height() * 2 / 3)});
    }
    MostraCompanheira(*FChamadas);
    FChamadas->raise();
    AcompanhaChamadas();
    AtualizaChamadas();
}

void TMainForm::AcompanhaChamadas() {
    const bool ligar = (FFonte && FFonte->isVisible()) || (FChamadas && FChamadas->isVisible());
    if (ligar == FDepurador.ChamadasLigadas()) return;
    FDepurador.DefineChamadas(ligar);
    // Complete when nothing ran since the program was loaded (or the PC zeroed).
    FChamadasDesdeACarga = ligar && FMaquina.ContInstrucoes == 0;
}

void TMainForm::AtualizaChamadas() {
    if (FChamadas && FChamadas->isVisible()) FChamadas->Preenche(FChamadasDesdeACarga);
}

} // namespace kwarp16
