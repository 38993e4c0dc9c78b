// What the memory files need of the operating system beyond the standard library: opening
// without ever waiting on a named pipe, telling regular files from the rest, and replacing a
// file safely while keeping its links, owner and permissions.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace kwarp16 {

// A file opened by the functions below: Arquivo on success; otherwise Erro is the system's
// error number, or 0 with NaoRegular set for something that is not a regular file.
struct AberturaArquivo {
    std::FILE* Arquivo = nullptr;
    int Erro = 0;
    bool NaoRegular = false;
    std::string Tipo; // with NaoRegular: "pipe nomeado", "dispositivo", "socket"
};

// Opens a regular file for reading. A named pipe is opened without waiting for a writer and
// refused, as are devices and sockets (NaoRegular); a folder gives EISDIR.
AberturaArquivo AbreLeituraRegular(const std::string& caminho);

// A regular file read whole, at most maximo bytes: Ok with its bytes; else Razao, the reason
// to follow "arquivo X: " in a message (the system's, or that the file is larger than maximo,
// with Grande set).
struct LeituraArquivo {
    bool Ok = false;
    std::string Dados;
    std::string Razao;
    bool Grande = false;
};
LeituraArquivo LeArquivoRegular(const std::string& caminho, size_t maximo);

// Creates or empties a file for writing, as fopen "wb" does, but a named pipe without a
// reader is an error (ENXIO) instead of a wait.
AberturaArquivo AbreEscrita(const std::string& caminho);

// The system's reason for an error number, worded to follow "arquivo X: " in the program's
// messages: the common ones in Portuguese whatever language the system speaks, any other as
// the system words it.
std::string RazaoErro(int erro);

// The reason for a NaoRegular opening, to follow "arquivo X: " in a message.
std::string RazaoNaoRegular(const AberturaArquivo& a);

// A file or folder name as messages and logs show it: control characters (a newline, a tab,
// an escape) are written as \n, \r, \t or \xHH, so that one name is one line of text.
std::string TextoVisivel(std::string_view texto);

// True when the name ends in extensao (".mem", with its dot, in lower case) in any letter
// case.
bool TemExtensao(std::string_view caminho, std::string_view extensao);

// Writes data to path so that a failure never destroys the old file: the new contents go to a
// temporary file in the same folder (".kwarp16-PID-N.tmp"), which replaces the target once it
// is completely written and flushed. A symbolic link, even a dangling one, is followed and
// stays a link; the old file's permissions and, where the system lets it, its owner and group
// are kept. When the folder refuses the temporary file, or the owner could not be kept, a
// target that accepts writing is rewritten in place instead (the whole contents written and
// flushed before success). Temporary files left behind by a process of this user that no
// longer runs are removed at the next save into that folder. A target that exists must
// accept writing; one that is not a regular file (a device) is written directly. Empty on
// success, else the system's reason (naming the folder when the folder is to blame).
std::string GravaArquivoSeguro(const std::string& caminho, const void* dados, size_t tamanho);

// A file written in full beside its target and put in its place only when asked: a run that
// fails or is killed midway leaves the old file as it was (a temporary a killed process left is
// removed by a later save into that folder), and several outputs can be prepared first and
// put in place together. Links are followed and the old file's permissions kept, as by
// GravaArquivoSeguro. A target that is not a regular file (a device, a named pipe with a
// reader) is written directly; so is a target in a folder that refuses new files, rewritten
// from the start.
class GravacaoSegura {
  public:
    GravacaoSegura() = default;
    GravacaoSegura(const GravacaoSegura&) = delete;
    GravacaoSegura& operator=(const GravacaoSegura&) = delete;
    ~GravacaoSegura(); // what was not put in place is given up: the temporary removed

    // Opens where the contents go; empty, or the system's reason.
    std::string Abre(const std::string& caminho);
    std::FILE* Arquivo() const { return FArquivo; }
    // Writes the whole contents and flushes them; empty, or the system's reason.
    std::string Escreve(const void* dados, size_t tamanho);
    // Flushes and closes the file, then puts it in the target's place; empty, or the reason.
    std::string Conclui();

  private:
    std::FILE* FArquivo = nullptr;
    std::string FTemporario; // empty when the target itself is being written
    std::string FAlvo;
};

// An advisory lock (flock) on a folder, held while the object lives, so that two batches never
// work in one folder at once.
class TravaPasta {
  public:
    TravaPasta() = default;
    TravaPasta(const TravaPasta&) = delete;
    TravaPasta& operator=(const TravaPasta&) = delete;
    ~TravaPasta();
    // True when the lock is ours, or when the folder cannot be locked at all (a file system
    // without locks); false when another process holds it.
    bool Trava(const std::string& pasta);

  private:
    int FFd = -1;
};

// True when the two names are one file: the same device and inode once links are followed,
// or, for a file that does not exist yet, the same path once its folder is resolved.
bool MesmoArquivo(const std::string& a, const std::string& b);

// The standard stream (1 or 2) of this process that the name is, or 0: the same file as
// that descriptor, as /dev/stdout or /proc/self/fd/2 are. The null device is none of them.
int EhSaidaPadrao(const std::string& caminho);

// True for the name of a temporary file made by GravaArquivoSeguro.
bool NomeTemporario(std::string_view nome);

} // namespace kwarp16
