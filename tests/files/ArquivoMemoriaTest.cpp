#include "files/ArquivoMemoria.h"
#include "ArquivosTeste.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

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
    int32_t Acessos, Instrucoes;
    bool operator==(const Registradores&) const = default;
};
Registradores Registros(const Maquina& m) {
    return {m.Reg,   m.FlagN,      m.FlagZ,       m.FlagV,
            m.FlagC, m.Breakpoint, m.ContAcessos, m.ContInstrucoes};
}

class ArquivoMemoriaTest : public ::testing::Test {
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

TEST_F(ArquivoMemoriaTest, EveryLengthWithTheRightSignature) {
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
TEST_F(ArquivoMemoriaTest, RefusedFilesLeaveMemoryAndTheMarkAlone) {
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

TEST_F(ArquivoMemoriaTest, FilesThatCannotBeOpenedOrReadGiveTheSystemsReason) {
    std::filesystem::create_directory(pasta / "pasta.mem");
    struct Caso {
        std::string Caminho, Razao;
    } casos[] = {
        {pasta / "falta.mem", std::strerror(ENOENT)},
        {pasta / "pasta.mem", std::strerror(EISDIR)},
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

TEST_F(ArquivoMemoriaTest, SaveWritesTheCompleteImageAndLoadRestoresIt) {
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
TEST_F(ArquivoMemoriaTest, SaveReplacesTheFileALinkNamesAndKeepsItsPermissions) {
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

TEST_F(ArquivoMemoriaTest, AFailedSaveLeavesTheOldFileAsItWas) {
    const auto antigo = BytesImagem(TamanhoImagem, 77);
    GravaBytes(pasta / "prog.mem", antigo);
    std::filesystem::create_directory(pasta / "pasta.mem");
    struct Caso {
        std::string Nome, Caminho, Razao;
        rlim_t Limite; // 0: none
    } casos[] = {
        {"write fails midway", pasta / "prog.mem", std::strerror(EFBIG), 30000},
        {"full device", "/dev/full", std::strerror(ENOSPC), 0},
        {"target is a folder", pasta / "pasta.mem", std::strerror(EISDIR), 0},
        {"folder missing", pasta / "nao/existe.mem", std::strerror(ENOENT), 0},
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

TEST(NomeSemPasta, KeepsOnlyThePartAfterTheLastSeparator) {
    EXPECT_EQ(NomeSemPasta("/a/b/prog.mem"), "prog.mem");
    EXPECT_EQ(NomeSemPasta("C:\\progs\\prog.mem"), "prog.mem");
    EXPECT_EQ(NomeSemPasta("prog.mem"), "prog.mem");
}

} // namespace
} // namespace kwarp16
