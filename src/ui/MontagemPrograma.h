// "Montar Programa...", "Remontar" and "Remontar Automaticamente" of the Arquivo menu: a
// source file assembled into memory, again on request (F5) or whenever the file changes on
// disk, with its errors listed in a window of their own.
#pragma once

#include "codetools/MapaFonte.h"
#include "codetools/MontadorFonte.h"
#include "machine/Painel.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <string>

class QAction;
class QFileSystemWatcher;
class QMenu;
class QTimer;
class QWidget;

namespace kwarp16 {

struct Maquina;
class TMontagemForm;

class TMontagemPrograma : public QObject {
    Q_OBJECT
  public:
    TMontagemPrograma(Maquina& m, PainelFrontal& painel, Dialogos& dialogos, QWidget* dono);

    const std::string& Arquivo() const { return FArquivo; }
    TMontagemForm* FormErros() const;
    // What the last source loaded says of an address: "laco+4 — linha 12: ADD (R1)+, R0",
    // while memory there still holds the bytes that line made; empty otherwise.
    std::string Dica(uint16_t endereco) const;
    // The last source loaded: its assembly (with its labels), its map and its text; empty
    // before the first.
    bool Carregou() const { return !FCarregada.Imagem.empty(); }
    const MontagemFonte& Carregada() const { return FCarregada; }
    const MapaFonte& Mapa() const { return FMapa; }
    const std::string& TextoCarregado() const { return FTextoCarregado; }

  public slots:
    void MnuArqMontarClick();   // choose a source, then assemble it
    void MnuArqRemontarClick(); // the same source again; the first time, choose it
    void MnuArqRemontarAutoClick(bool ligado);
    // Assembles the source at caminho, as if it had been chosen in Montar Programa.
    void MontaArquivo(const std::string& caminho);

  signals:
    // Memory now holds the source's image; the first address it wrote, or -1.
    void Montado(int primeiroEndereco);
    // The source's folder can no longer be watched: the automatic reassembly is off, and
    // the status line says so.
    void ObservacaoPerdida();
    // An error of the list was chosen: the source's file, the line and column.
    void ErroEscolhido(const std::string& arquivo, int linha, int coluna);

  private:
    void Monta();
    void CriaForm();
    bool Observa();
    void ArquivoMudou();
    void PerdeObservacao();

    Maquina& FMaquina;
    PainelFrontal& FPainel;
    Dialogos& FDialogos;
    QWidget* FDono;
    std::string FArquivo;
    std::string FNomeInicial; // offered by the file dialog
    bool FAutomatico = false;
    QFileSystemWatcher* FObservador = nullptr;
    QTimer* FEspera = nullptr; // an editor's save is often several writes: wait for the last
    // The source as the last assembly read it, and the file's time then: a change in the
    // folder that leaves both alone (another file saved beside it) assembles nothing.
    std::string FTextoMontado;
    QDateTime FMomentoMontado;
    bool FLeituraPendente = true; // the last reading failed, or none was made
    QPointer<TMontagemForm> FForm;
    MontagemFonte FCarregada; // the last source loaded, with its map
    MapaFonte FMapa;
    std::string FTextoCarregado;
};

} // namespace kwarp16
