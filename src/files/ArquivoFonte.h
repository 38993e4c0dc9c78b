// Source files: read whole, assembled, and their image put into memory as a load of an
// image file would.
#pragma once

#include "codetools/MontadorFonte.h"
#include "machine/Painel.h"

#include <string>

namespace kwarp16 {

struct Maquina;

struct LeituraFonte {
    bool Ok = false;
    std::string Texto;
    std::string Erro; // the error box text, with the system's reason
};

LeituraFonte LeFonte(const std::string& caminho);

// True when the name ends in ".mem", in any letter case.
bool TemExtensaoImagem(const std::string& caminho);

// True when the file begins with the signature of a memory image (3, "K16"); false when it
// does not, or cannot be read (the caller's own reading then reports why).
bool TemAssinaturaImagem(const std::string& caminho);

struct ResultadoMontagemArquivo {
    enum TEstado {
        Falha,     // the file could not be read: an error box was shown
        ComErros,  // the source has errors: Montagem.Erros; memory is untouched
        Carregado, // memory holds the source's image
    };
    TEstado Estado = Falha;
    std::string Texto; // the source as read
    MontagemFonte Montagem;
};

// Reads and assembles the source (in the machine's mode) and, when it has no errors,
// replaces the whole of memory with its image: registers and PC stay, the unsaved-changes
// mark is cleared, the status line says how many bytes and labels, and every view is
// refreshed. Errors leave memory alone and the status line says how many there are.
ResultadoMontagemArquivo MontaArquivoFonte(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                                           const std::string& caminho);

// The status line after a source was assembled into memory.
std::string MensagemMontagem(const PainelFrontal& painel, const std::string& caminho,
                             const MontagemFonte& montagem);

// The file dialog of "Montar Programa...".
DialogoArquivo DialogoAbrirFonte();

} // namespace kwarp16
