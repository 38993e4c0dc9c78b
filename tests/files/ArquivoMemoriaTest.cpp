#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "ArquivosTeste.h"
#include "files/ArquivoSistema.h"
#include "files/CargaParcial.h"
#include "files/SalvaTexto.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kwarp16 {
namespace {

using teste::BytePadrao;
using teste::BytesImagem;
using teste::GravaBytes;
using teste::LeBytes;

// Every machine value a load must leave alone, to compare before and after.
struct Registradores {
    std::array<uint16_t, 8> Reg;
    uint8_t N, Z, V, C;
    uint16_t Breakpoint;
    int64_t Acessos, Instrucoes;
    bool operator==(const Registradores&) const = default;
};
Registradores Registros(const Maquina& m) {
    return {m.Reg,   m.FlagN,      m.FlagZ,       m.FlagV,
            m.FlagC, m.Breakpoint, m.ContAcessos, m.ContInstrucoes};
}

class ArquivoMemoria : public ::testing::Test {
  protected:
    void SetUp() override {
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            m->Memoria[a] = 0xAA;
        m->Reg = {1, 2, 3, 4, 5, 6, 7, 1234};
        m->FlagN = 1, m->FlagZ = 0, m->FlagV = 1, m->FlagC = 1;
        m->Breakpoint = 300;
        m->ContAcessos = 11, m->ContInstrucoes = 5;
        m->MemoriaModificada = true; // a hand edit happened before
    }
    std::unique_ptr<Maquina> m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    teste::DialogosGravador dialogos;
    teste::TPastaTemporaria pasta;
};

TEST_F(ArquivoMemoria, CadaTamanhoComAAssinaturaCerta) {
    struct Caso {
        size_t Tamanho;
        ResultadoCarga Resultado;
        std::string Mensagem;
        size_t Carregados; // memory bytes taken from the file
    } casos[] = {
        {4, ResultadoCarga::Curto, "ERRO não identificado na leitura do arquivo.", 0},
        {1000, ResultadoCarga::Curto, "ERRO não identificado na leitura do arquivo.", 996},
        {65538, ResultadoCarga::Curto, "ERRO não identificado na leitura do arquivo.", 65534},
        {65539, ResultadoCarga::VersaoAntiga, "Arquivo gerado em versão antiga: faltou 1 byte.",
         65535},
        {65540, ResultadoCarga::Completo, "Arquivo prog.mem (KWARP 16) carregado.", 65536},
        {70000, ResultadoCarga::Completo, "Arquivo prog.mem (KWARP 16) carregado.", 65536},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("file of " + std::to_string(c.Tamanho) + " bytes");
        SetUp();
        painel = {};
        const auto antes = Registros(*m);
        GravaBytes(pasta / "prog.mem", BytesImagem(c.Tamanho, 5));
        EXPECT_EQ(CarregaArquivo(*m, painel, dialogos, pasta / "prog.mem"), c.Resultado);
        EXPECT_EQ(painel.Mensagens, std::vector<std::string>{c.Mensagem});
        EXPECT_EQ(painel.ContAtualizaTudo, 1);
        // A short image leaves memory past its bytes as it was, hand edits included.
        EXPECT_EQ(m->MemoriaModificada, c.Resultado == ResultadoCarga::Curto);
        EXPECT_EQ(Registros(*m), antes);
        size_t diferentes = 0;
        for (size_t a = 0; a < TamanhoMemoria; ++a) {
            uint8_t esperado = a < c.Carregados ? BytePadrao(a, 5) : 0xAA;
            if (c.Resultado == ResultadoCarga::VersaoAntiga && a == 65535) esperado = 63;
            if (m->Memoria[a] != esperado && diferentes++ < 3)
                ADD_FAILURE() << "address " << a << ": " << int(m->Memoria[a]) << " instead of "
                              << int(esperado);
        }
        EXPECT_TRUE(dialogos.Erros.empty());
    }
}

// A refused file changes nothing: no memory byte, no refresh, and the unsaved-changes mark
// keeps its value (so the exit question still offers the hand edits for saving).
TEST_F(ArquivoMemoria, ArquivosRecusadosNaoMexemNaMemoriaNemNaMarca) {
    auto comAssinatura = [](std::vector<uint8_t> b, size_t i, uint8_t valor) {
        b[i] = valor;
        return b;
    };
    struct Caso {
        std::string Nome;
        std::vector<uint8_t> Bytes;
        ResultadoCarga Resultado;
        std::string Erro; // part of the error box; empty when a status message is expected
    } casos[] = {
        {"empty", {}, ResultadoCarga::Falha, "leitura além do fim do arquivo"},
        {"one byte", {3}, ResultadoCarga::Falha, "leitura além do fim do arquivo"},
        {"two bytes", {3, 'K'}, ResultadoCarga::Falha, "leitura além do fim do arquivo"},
        {"three bytes", {3, 'K', '1'}, ResultadoCarga::Falha, "leitura além do fim do arquivo"},
        {"first byte 4", comAssinatura(BytesImagem(65540, 1), 0, 4),
         ResultadoCarga::AssinaturaInvalida, ""},
        {"lower-case k16", comAssinatura(BytesImagem(65540, 1), 1, 'k'),
         ResultadoCarga::AssinaturaInvalida, ""},
    };
    for (bool marca : {true, false}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.Nome + (marca ? ", memory edited" : ", memory saved"));
            SetUp();
            m->MemoriaModificada = marca;
            painel = {};
            dialogos.Erros.clear();
            const auto antes = m->Memoria;
            GravaBytes(pasta / "x.mem", c.Bytes);
            EXPECT_EQ(CarregaArquivo(*m, painel, dialogos, pasta / "x.mem"), c.Resultado);
            EXPECT_TRUE(m->Memoria == antes);
            EXPECT_EQ(m->MemoriaModificada, marca);
            EXPECT_EQ(painel.ContAtualizaTudo, 0);
            if (c.Erro.empty()) {
                EXPECT_EQ(painel.Mensagens,
                          std::vector<std::string>{"ERRO: Arquivo incompatível com KWARP 16."});
                EXPECT_TRUE(dialogos.Erros.empty());
            } else {
                EXPECT_TRUE(painel.Mensagens.empty());
                ASSERT_EQ(dialogos.Erros.size(), 1u);
                EXPECT_NE(dialogos.Erros[0].find("x.mem"), std::string::npos) << dialogos.Erros[0];
                EXPECT_EQ(dialogos.Erros[0].find(pasta.Caminho().string()), std::string::npos);
                EXPECT_NE(dialogos.Erros[0].find(c.Erro), std::string::npos) << dialogos.Erros[0];
            }
        }
    }
}

TEST_F(ArquivoMemoria, ArquivosQueNaoAbremOuNaoSeLeemDaoARazaoDoSistema) {
    std::filesystem::create_directory(pasta / "pasta.mem");
    struct Caso {
        std::string Caminho, Razao;
    } casos[] = {
        {pasta / "falta.mem", "arquivo ou pasta inexistente"},
        {pasta / "pasta.mem", "é uma pasta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Caminho);
        dialogos.Erros.clear();
        const auto antes = m->Memoria;
        EXPECT_EQ(CarregaArquivo(*m, painel, dialogos, c.Caminho), ResultadoCarga::Falha);
        ASSERT_EQ(dialogos.Erros.size(), 1u);
        EXPECT_NE(dialogos.Erros[0].find(c.Razao), std::string::npos) << dialogos.Erros[0];
        EXPECT_TRUE(m->Memoria == antes);
        EXPECT_TRUE(m->MemoriaModificada);
        EXPECT_TRUE(painel.Mensagens.empty());
        EXPECT_EQ(painel.ContAtualizaTudo, 0);
    }
}

TEST_F(ArquivoMemoria, SalvarEscreveAImagemCompletaECarregarARestaura) {
    for (size_t a = 0; a < TamanhoMemoria; ++a)
        m->Memoria[a] = BytePadrao(a, 9);
    const auto salva = m->Memoria;
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "novo.mem"));
    EXPECT_EQ(painel.Mensagens, std::vector<std::string>{"Arquivo novo.mem (KWARP 16) salvo."});
    EXPECT_FALSE(m->MemoriaModificada);
    EXPECT_EQ(LeBytes(pasta / "novo.mem"), BytesImagem(TamanhoImagem, 9));
    EXPECT_EQ(pasta.Nomes(), std::vector<std::string>{"novo.mem"}); // no temporary file left

    m->Memoria.fill(0x55);
    m->Reg[7] = 4321;
    m->MemoriaModificada = true;
    const auto antes = Registros(*m);
    EXPECT_EQ(CarregaArquivo(*m, painel, dialogos, pasta / "novo.mem"), ResultadoCarga::Completo);
    EXPECT_TRUE(m->Memoria == salva);
    EXPECT_EQ(Registros(*m), antes);

    // Loading an old image and saving it again gives a complete one.
    GravaBytes(pasta / "velho.mem", BytesImagem(65539, 2));
    CarregaArquivo(*m, painel, dialogos, pasta / "velho.mem");
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "velho.mem"));
    auto esperado = BytesImagem(TamanhoImagem, 2);
    esperado.back() = 63;
    EXPECT_EQ(LeBytes(pasta / "velho.mem"), esperado);
}

// Replacing a file keeps what the old one was: its permissions, and a link that named it.
TEST_F(ArquivoMemoria, SalvarSubstituiOArquivoQueUmLinkNomeiaEMantemSuasPermissoes) {
    namespace fs = std::filesystem;
    GravaBytes(pasta / "alvo.mem", {1, 2, 3});
    fs::permissions(pasta / "alvo.mem",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("alvo.mem", pasta / "link.mem");
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "link.mem"));
    EXPECT_TRUE(fs::is_symlink(pasta / "link.mem"));
    EXPECT_EQ(LeBytes(pasta / "alvo.mem").size(), size_t(TamanhoImagem));
    EXPECT_EQ(fs::status(pasta / "alvo.mem").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(painel.Mensagens, std::vector<std::string>{"Arquivo link.mem (KWARP 16) salvo."});
}

TEST_F(ArquivoMemoria, SalvarQueFalhaDeixaOArquivoAntigoComoEstava) {
    const auto antigo = BytesImagem(TamanhoImagem, 77);
    GravaBytes(pasta / "prog.mem", antigo);
    std::filesystem::create_directory(pasta / "pasta.mem");
    struct Caso {
        std::string Nome, Caminho, Razao;
        rlim_t Limite; // 0: none
    } casos[] = {
        {"write fails midway", pasta / "prog.mem", "arquivo grande demais", 30000},
        {"full device", "/dev/full", "não há espaço livre no dispositivo", 0},
        {"target is a folder", pasta / "pasta.mem", "é uma pasta", 0},
        {"folder missing", pasta / "nao/existe.mem", "arquivo ou pasta inexistente", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        dialogos.Erros.clear();
        painel = {};
        m->MemoriaModificada = true;
        bool salvou;
        if (c.Limite) {
            teste::TLimiteTamanhoArquivo limite(c.Limite);
            salvou = SalvaArquivo(*m, painel, dialogos, c.Caminho);
        } else {
            salvou = SalvaArquivo(*m, painel, dialogos, c.Caminho);
        }
        EXPECT_FALSE(salvou);
        ASSERT_EQ(dialogos.Erros.size(), 1u);
        EXPECT_NE(dialogos.Erros[0].find(c.Razao), std::string::npos) << dialogos.Erros[0];
        EXPECT_NE(dialogos.Erros[0].find(NomeSemPasta(c.Caminho)), std::string::npos);
        EXPECT_TRUE(painel.Mensagens.empty());
        EXPECT_TRUE(m->MemoriaModificada);
        EXPECT_EQ(LeBytes(pasta / "prog.mem"), antigo);
        EXPECT_EQ(pasta.Nomes(), (std::vector<std::string>{"pasta.mem", "prog.mem"}));
    }
}

// A named pipe or a device in place of a file never blocks a file operation and is never
// read as an image: loads refuse it at once with the kind of file named, and saves of an
// image or a listing into a pipe that nobody reads fail instead of waiting.
TEST_F(ArquivoMemoria, PipesEDispositivosNuncaBloqueiamENaoSaoImagens) {
    teste::TLimiteTempo limite(20);
    ASSERT_EQ(mkfifo((pasta / "x.mem").c_str(), 0600), 0);
    struct Caso {
        std::string Caminho, Razao;
    } casos[] = {
        {pasta / "x.mem", "não é um arquivo comum (pipe nomeado)"},
        {"/dev/zero", "não é um arquivo comum (dispositivo)"},
    };
    const std::function<bool(const std::string&)> cargas[] = {
        [&](const std::string& c) {
            return CarregaArquivo(*m, painel, dialogos, c) == ResultadoCarga::Falha;
        },
        [&](const std::string& c) {
            return CargaParcial(*m, painel, dialogos, c) == ResultadoCargaParcial::Falha;
        },
    };
    for (const Caso& c : casos)
        for (const auto& carga : cargas) {
            SCOPED_TRACE(c.Caminho);
            dialogos.Erros.clear();
            const auto antes = m->Memoria;
            EXPECT_TRUE(carga(c.Caminho));
            ASSERT_EQ(dialogos.Erros.size(), 1u);
            EXPECT_NE(dialogos.Erros[0].find(NomeSemPasta(c.Caminho) + ": " + c.Razao),
                      std::string::npos)
                << dialogos.Erros[0];
            EXPECT_TRUE(m->Memoria == antes);
            EXPECT_TRUE(m->MemoriaModificada);
            EXPECT_TRUE(painel.Mensagens.empty());
        }

    dialogos.Erros.clear();
    EXPECT_FALSE(SalvaArquivo(*m, painel, dialogos, pasta / "x.mem"));
    EXPECT_FALSE(SalvaTexto(*m, painel, dialogos, pasta / "x.mem", RegioesTexto{}));
    ASSERT_EQ(dialogos.Erros.size(), 2u);
    for (const std::string& erro : dialogos.Erros)
        EXPECT_NE(erro.find(RazaoErro(ENXIO)), std::string::npos) << erro;
    EXPECT_TRUE(std::filesystem::is_fifo(pasta / "x.mem"));
}

// A folder that refuses new files (the temporary file of a safe replacement) does not stop
// the save of a file that accepts writing: it is rewritten in place. When neither works, the
// error names the folder.
TEST_F(ArquivoMemoria, NumaPastaQueRecusaArquivosNovosReescreveNoLugar) {
    namespace fs = std::filesystem;
    for (size_t a = 0; a < TamanhoMemoria; ++a)
        m->Memoria[a] = BytePadrao(a, 3);
    const fs::path ro = pasta.Caminho() / "ro";
    {
        teste::TUsuarioComum usuario(pasta.Caminho());
        fs::create_directory(ro);
        GravaBytes(ro / "x.mem", BytesImagem(100, 1));
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(SalvaArquivo(*m, painel, dialogos, ro / "x.mem"));
        EXPECT_FALSE(SalvaArquivo(*m, painel, dialogos, ro / "novo.mem"));
        fs::permissions(ro, fs::perms::owner_all);
    }
    EXPECT_EQ(LeBytes(ro / "x.mem"), BytesImagem(TamanhoImagem, 3));
    EXPECT_EQ(painel.Mensagens, std::vector<std::string>{"Arquivo x.mem (KWARP 16) salvo."});
    ASSERT_EQ(dialogos.Erros.size(), 1u);
    EXPECT_EQ(dialogos.Erros[0], "Erro na gravação do arquivo novo.mem: a pasta " + ro.string() +
                                     " não aceita um arquivo novo (permissão negada).");
    std::vector<std::string> nomes; // no temporary file left
    for (const auto& e : fs::directory_iterator(ro))
        nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes, std::vector<std::string>{"x.mem"});
}

// A save behaves as a rewrite of the file would: a name as long as the system allows saves;
// a link that names a file not there yet gets that file and stays a link; the owner stays,
// handed back to them where the system allows it and by a rewrite in place where it does not
// (run as root: a file of another user; root's file saved by another user).
TEST_F(ArquivoMemoria, SalvarMantemNomesLinksEDonos) {
    namespace fs = std::filesystem;
    const std::string longo = std::string(251, 'n') + ".mem";
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / longo)) << dialogos.Erros.at(0);
    EXPECT_EQ(LeBytes(pasta / longo).size(), size_t(TamanhoImagem));

    fs::create_symlink("novo.mem", pasta / "link.mem");
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "link.mem"));
    EXPECT_TRUE(fs::is_symlink(pasta / "link.mem"));
    EXPECT_EQ(LeBytes(pasta / "novo.mem").size(), size_t(TamanhoImagem));
    EXPECT_EQ(pasta.Nomes(), (std::vector<std::string>{"link.mem", longo, "novo.mem"}));

    struct stat st;
    const bool root = geteuid() == 0;
    GravaBytes(pasta / "dele.mem", {1});
    if (root) {
        ASSERT_EQ(chown((pasta / "dele.mem").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(stat((pasta / "dele.mem").c_str(), &st), 0);
    const uid_t dono = st.st_uid;
    const gid_t grupo = st.st_gid;
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "dele.mem"));
    ASSERT_EQ(stat((pasta / "dele.mem").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, dono);
    EXPECT_EQ(st.st_gid, grupo);
    EXPECT_EQ(st.st_size, TamanhoImagem);

    GravaBytes(pasta / "raiz.mem", {1});
    fs::permissions(pasta / "raiz.mem", fs::perms::all);
    ASSERT_EQ(stat((pasta / "raiz.mem").c_str(), &st), 0);
    const uid_t donoRaiz = st.st_uid;
    {
        teste::TUsuarioComum usuario(pasta.Caminho());
        EXPECT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "raiz.mem"));
    }
    ASSERT_EQ(stat((pasta / "raiz.mem").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, donoRaiz);
    EXPECT_EQ(st.st_size, TamanhoImagem);
    EXPECT_TRUE(dialogos.Erros.empty());
}

// A save killed midway leaves its temporary file; the next save in that folder removes those
// of processes that no longer run, and only those.
TEST_F(ArquivoMemoria, TemporariosAbandonadosSaoRemovidosNoProximoSalvar) {
    const std::string morto = ".kwarp16-2147483646-0.tmp"; // above any process id
    const std::string vivo = ".kwarp16-" + std::to_string(getppid()) + "-3.tmp";
    for (const std::string& nome : {morto, vivo, std::string(".kwarp16-x-0.tmp"),
                                    std::string("notas.tmp")})
        GravaBytes(pasta / nome, BytesImagem(TamanhoImagem, 1));
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "prog.mem"));
    std::vector<std::string> ficam{".kwarp16-x-0.tmp", vivo, "notas.tmp", "prog.mem"};
    std::sort(ficam.begin(), ficam.end());
    EXPECT_EQ(pasta.Nomes(), ficam);
}

// A file written through GravacaoSegura (the trace, build's outputs) replaces the old one
// only when concluded: until then, and after a process killed midway, the old one is whole.
TEST_F(ArquivoMemoria, EscritaEmEtapasSoSubstituiOArquivoAntigoAoSerConcluida) {
    const std::string alvo = pasta / "t.csv";
    GravaBytes(alvo, BytesImagem(100, 1));
    const auto antigo = LeBytes(alvo);
    {
        GravacaoSegura g;
        ASSERT_EQ(g.Abre(alvo), "");
        ASSERT_EQ(g.Escreve("novo", 4), "");
        EXPECT_EQ(LeBytes(alvo), antigo);
        ASSERT_EQ(g.Conclui(), "");
    }
    EXPECT_EQ(LeBytes(alvo), (std::vector<uint8_t>{'n', 'o', 'v', 'o'}));
    {
        GravacaoSegura g; // given up: the old file stays, the temporary goes
        ASSERT_EQ(g.Abre(alvo), "");
        ASSERT_EQ(g.Escreve("outro", 5), "");
    }
    EXPECT_EQ(LeBytes(alvo), (std::vector<uint8_t>{'n', 'o', 'v', 'o'}));
    EXPECT_EQ(pasta.Nomes(), std::vector<std::string>{"t.csv"});

    // Killed midway (as by SIGINT or SIGTERM): the old file is whole, and the temporary left
    // behind is removed by the next save into the folder.
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        GravacaoSegura g;
        if (!g.Abre(alvo).empty() || !g.Escreve("meio", 4).empty()) _exit(1);
        kill(getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(LeBytes(alvo), (std::vector<uint8_t>{'n', 'o', 'v', 'o'}));
    EXPECT_EQ(pasta.Nomes().size(), 2u);
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "prog.mem"));
    EXPECT_EQ(pasta.Nomes(), (std::vector<std::string>{"prog.mem", "t.csv"}));
}

TEST_F(ArquivoMemoria, NomesComCaracteresDeControleSaoEscapadosNasMensagens) {
    EXPECT_EQ(CarregaArquivo(*m, painel, dialogos, pasta / "a\nb.mem"), ResultadoCarga::Falha);
    ASSERT_EQ(dialogos.Erros.size(), 1u);
    EXPECT_NE(dialogos.Erros[0].find("a\\nb.mem"), std::string::npos) << dialogos.Erros[0];
    ASSERT_TRUE(SalvaArquivo(*m, painel, dialogos, pasta / "c\td\x7f.mem"));
    EXPECT_EQ(painel.Mensagens,
              std::vector<std::string>{"Arquivo c\\td\\x7F.mem (KWARP 16) salvo."});
}

TEST(TextoVisivel, EscapaSoCaracteresDeControle) {
    EXPECT_EQ(TextoVisivel("ação.mem"), "ação.mem");
    EXPECT_EQ(TextoVisivel("a\r\n\tb"), "a\\r\\n\\tb");
    EXPECT_EQ(TextoVisivel(std::string("\x00\x1b\x7f", 3)), "\\x00\\x1B\\x7F");
}

// The reasons the program's messages quote are Portuguese whatever the system's language;
// others are the system's text, begun in lower case as the rest of the message is.
TEST(RazaoErro, RazoesComunsEmPortuguesAsOutrasComoOSistemaAsEscreve) {
    const std::pair<int, const char*> casos[] = {
        {ENOENT, "arquivo ou pasta inexistente"},
        {EACCES, "permissão negada"},
        {EPERM, "permissão negada"},
        {EISDIR, "é uma pasta"},
        {ENOTDIR, "não é uma pasta"},
        {ENOSPC, "não há espaço livre no dispositivo"},
        {EROFS, "sistema de arquivos somente para leitura"},
    };
    for (const auto& [erro, texto] : casos) EXPECT_EQ(RazaoErro(erro), texto) << erro;
    EXPECT_EQ(RazaoErro(EPIPE), "broken pipe"); // the C locale's text of the test process
}

// A long name keeps its beginning and its end, the extension, with "…" for the middle;
// lengths count characters, not bytes.
TEST(EncurtaNoMeio, CortaTextosLongosNoMeioContandoCaracteres) {
    const struct {
        const char* Texto;
        size_t Maximo;
        const char* Esperado;
    } casos[] = {
        {"tratamentodeinterrupcoes.asm", 16, "tratame…coes.asm"},
        {"exatamente16.asm", 16, "exatamente16.asm"},
        {"ação-ção-ção-ção.asm", 10, "ação…o.asm"},
        {"qualquer.mem", 0, "qualquer.mem"},
        {"abc", 1, "…"},
    };
    for (const auto& c : casos) EXPECT_EQ(EncurtaNoMeio(c.Texto, c.Maximo), c.Esperado) << c.Texto;
}

TEST(NomeSemPasta, FicaSoComAParteDepoisDoUltimoSeparador) {
    EXPECT_EQ(NomeSemPasta("/a/b/prog.mem"), "prog.mem");
    EXPECT_EQ(NomeSemPasta("C:\\progs\\prog.mem"), "prog.mem");
    EXPECT_EQ(NomeSemPasta("prog.mem"), "prog.mem");
}

} // namespace
} // namespace kwarp16
