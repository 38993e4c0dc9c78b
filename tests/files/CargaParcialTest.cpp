/*
 * Runs the partial load of a memory file with scripted answers and checks the result code, the
 * messages, the questions, the unsaved mark and the bytes in memory. SetUp puts memory, registers
 * and the mark in a known state and writes lib.mem; a test then calls Carga, which queues the
 * answers and starts the load. Copiado builds the memory expected after a copy, while Mudados
 * lists what moved away from the 0xAA fill. Tests that loop over cases call SetUp again and clear
 * the recorders themselves, because the fixture's members live through the whole loop.
 */
#include "files/CargaParcial.h"
#include "ArquivosTeste.h"
#include "files/ArquivoMemoria.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kwarp16 {
namespace {

using teste::BytePadrao;
using teste::BytesImagem;
using teste::GravaBytes;
using Textos = std::vector<std::string>;

class CargaParcialDeArquivo : public ::testing::Test {
  protected:
    // Also called by hand between cases, so it puts back the memory and the mark that a load can
    // change. 0xAA stands for an untouched byte, the register values let a test see that a load
    // leaves them alone, and the mark starts true so that clearing it shows.
    void SetUp() override {
        m->Memoria.fill(0xAA);
        m->Reg = {1, 2, 3, 4, 5, 6, 7, 1234};
        m->MemoriaModificada = true; // typed by hand and not saved
        GravaBytes(pasta / "lib.mem", BytesImagem(TamanhoImagem, 3));
    }
    // Runs the command with the three answers (nullopt = Cancel).
    ResultadoCargaParcial Carga(std::deque<std::optional<std::string>> respostas,
                                const std::string& nome = "lib.mem") {
        dialogos.RespostasTexto = std::move(respostas);
        return CargaParcial(*m, painel, dialogos, pasta / nome);
    }
    // Memory as it should be after copying bytes inicio..fim of lib.mem to destino.
    static std::array<uint8_t, TamanhoMemoria> Copiado(size_t inicio, size_t fim, size_t destino) {
        // fim is included, so 0..99 gives 100 bytes. It must not be below inicio: the size_t
        // subtraction in the loop would wrap to a huge count. The modulo carries the destination
        // past the top of memory: 65500 + 36 lands on address 0.
        std::array<uint8_t, TamanhoMemoria> r;
        r.fill(0xAA);
        for (size_t k = 0; k <= fim - inicio; ++k)
            r[(destino + k) % TamanhoMemoria] = BytePadrao(inicio + k, 3);
        return r;
    }
    // Stops at the first difference, so one shifted copy gives one failure instead of thousands.
    void ExpectMemoria(const std::array<uint8_t, TamanhoMemoria>& esperado) const {
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            if (m->Memoria[a] != esperado[a]) {
                ADD_FAILURE() << "address " << a << " holds " << int(m->Memoria[a]) << ", not "
                              << int(esperado[a]);
                return;
            }
    }
    // The addresses whose byte is no longer 0xAA.
    std::vector<size_t> Mudados() const {
        // A copied byte that happens to equal 0xAA is not listed, so the result can be shorter
        // than the region copied.
        std::vector<size_t> r;
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            if (m->Memoria[a] != 0xAA) r.push_back(a);
        return r;
    }
    std::unique_ptr<Maquina> m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    teste::DialogosGravador dialogos;
    teste::TPastaTemporaria pasta;
};

TEST_F(CargaParcialDeArquivo, CopiaARegiaoEFazAsTresPerguntas) {
    EXPECT_EQ(Carga({"0", "99", "1000"}), ResultadoCargaParcial::Copiada);
    ExpectMemoria(Copiado(0, 99, 1000));
    EXPECT_EQ(painel.Mensagens, Textos{"Arquivo lib.mem (KWARP 16) lido."});
    EXPECT_EQ(painel.ContAtualizaTudo, 1);
    EXPECT_FALSE(m->MemoriaModificada);
    EXPECT_EQ(m->Reg[7], 1234);

    using P = teste::DialogosGravador::Pergunta;
    const std::string t = "Carga Parcial de Memória";
    const std::vector<std::tuple<std::string, std::string, std::string>> esperadas = {
        {t, "Digite o endereço inicial da memoria a copiar:", "0"},
        {t, "Digite o endereço final da memoria a copiar:", "65535"},
        {t, "Digite o endereço de destino:", "0"},
    };
    ASSERT_EQ(dialogos.Perguntas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const P& p = dialogos.Perguntas[i];
        EXPECT_EQ(p.Tipo, "query");
        EXPECT_EQ(std::tie(p.Titulo, p.Texto, p.Inicial), esperadas[i]) << i;
    }
}

// Hexadecimal 63 is 99 and ffdc is 65500, so 36 bytes reach the top of memory and the other 64 go
// on from address 0.
TEST_F(CargaParcialDeArquivo, BaseHexadecimalEACopiaDaAVoltaDepoisDe65535) {
    m->BaseDecimal = false;
    EXPECT_EQ(Carga({"0", "63", "ffdc"}), ResultadoCargaParcial::Copiada); // 0..99 to 65500
    EXPECT_EQ(dialogos.Perguntas[1].Inicial, "FFFF");
    ExpectMemoria(Copiado(0, 99, 65500)); // 65500..65535, then 0..63
}

// The 4 signature bytes count in Tamanho: 1000 leaves 996 memory bytes, addresses 0..995, so 996
// and 997 are expected as 0. 65539 leaves addresses 0..65534, and the missing last byte is
// expected as 63. Both loads still return Copiada and clear the mark.
TEST_F(CargaParcialDeArquivo, ImagensCurtasEAntigasAindaPerguntamECopiam) {
    struct Caso {
        size_t Tamanho;
        std::string Mensagem;
        int32_t Inicio, Fim;
        std::vector<uint8_t> Esperado; // bytes copied to address 0 on
    } casos[] = {
        {1000,
         "ERRO não identificado na leitura do arquivo.",
         994,
         997,
         {BytePadrao(994, 3), BytePadrao(995, 3), 0, 0}},
        {65539,
         "Arquivo gerado em versão antiga: faltou 1 byte.",
         65533,
         65535,
         {BytePadrao(65533, 3), BytePadrao(65534, 3), 63}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Tamanho);
        SetUp();
        painel = {};
        GravaBytes(pasta / "curto.mem", BytesImagem(c.Tamanho, 3));
        EXPECT_EQ(Carga({std::to_string(c.Inicio), std::to_string(c.Fim), "0"}, "curto.mem"),
                  ResultadoCargaParcial::Copiada);
        EXPECT_EQ(painel.Mensagens, Textos{c.Mensagem});
        // An upper bound and not an exact count, because Mudados misses a copied byte equal to
        // 0xAA; the loop below checks the values themselves.
        EXPECT_LE(Mudados().size(), c.Esperado.size());
        for (size_t k = 0; k < c.Esperado.size(); ++k)
            EXPECT_EQ(m->Memoria[k], c.Esperado[k]) << k;
        // The first address after the region must be untouched, which catches a copy that runs one
        // byte too far.
        EXPECT_EQ(m->Memoria[c.Esperado.size()], 0xAA);
        EXPECT_FALSE(m->MemoriaModificada);
    }
}

// Nothing copied: the messages as written, no refresh, memory as it was, and the
// unsaved-changes mark of a hand edit kept so that the exit question still asks.
TEST_F(CargaParcialDeArquivo, NadaCopiadoMantemAMemoriaEAMarcaDeNaoSalva) {
    GravaBytes(pasta / "errado.mem", {3, 'k', '1', '6', 1, 2, 3});
    // An answer list ends with the answer that stops the load; the wrong signature needs none,
    // being refused before the first question. An end equal to the start is refused like one below
    // it. The messages echo the answer in capitals, 12a as 12A, and spell Posicao for the first
    // two questions but Posição for the destination.
    struct Caso {
        std::string Nome, Arquivo;
        std::deque<std::optional<std::string>> Respostas;
        ResultadoCargaParcial Resultado;
        Textos Mensagens;
    } casos[] = {
        {"wrong signature",
         "errado.mem",
         {},
         ResultadoCargaParcial::AssinaturaInvalida,
         {"ERRO: Arquivo incompatível com KWARP 16."}},
        {"cancel at the first question",
         "lib.mem",
         {std::nullopt},
         ResultadoCargaParcial::Cancelada,
         {"Arquivo lib.mem (KWARP 16) lido."}},
        {"cancel at the second",
         "lib.mem",
         {"0", std::nullopt},
         ResultadoCargaParcial::Cancelada,
         {"Arquivo lib.mem (KWARP 16) lido."}},
        {"cancel at the third",
         "lib.mem",
         {"0", "9", std::nullopt},
         ResultadoCargaParcial::Cancelada,
         {"Arquivo lib.mem (KWARP 16) lido."}},
        {"start invalid",
         "lib.mem",
         {"12a"},
         ResultadoCargaParcial::EnderecoInvalido,
         {"Arquivo lib.mem (KWARP 16) lido.", "ERRO: Posicao de memória inválida (12A)."}},
        {"start above 65535",
         "lib.mem",
         {"65536"},
         ResultadoCargaParcial::EnderecoInvalido,
         {"Arquivo lib.mem (KWARP 16) lido.", "ERRO: Posicao de memória inválida (65536)."}},
        {"end equal to start",
         "lib.mem",
         {"7", "7"},
         ResultadoCargaParcial::EnderecoInvalido,
         {"Arquivo lib.mem (KWARP 16) lido.", "ERRO: Posicao de memória inválida (7)."}},
        {"end below start",
         "lib.mem",
         {"7", "3"},
         ResultadoCargaParcial::EnderecoInvalido,
         {"Arquivo lib.mem (KWARP 16) lido.", "ERRO: Posicao de memória inválida (3)."}},
        {"destination invalid",
         "lib.mem",
         {"0", "9", "-40000"},
         ResultadoCargaParcial::EnderecoInvalido,
         {"Arquivo lib.mem (KWARP 16) lido.", "ERRO: Posição de memória inválida (-40000)."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        SetUp();
        painel = {};
        dialogos.Perguntas.clear();
        EXPECT_EQ(Carga(c.Respostas, c.Arquivo), c.Resultado);
        EXPECT_EQ(painel.Mensagens, c.Mensagens);
        EXPECT_TRUE(Mudados().empty());
        EXPECT_EQ(painel.ContAtualizaTudo, 0);
        EXPECT_TRUE(m->MemoriaModificada);
        EXPECT_TRUE(dialogos.RespostasTexto.empty()) << "questions asked after the end";
    }
}

// dois.mem is shorter than the 4-byte signature and falta.mem does not exist: both end in Falha
// with one error box, whereas a complete but wrong signature gives AssinaturaInvalida and a panel
// message.
TEST_F(CargaParcialDeArquivo, ErrosDeArquivoMostramARazaoDoSistemaENadaMudam) {
    GravaBytes(pasta / "dois.mem", {3, 'K'});
    for (const std::string nome : {"falta.mem", "dois.mem"}) {
        SCOPED_TRACE(nome);
        dialogos.Erros.clear();
        EXPECT_EQ(Carga({}, nome), ResultadoCargaParcial::Falha);
        ASSERT_EQ(dialogos.Erros.size(), 1u);
        EXPECT_NE(dialogos.Erros[0].find(nome), std::string::npos);
        EXPECT_TRUE(dialogos.Perguntas.empty());
        EXPECT_TRUE(painel.Mensagens.empty());
        EXPECT_TRUE(Mudados().empty());
        EXPECT_TRUE(m->MemoriaModificada);
    }
}

} // namespace
} // namespace kwarp16
