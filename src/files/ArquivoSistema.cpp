#include "files/ArquivoSistema.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kwarp16 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view PrefixoTemporario = ".kwarp16-";
constexpr std::string_view SufixoTemporario = ".tmp";

std::string TipoArquivo(mode_t modo) {
    if (S_ISFIFO(modo)) return "pipe nomeado";
    if (S_ISSOCK(modo)) return "socket";
    return "dispositivo";
}

// Opens without blocking (a FIFO would wait for its other end), then makes the descriptor
// blocking again for the reads and writes that follow.
int AbreSemEsperar(const std::string& caminho, int modo) {
    const int fd = ::open(caminho.c_str(), modo | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}

// Writes everything at the descriptor's position; 0 or the error number.
int EscreveTudo(int fd, const void* dados, size_t tamanho) {
    auto p = static_cast<const char*>(dados);
    while (tamanho > 0) {
        const ssize_t n = ::write(fd, p, tamanho);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        p += n;
        tamanho -= static_cast<size_t>(n);
    }
    return 0;
}

int Fecha(int fd) {
    return ::close(fd) == 0 ? 0 : errno;
}

// The whole contents written over the old ones, the file cut to their length and flushed to
// the device: only then is the rewrite a success.
std::string EscreveNoLugar(int fd, const void* dados, size_t tamanho) {
    int erro = ::lseek(fd, 0, SEEK_SET) < 0 ? errno : 0;
    if (!erro) erro = EscreveTudo(fd, dados, tamanho);
    if (!erro && ::ftruncate(fd, static_cast<off_t>(tamanho)) != 0) erro = errno;
    if (!erro && ::fsync(fd) != 0) erro = errno;
    const int erroFecha = Fecha(fd);
    if (!erro) erro = erroFecha;
    return erro ? RazaoErro(erro) : std::string();
}

// The file a path names once every symbolic link is followed, also when the last one points
// at nothing yet (the save then creates that file and the link keeps naming it).
fs::path ResolveLinks(fs::path p) {
    for (int i = 0; i < 40; ++i) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::error_code ec;
        const fs::path destino = fs::read_symlink(p, ec);
        if (ec) return p;
        p = destino.is_absolute() ? destino : p.parent_path() / destino;
    }
    return p; // a loop: opening it reports ELOOP
}

// The process id in a temporary file's name, or 0 when the name is not one of ours.
pid_t ProcessoDoTemporario(std::string_view nome) {
    if (!NomeTemporario(nome)) return 0;
    nome.remove_prefix(PrefixoTemporario.size());
    long pid = 0;
    std::from_chars(nome.data(), nome.data() + nome.size(), pid);
    return static_cast<pid_t>(pid);
}

// Removes the temporary files that a save by this user left in the folder when its process
// was killed. Those of processes still running are theirs to finish.
void LimpaTemporariosVelhos(const fs::path& pasta) {
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        const pid_t pid = ProcessoDoTemporario(nome);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        ::unlink(it->path().c_str());
    }
}

// A new temporary file of this process in the folder (after clearing those that killed
// processes left there): its descriptor, or -1 with the reason in erroPasta. A new file gets
// the mode a direct creation would give it; one that is to replace an existing file starts
// private and takes the old file's mode from the caller.
int CriaTemporario(const fs::path& pasta, bool substitui, std::string& temporario,
                   int& erroPasta) {
    LimpaTemporariosVelhos(pasta);
    static std::atomic<unsigned> serie{0};
    int fd = -1;
    erroPasta = EEXIST;
    for (int tentativa = 0; tentativa < 100 && fd < 0 && erroPasta == EEXIST; ++tentativa) {
        temporario = (pasta / (std::string(PrefixoTemporario) + std::to_string(::getpid()) + "-" +
                               std::to_string(serie++) + std::string(SufixoTemporario)))
                         .string();
        fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    substitui ? 0600 : 0666);
        erroPasta = fd < 0 ? errno : 0;
    }
    return fd;
}

} // namespace

std::string RazaoErro(int erro) {
    switch (erro) {
    case ENOENT: return "arquivo ou pasta inexistente";
    case EACCES:
    case EPERM: return "permissão negada";
    case EISDIR: return "é uma pasta";
    case ENOTDIR: return "não é uma pasta";
    case ENOSPC: return "não há espaço livre no dispositivo";
    case EDQUOT: return "cota de disco excedida";
    case EROFS: return "sistema de arquivos somente para leitura";
    case EFBIG: return "arquivo grande demais";
    case ENAMETOOLONG: return "nome longo demais";
    case EIO: return "erro de entrada e saída";
    default: break;
    }
    std::string texto = std::strerror(erro);
    // "Broken pipe" reads as "broken pipe" after a colon, as the texts above do; a word in
    // capitals stays as it is.
    if (texto.size() > 1 && std::isupper(static_cast<unsigned char>(texto[0])) &&
        std::islower(static_cast<unsigned char>(texto[1])))
        texto[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(texto[0])));
    return texto;
}

bool NomeTemporario(std::string_view nome) {
    if (nome.size() <= PrefixoTemporario.size() + SufixoTemporario.size() ||
        nome.substr(0, PrefixoTemporario.size()) != PrefixoTemporario ||
        nome.substr(nome.size() - SufixoTemporario.size()) != SufixoTemporario)
        return false;
    // PID-N between them.
    const std::string_view meio = nome.substr(
        PrefixoTemporario.size(), nome.size() - PrefixoTemporario.size() - SufixoTemporario.size());
    const size_t traco = meio.find('-');
    if (traco == 0 || traco == std::string_view::npos || traco + 1 == meio.size()) return false;
    for (size_t i = 0; i < meio.size(); ++i)
        if (i != traco && (meio[i] < '0' || meio[i] > '9')) return false;
    return true;
}

LeituraArquivo LeArquivoRegular(const std::string& caminho, size_t maximo) {
    LeituraArquivo r;
    const AberturaArquivo a = AbreLeituraRegular(caminho);
    if (!a.Arquivo) {
        r.Razao = a.NaoRegular ? RazaoNaoRegular(a) : RazaoErro(a.Erro);
        return r;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(a.Arquivo, &std::fclose);
    char bloco[65536];
    size_t lidos;
    errno = 0;
    while ((lidos = std::fread(bloco, 1, sizeof bloco, f.get())) > 0) {
        if (r.Dados.size() + lidos > maximo) {
            r.Dados.clear();
            r.Grande = true;
            r.Razao = "passa de " + std::to_string(maximo) + " bytes";
            return r;
        }
        r.Dados.append(bloco, lidos);
    }
    if (std::ferror(f.get())) {
        r.Dados.clear();
        r.Razao = RazaoErro(errno ? errno : EIO);
        return r;
    }
    r.Ok = true;
    return r;
}

AberturaArquivo AbreLeituraRegular(const std::string& caminho) {
    AberturaArquivo a;
    const int fd = AbreSemEsperar(caminho, O_RDONLY);
    if (fd < 0) {
        a.Erro = errno;
        return a;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        a.Erro = errno;
    } else if (S_ISDIR(st.st_mode)) {
        a.Erro = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        a.NaoRegular = true;
        a.Tipo = TipoArquivo(st.st_mode);
    } else {
        a.Arquivo = ::fdopen(fd, "rb");
        if (a.Arquivo) return a;
        a.Erro = errno;
    }
    ::close(fd);
    return a;
}

AberturaArquivo AbreEscrita(const std::string& caminho) {
    AberturaArquivo a;
    const int fd = AbreSemEsperar(caminho, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) {
        a.Erro = errno;
        return a;
    }
    a.Arquivo = ::fdopen(fd, "wb");
    if (!a.Arquivo) {
        a.Erro = errno;
        ::close(fd);
    }
    return a;
}

std::string RazaoNaoRegular(const AberturaArquivo& a) {
    return "não é um arquivo comum (" + a.Tipo + ")";
}

bool TemExtensao(std::string_view caminho, std::string_view extensao) {
    if (caminho.size() < extensao.size()) return false;
    const std::string_view fim = caminho.substr(caminho.size() - extensao.size());
    return std::equal(fim.begin(), fim.end(), extensao.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

std::string TextoVisivel(std::string_view texto) {
    static constexpr char Digitos[] = "0123456789ABCDEF";
    std::string s;
    s.reserve(texto.size());
    for (const char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b != 0x7F) {
            s += c;
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else {
            s += "\\x";
            s += Digitos[b >> 4];
            s += Digitos[b & 15];
        }
    }
    return s;
}

std::string GravaArquivoSeguro(const std::string& caminho, const void* dados, size_t tamanho) {
    const fs::path alvo = ResolveLinks(caminho);
    struct stat st;
    const bool existe = ::stat(alvo.c_str(), &st) == 0;
    if (!existe && errno != ENOENT) return RazaoErro(errno);

    int antigo = -1; // the old file, open for writing: it must accept it, as for a rewrite
    if (existe) {
        if (S_ISDIR(st.st_mode)) return RazaoErro(EISDIR);
        antigo = AbreSemEsperar(alvo.string(), O_WRONLY);
        if (antigo < 0) return RazaoErro(errno);
        if (!S_ISREG(st.st_mode)) {
            // A device: there is no old file to keep.
            int erro = EscreveTudo(antigo, dados, tamanho);
            const int erroFecha = Fecha(antigo);
            if (!erro) erro = erroFecha;
            return erro ? RazaoErro(erro) : std::string();
        }
    }

    const fs::path pasta = alvo.has_parent_path() ? alvo.parent_path() : fs::path(".");
    std::string temporario;
    int erroPasta = 0;
    const int fd = CriaTemporario(pasta, existe, temporario, erroPasta);
    if (fd < 0) {
        if (antigo >= 0) return EscreveNoLugar(antigo, dados, tamanho);
        return "a pasta " + TextoVisivel(pasta.string()) + " não aceita um arquivo novo (" +
               RazaoErro(erroPasta) + ")";
    }

    if (existe) {
        // Owner and group first (changing them may clear the set-id bits), then the mode.
        // A file another user owns cannot be handed back to them by a replacement, but a
        // rewrite in place keeps it theirs.
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            ::close(fd);
            ::unlink(temporario.c_str());
            return EscreveNoLugar(antigo, dados, tamanho);
        }
        ::fchmod(fd, st.st_mode & 07777);
    }

    int erro = EscreveTudo(fd, dados, tamanho);
    if (!erro && ::fsync(fd) != 0) erro = errno;
    const int erroFecha = Fecha(fd);
    if (!erro) erro = erroFecha;
    if (!erro && ::rename(temporario.c_str(), alvo.c_str()) != 0) erro = errno;
    if (antigo >= 0) ::close(antigo);
    if (erro) {
        ::unlink(temporario.c_str());
        return RazaoErro(erro);
    }
    return {};
}

GravacaoSegura::~GravacaoSegura() {
    if (FArquivo) std::fclose(FArquivo);
    if (!FTemporario.empty()) ::unlink(FTemporario.c_str());
}

std::string GravacaoSegura::Abre(const std::string& caminho) {
    const fs::path alvo = ResolveLinks(caminho);
    FAlvo = alvo.string();
    struct stat st;
    const bool existe = ::stat(alvo.c_str(), &st) == 0;
    if (!existe && errno != ENOENT) return RazaoErro(errno);
    if (existe && S_ISDIR(st.st_mode)) return RazaoErro(EISDIR);
    int fd = -1;
    if (existe) {
        // It must accept writing, as for a rewrite; a device or a named pipe is written
        // directly (one without a reader is an error, never a wait).
        fd = AbreSemEsperar(alvo.string(), O_WRONLY);
        if (fd < 0) return RazaoErro(errno);
        if (!S_ISREG(st.st_mode)) {
            FArquivo = ::fdopen(fd, "wb");
            return FArquivo ? std::string() : RazaoErro(errno);
        }
        ::close(fd);
    }
    const fs::path pasta = alvo.has_parent_path() ? alvo.parent_path() : fs::path(".");
    int erroPasta = 0;
    fd = CriaTemporario(pasta, existe, FTemporario, erroPasta);
    if (fd < 0) {
        FTemporario.clear();
        if (!existe && erroPasta == ENOENT) return RazaoErro(erroPasta);
        if (!existe)
            return "a pasta " + TextoVisivel(pasta.string()) + " não aceita um arquivo novo (" +
                   RazaoErro(erroPasta) + ")";
        fd = ::open(alvo.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) return RazaoErro(errno);
    } else if (existe) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Not ours to hand back: the group we can give stays ours.
        }
        ::fchmod(fd, st.st_mode & 07777);
    }
    FArquivo = ::fdopen(fd, "wb");
    if (!FArquivo) {
        const int erro = errno;
        ::close(fd);
        return RazaoErro(erro);
    }
    return {};
}

std::string GravacaoSegura::Escreve(const void* dados, size_t tamanho) {
    if (tamanho > 0 && std::fwrite(dados, 1, tamanho, FArquivo) != tamanho)
        return RazaoErro(errno ? errno : EIO);
    if (std::fflush(FArquivo) != 0) return RazaoErro(errno ? errno : EIO);
    return {};
}

std::string GravacaoSegura::Conclui() {
    if (!FArquivo) return RazaoErro(EBADF);
    int erro = std::fflush(FArquivo) != 0 ? (errno ? errno : EIO) : 0;
    if (!erro && !FTemporario.empty() && ::fsync(::fileno(FArquivo)) != 0) erro = errno;
    if (std::fclose(FArquivo) != 0 && !erro) erro = errno ? errno : EIO;
    FArquivo = nullptr;
    if (!erro && !FTemporario.empty() && ::rename(FTemporario.c_str(), FAlvo.c_str()) != 0)
        erro = errno;
    if (!erro) FTemporario.clear(); // now the target: the destructor leaves it
    return erro ? RazaoErro(erro) : std::string();
}

TravaPasta::~TravaPasta() {
    if (FFd >= 0) ::close(FFd); // the lock goes with the descriptor
}

bool TravaPasta::Trava(const std::string& pasta) {
    FFd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FFd < 0) return true; // the batch's own reading of the folder reports why
    if (::flock(FFd, LOCK_EX | LOCK_NB) == 0) return true;
    const int erro = errno;
    ::close(FFd);
    FFd = -1;
    return erro != EWOULDBLOCK;
}

bool MesmoArquivo(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    const bool ea = ::stat(a.c_str(), &sa) == 0, eb = ::stat(b.c_str(), &sb) == 0;
    if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (ea != eb) return false;
    // Neither exists yet: the same name in the same folder.
    auto resolvido = [](const std::string& c) {
        std::error_code ec;
        const fs::path p = ResolveLinks(c);
        const fs::path absoluto = fs::absolute(p, ec);
        const fs::path pasta = fs::weakly_canonical(absoluto.parent_path(), ec);
        return (pasta / absoluto.filename()).lexically_normal();
    };
    return resolvido(a) == resolvido(b);
}

int EhSaidaPadrao(const std::string& caminho) {
    struct stat st, nulo;
    if (::stat(caminho.c_str(), &st) != 0) return 0;
    if (S_ISCHR(st.st_mode) && ::stat("/dev/null", &nulo) == 0 && st.st_rdev == nulo.st_rdev)
        return 0;
    for (int fd : {1, 2}) {
        struct stat padrao;
        if (::fstat(fd, &padrao) == 0 && padrao.st_dev == st.st_dev && padrao.st_ino == st.st_ino)
            return fd;
    }
    return 0;
}

} // namespace kwarp16
