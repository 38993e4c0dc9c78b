// Carga Parcial: one region of a memory image file copied to a chosen place in memory.
#pragma once

#include "machine/Painel.h"

#include <string>

namespace kwarp16 {

struct Maquina;

enum class ResultadoCargaParcial {
    Falha,              // not opened or not read: an error box was shown
    AssinaturaInvalida, // "ERRO: Arquivo incompatível com KWARP 16."
    Cancelada,          // Cancel at one of the three questions
    EnderecoInvalido,   // a typed address was refused with its message
    Copiada,            // the region was copied
};

inline constexpr const char* TituloCargaParcial = "Carga Parcial de Memória";

// Reads the image, reports how complete it was, asks for the first and last address of the
// region and for the destination, and copies the region there, wrapping past 65535. Every
// result but Falha counts as having returned normally. MemoriaModificada is cleared only when
// a region was really copied: after a refused file, a cancelled question or a refused address
// it keeps its value, so hand edits are still offered for saving when the program ends.
ResultadoCargaParcial CargaParcial(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                                   const std::string& caminho);

} // namespace kwarp16
