// Memory image files (.MEM): the byte 3, "K16", then the 65536 memory bytes.
#pragma once

#include "machine/Painel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kwarp16 {

struct Maquina;

inline constexpr int TamanhoAssinatura = 4;
inline constexpr int TamanhoImagem = TamanhoAssinatura + 65536;

enum class ResultadoCarga {
    Falha,              // the file could not be opened or read: an error box was shown
    AssinaturaInvalida, // "ERRO: Arquivo incompatível com KWARP 16."
    Completo,           // "Arquivo X (KWARP 16) carregado."
    VersaoAntiga,       // one byte short: address 65535 := 63
    Curto,              // "ERRO não identificado na leitura do arquivo."
};

// What reading an image gave: the signature, then up to 65536 memory bytes.
struct LeituraImagem {
    enum TEstado {
        Falha,              // not opened, shorter than the signature, or a read error
        AssinaturaInvalida, // the first four bytes are not 3, "K16"
        Lida,               // Lidos memory bytes were read
    };
    TEstado Estado = Falha;
    size_t Lidos = 0;
    std::string Erro; // on Falha: the error box text, with the system's reason
};

// Opens the file read-only, checks the signature and reads up to 65536 memory bytes in one
// block into destino (65536 bytes); bytes the file does not supply are left as they were.
LeituraImagem LeImagem(const std::string& caminho, uint8_t* destino);

// The last part of a path, after the last separator.
std::string NomeSemPasta(std::string_view caminho);

// The file dialogs of the main window.
DialogoArquivo DialogoAbrirMemoria();
DialogoArquivo DialogoSalvarMemoria();

// Replaces memory with the file's contents and reports through the front panel. Everything
// but Falha counts as having returned normally. Registers, flags and counters stay.
ResultadoCarga CarregaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                              const std::string& caminho);

// Writes the complete image. The old file is replaced only once the new one is completely
// written, so a failed save never destroys it. False when it failed (error box shown).
bool SalvaArquivo(Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                  const std::string& caminho);

// Writes the complete 65540-byte image of memoria (safely, as below); the system's reason
// on failure, empty on success.
std::string GravaImagem(const std::string& caminho, const uint8_t* memoria);

// Writes data to path through a temporary file in the same folder renamed over the target
// when every byte is written and flushed. On failure the target is untouched and the
// returned text is the system's reason; empty on success. A target that exists must accept
// writing, as it would for a direct rewrite; one that is not a regular file (a device) is
// written directly, since there is no old file to keep.
std::string GravaArquivoSeguro(const std::string& caminho, const void* dados, size_t tamanho);

} // namespace kwarp16
