// Memory image files (.MEM): the byte 3, "K16", then the 65536 memory bytes.
#pragma once

#include "files/ArquivoSistema.h"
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
    bool NaoRegular = false; // on Falha: a named pipe, a device or a socket, never read
};

// Opens the file read-only (only a regular file: a named pipe or a device is refused at once), checks the signature and reads up to 65536 memory bytes in one
// block into destino (65536 bytes); bytes the file does not supply are left as they were.
LeituraImagem LeImagem(const std::string& caminho, uint8_t* destino);

// The last part of a path, after the last separator.
std::string NomeSemPasta(std::string_view caminho);
// The same as messages show it, control characters escaped (TextoVisivel).
std::string NomeVisivel(std::string_view caminho);
// The same as the panel's status line shows it: past the panel's NomeMaximo characters, the
// beginning and the end (the extension) with "…" for the middle.
std::string NomeMensagem(const PainelFrontal& painel, std::string_view caminho);
// The text cut to at most maximo characters (UTF-8) by "…" in its middle; 0 leaves it whole.
std::string EncurtaNoMeio(const std::string& texto, size_t maximo);

// True when the file is a regular file that begins with the signature of a memory image.
bool EhImagemMemoria(const std::string& caminho);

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

// The complete 65540-byte image file of memoria: the signature, then every byte.
std::string ConteudoImagem(const uint8_t* memoria);

// Writes the complete 65540-byte image of memoria safely (GravaArquivoSeguro); the system's
// reason on failure, empty on success.
std::string GravaImagem(const std::string& caminho, const uint8_t* memoria);

} // namespace kwarp16
