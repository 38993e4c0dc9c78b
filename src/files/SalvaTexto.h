// The text listing (Salvar Texto): program lines for one region, an empty line, data lines for
// another, in the current base; and the rules of the dialog that asks for the two regions.
#pragma once

#include "machine/Painel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kwarp16 {

struct Maquina;

// The two regions; the values are those the region dialog shows every time it opens.
struct RegioesTexto {
    int32_t IniP = 0;
    int32_t FimP = 1023;
    int32_t IniD = 65000;
    int32_t FimD = 65535;
};

// The dialog's four fields, in the order they are read.
enum class CampoRegiao { InicioP, FimP, InicioD, FimD };

struct ErroRegiao {
    CampoRegiao Campo; // the field that gets the focus
    std::string Mensagem;
};

// The texts the four fields show when the dialog opens (and after Cancelar), in the base.
std::array<std::string, 4> TextosRegioesPadrao(bool decimal);

// Reads the fields in order into regioes. At the first value outside 0..65535 the reading
// stops: that field's message for the dialog's info line, and the dialog stays open. A region
// whose first address is above its last is accepted: it is simply empty.
std::optional<ErroRegiao> ValidaRegioes(const std::array<std::string, 4>& textos, bool decimal,
                                        RegioesTexto& regioes);

// Produces the listing line by line, each already in Windows-1252 with CR LF, and hands each
// to escreve; stops at the first line escreve refuses. False when one was refused.
bool GeraListagem(const Maquina& m, const RegioesTexto& regioes,
                  const std::function<bool(const std::string&)>& escreve);

// Writes the listing to the file, after the region dialog has closed with OK: hourglass and
// the status line "Salvando arquivo X. Aguarde...", events pumped once, then the file. True
// when it was completely written ("Arquivo X salvo."); false after the error box of a file
// that cannot be created or "Erro na gravacao. Verifique disco.".
bool SalvaTexto(const Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                const std::string& caminho, const RegioesTexto& regioes);

// The save dialog of the main window that chooses the listing's file.
DialogoArquivo DialogoSalvarTexto();

} // namespace kwarp16
