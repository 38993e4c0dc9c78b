// The main window's commands on memory as a whole and on files (menus Arquivo and Editar),
// as sequences of dialogs through the front panel and the dialogs, so that they run the same
// way in the windows and under the tests' recording fakes.
#pragma once

#include "files/ArquivoMemoria.h"
#include "files/SalvaTexto.h"
#include "machine/Painel.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace kwarp16 {

struct Maquina;

// The main window's three file dialogs. Each lives as long as the window and offers, the next
// time it opens, the name last chosen in it.
struct DialogosArquivoMemoria {
    DialogoArquivo OpenDialog = DialogoAbrirMemoria();
    DialogoArquivo SaveDialog = DialogoSalvarMemoria();
    DialogoArquivo SaveTxtDialog = DialogoSalvarTexto();
};

// Carregar: a file chosen in OpenDialog is loaded; ArquivoCarregado is set when the loader
// returned normally, whatever it reported. Cancelling the dialog does nothing.
void ComandoCarregar(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                     DialogosArquivoMemoria& arquivos);

// Carregar with the file already chosen (the one named on the program's command line): the
// same load and messages, and the dialog offers this name the next time it opens.
void CarregaArquivoEscolhido(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                             DialogosArquivoMemoria& arquivos, const std::string& caminho);

// Carga Parcial: as Carregar, with the partial load and its three questions.
void ComandoCargaParcial(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                         DialogosArquivoMemoria& arquivos);

// Salvar: memory written to the file chosen in SaveDialog.
void ComandoSalvar(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                   DialogosArquivoMemoria& arquivos);

// Shows the region dialog; the regions after Ok, nothing after Cancelar.
using PerguntaRegioesTexto = std::function<std::optional<RegioesTexto>()>;

// Salvar Texto: the file chosen in SaveTxtDialog, then the region dialog, then the listing.
void ComandoSalvarTexto(const Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                        DialogosArquivoMemoria& arquivos, const PerguntaRegioesTexto& regioes);

// Ir Para: the address whose row the window activated last selects, or nothing after the
// invalid-position message. Cancel gives the initial text back, so it goes to address 0.
std::optional<uint16_t> IrPara(const Maquina& m, PainelFrontal& painel, Dialogos& dialogos);

// Zerar memória: Memoria[start..end] := 0 when end >= start; the views are refreshed even when
// nothing was zeroed. MemoriaModificada is not touched.
void ZeraMemoria(Maquina& m, PainelFrontal& painel, Dialogos& dialogos);

// Copiar memória: the region start..end (at least two bytes) copied from a snapshot taken
// before the first question, so overlapping regions copy as if read whole first; the
// destination wraps from 65535 to 0. MemoriaModificada is not touched.
void CopiaMemoria(Maquina& m, PainelFrontal& painel, Dialogos& dialogos);

// The question when the main window is asked to close. True when it may close; Rodando is
// then cleared so that a run in progress ends after its instruction. A cancelled save dialog
// or a failed save keeps the window open and the run going.
bool PerguntaFechamento(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                        DialogosArquivoMemoria& arquivos);

// After the compatibility mode has changed: offers to reload memory when it was edited or
// came from a file. A file that the loader read or refused sets ArquivoCarregado and ends a
// run in progress; MemoriaModificada is left to the loader, which keeps it set when a refused
// file replaced nothing. False only when the reload failed with an error box, in which case
// the command ends without its refresh and the flags keep their values.
bool RecarregaAposModo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                       DialogosArquivoMemoria& arquivos);

} // namespace kwarp16
