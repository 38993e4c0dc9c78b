// The Arquivo and Editar commands as dialog sequences: every question, message, cancel path
// and flag effect, with the recording front panel and scripted dialogs.
#include "files/ComandosMemoria.h"
#include "ArquivosTeste.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

using teste::BytePadrao;
using teste::BytesImagem;
using teste::GravaBytes;
using Textos = std::deque<std::optional<std::string>>;

// Memory filled with a pattern that differs from every fixture file's, so that any byte a
// command writes shows.
uint8_t ByteInicial(size_t a) {
    // The cast keeps the value modulo 256: address 1000 gives 13005, stored as 205, where bom.mem
    // holds 92 for the same address.
    return static_cast<uint8_t>(a * 13 + 5);
}

// The commands work on the machine m, write to the recording panel and take their answers from the
// queues in dialogos. arquivos holds the state of the file dialogs, such as the last name chosen,
// and so links one command to the next. SetUp restores neither the machine's flags nor the
// recorders nor arquivos, so a test that loops over cases must reset the ones it checks.
class ComandosMemoria : public ::testing::Test {
  protected:
    // Tests call this again before a case to undo what the previous one wrote to memory; the two
    // files are simply written over.
    void SetUp() override {
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            m->Memoria[a] = ByteInicial(a);
        GravaBytes(pasta / "bom.mem", BytesImagem(TamanhoImagem, 1));
        // Complete in length but wrong in its first byte, so a load gets as far as comparing the
        // signature and refuses it there, which is a different path from a file that cannot be
        // read.
        GravaBytes(pasta / "errado.mem", {4, 'K', '1', '6', 9, 9});
    }
    // The addresses whose byte differs from the initial pattern.
    std::vector<size_t> Mudados() const {
        // Addresses come out in ascending order, which matters to tests that compare the whole
        // list. A written byte equal to the initial one is not listed.
        std::vector<size_t> r;
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            if (m->Memoria[a] != ByteInicial(a)) r.push_back(a);
        return r;
    }
    std::unique_ptr<Maquina> m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    teste::DialogosGravador dialogos;
    DialogosArquivoMemoria arquivos;
    teste::TPastaTemporaria pasta;
};

// Carregar and Carga Parcial: ArquivoCarregado follows whether the loader returned normally.
TEST_F(ComandosMemoria, CargasSoMarcamCarregadoQuandoOCarregadorVoltaNormalmente) {
    // Carregado and Modificada move separately. A refused signature or a cancelled first question
    // still counts as a normal return, so Carregado becomes true while the hand edits stay marked;
    // a missing file or a pipe raises an error box and leaves both flags as they were. Only the
    // two rows that really write to memory clear Modificada.
    struct Caso {
        const char* Nome;
        bool Parcial;
        std::optional<std::string> Arquivo; // nullopt = the dialog cancelled
        Textos Perguntas;                   // the partial load's three answers
        bool Carregado;                     // ArquivoCarregado afterwards
        bool Modificada;                    // MemoriaModificada afterwards (it starts set)
        size_t Erros;
    } casos[] = {
        {"Carregar cancelled", false, std::nullopt, {}, false, true, 0},
        {"Carregar complete", false, "bom.mem", {}, true, false, 0},
        // Memory was not replaced, so the hand edits stay marked unsaved.
        {"Carregar refused signature", false, "errado.mem", {}, true, true, 0},
        {"Carregar missing file", false, "falta.mem", {}, false, true, 1},
        {"Carga Parcial cancelled", true, std::nullopt, {}, false, true, 0},
        {"Carga Parcial copied", true, "bom.mem", {"0", "9", "100"}, true, false, 0},
        {"Carga Parcial first question cancelled", true, "bom.mem", {std::nullopt}, true, true, 0},
        {"Carga Parcial missing file", true, "falta.mem", {}, false, true, 1},
        // A named pipe is refused at once with an error box, never waited on.
        {"Carregar a named pipe", false, "fila.mem", {}, false, true, 1},
        {"Carga Parcial a named pipe", true, "fila.mem", {}, false, true, 1},
    };
    // Opening a named pipe for reading normally waits for a writer, and here there is none. The
    // alarm covers the whole loop, since the object lives until the test ends, and its destructor
    // cancels it.
    teste::TLimiteTempo limite(20);
    ASSERT_EQ(mkfifo((pasta / "fila.mem").c_str(), 0600), 0);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        SetUp();
        // Start values opposite to what a full load leaves, so both changes can be seen: the
        // unsaved mark goes from true to false and the loaded flag from false to true.
        m->MemoriaModificada = true;
        m->ArquivoCarregado = false;
        dialogos = {};
        painel = {};
        arquivos = {};
        // The queue holds one answer in both cases; a cancelled dialog is an empty optional inside
        // it, not an empty queue.
        dialogos.RespostasArquivo = {c.Arquivo ? std::optional(pasta / *c.Arquivo) : std::nullopt};
        dialogos.RespostasTexto = c.Perguntas;
        if (c.Parcial)
            ComandoCargaParcial(*m, painel, dialogos, arquivos);
        else
            ComandoCarregar(*m, painel, dialogos, arquivos);

        EXPECT_EQ(m->ArquivoCarregado, c.Carregado);
        EXPECT_EQ(m->MemoriaModificada, c.Modificada);
        EXPECT_EQ(dialogos.Erros.size(), c.Erros);
        // The file dialog opens exactly once, even when it is cancelled or the file cannot be
        // loaded, so a failure does not lead to a second try.
        ASSERT_EQ(dialogos.DialogosArquivo.size(), 1u);
        EXPECT_EQ(dialogos.DialogosArquivo[0].Titulo, "Abrir arquivo de memória");
        // The dialog remembers the name chosen in it, also when loading it failed.
        EXPECT_EQ(arquivos.OpenDialog.NomeInicial, c.Arquivo ? pasta / *c.Arquivo : "");
        // Cancelling must leave no trace at all: no event on the panel and no byte changed.
        if (!c.Arquivo) {
            EXPECT_TRUE(painel.Eventos.empty());
            EXPECT_TRUE(Mudados().empty());
        }
    }
}

// A file named on the command line: exactly what Carregar does with it when chosen in the
// dialog (memory, flags, messages, error boxes), and the dialog offers it afterwards.
TEST_F(ComandosMemoria, ArquivoDaLinhaDeComandoCarregaComoCarregar) {
    // One byte short of a full image, 65539 bytes in total, and below it a much shorter one. With
    // the good, refused and missing files they take the loader through its different messages.
    GravaBytes(pasta / "antigo.mem", BytesImagem(TamanhoImagem - 1, 2));
    GravaBytes(pasta / "curto.mem", BytesImagem(1000, 3));
    for (const char* nome : {"bom.mem", "errado.mem", "falta.mem", "antigo.mem", "curto.mem"}) {
        SCOPED_TRACE(nome);
        struct Resultado {
            std::array<uint8_t, TamanhoMemoria> Memoria;
            bool Carregado, Modificada;
            std::vector<std::string> Mensagens, Erros;
            std::string Nome;
        };
        // Runs one load from a fixed starting state, through the dialog or straight from a given
        // path, and returns what it left behind. Everything is reset first, so the second run
        // cannot inherit memory, flags or a remembered name from the first.
        auto roda = [&](bool pelaLinhaDeComando) {
            SetUp();
            m->MemoriaModificada = true;
            m->ArquivoCarregado = false;
            painel = {};
            dialogos = {};
            arquivos = {};
            if (pelaLinhaDeComando) {
                CarregaArquivoEscolhido(*m, painel, dialogos, arquivos, pasta / nome);
                // The path is already known, so asking for it again would be an error.
                EXPECT_TRUE(dialogos.DialogosArquivo.empty());
            } else {
                dialogos.RespostasArquivo = {pasta / nome};
                ComandoCarregar(*m, painel, dialogos, arquivos);
            }
            // Memory and messages are copied into the result, because the next run overwrites the
            // originals.
            return Resultado{m->Memoria, m->ArquivoCarregado, m->MemoriaModificada,
                             painel.Mensagens, dialogos.Erros, arquivos.OpenDialog.NomeInicial};
        };
        const Resultado menu = roda(false), linha = roda(true);
        EXPECT_TRUE(linha.Memoria == menu.Memoria);
        EXPECT_EQ(linha.Carregado, menu.Carregado);
        EXPECT_EQ(linha.Modificada, menu.Modificada);
        EXPECT_EQ(linha.Mensagens, menu.Mensagens);
        EXPECT_EQ(linha.Erros, menu.Erros);
        EXPECT_EQ(linha.Nome, pasta / nome);
        // A load reports exactly once, either on the panel or in an error box. This also keeps the
        // comparisons above from passing just because both runs did nothing.
        EXPECT_EQ(linha.Mensagens.size() + linha.Erros.size(), 1u);
    }
}

// Ten bytes from 0..9 go to 65530: the first six fill 65530..65535 and the last four wrap to 0..3.
// Source byte 9 therefore ends at (65530 + 9) % 65536 = 3.
TEST_F(ComandosMemoria, CargaParcialCopiaARegiaoEscolhida) {
    dialogos.RespostasArquivo = {pasta / "bom.mem"};
    dialogos.RespostasTexto = {"0", "9", "65530"};
    ComandoCargaParcial(*m, painel, dialogos, arquivos);
    std::vector<size_t> esperados = {65530, 65531, 65532, 65533, 65534, 65535, 0, 1, 2, 3};
    // The list is written in copy order, with the wrapped addresses last, while Mudados returns
    // them ascending.
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(Mudados(), esperados);
    EXPECT_EQ(m->Memoria[65530], BytePadrao(0, 1));
    EXPECT_EQ(m->Memoria[3], BytePadrao(9, 1));
}

TEST_F(ComandosMemoria, DialogoDeAbrirOfereceONomeEscolhidoPorUltimo) {
    // One answer for each of the three commands below, taken in order. The last command is the
    // partial load, which shows that it shares its remembered name with Carregar.
    dialogos.RespostasArquivo = {pasta / "bom.mem", std::nullopt, std::nullopt};
    ComandoCarregar(*m, painel, dialogos, arquivos);
    ComandoCarregar(*m, painel, dialogos, arquivos); // cancelled: the name stays
    ComandoCargaParcial(*m, painel, dialogos, arquivos);
    ASSERT_EQ(dialogos.DialogosArquivo.size(), 3u);
    EXPECT_EQ(dialogos.DialogosArquivo[0].NomeInicial, "");
    EXPECT_EQ(dialogos.DialogosArquivo[1].NomeInicial, pasta / "bom.mem");
    EXPECT_EQ(dialogos.DialogosArquivo[2].NomeInicial, pasta / "bom.mem");
}

TEST_F(ComandosMemoria, SalvarEscreveAImagemELembraONome) {
    m->MemoriaModificada = true;
    // Three saves use these in order: a cancel, a file that can be written and a path whose folder
    // does not exist.
    dialogos.RespostasArquivo = {std::nullopt, pasta / "saida.mem", pasta / "nao/existe.mem"};

    ComandoSalvar(*m, painel, dialogos, arquivos); // cancelled
    // A cancelled save creates no file, not even an empty one, and the edits stay marked as
    // unsaved.
    EXPECT_TRUE(pasta.Nomes() == (std::vector<std::string>{"bom.mem", "errado.mem"}));
    EXPECT_TRUE(m->MemoriaModificada);
    EXPECT_TRUE(painel.Eventos.empty());

    ComandoSalvar(*m, painel, dialogos, arquivos);
    const auto bytes = teste::LeBytes(pasta / "saida.mem");
    ASSERT_EQ(bytes.size(), size_t(TamanhoImagem));
    // The signature takes the first 4 bytes, so memory address 1234 is at offset 1238 of the file.
    EXPECT_EQ(bytes[4 + 1234], ByteInicial(1234));
    EXPECT_FALSE(m->MemoriaModificada);
    EXPECT_EQ(painel.Mensagens.back(), "Arquivo saida.mem (KWARP 16) salvo.");

    // The good save has just cleared the mark. It is set again so that the failing save can be
    // seen to keep it.
    m->MemoriaModificada = true;
    ComandoSalvar(*m, painel, dialogos, arquivos); // folder missing: error box
    EXPECT_EQ(dialogos.Erros.size(), 1u);
    EXPECT_TRUE(m->MemoriaModificada);

    ASSERT_EQ(dialogos.DialogosArquivo.size(), 3u);
    EXPECT_EQ(dialogos.DialogosArquivo[0].Titulo, "Salvar arquivo de memória");
    // The dialog offers the name of the save before it. The name of the failed save is remembered
    // as well, as the next check shows.
    EXPECT_EQ(dialogos.DialogosArquivo[2].NomeInicial, pasta / "saida.mem");
    EXPECT_EQ(arquivos.SaveDialog.NomeInicial, pasta / "nao/existe.mem");
    EXPECT_EQ(arquivos.OpenDialog.NomeInicial, ""); // each dialog keeps its own name
}

TEST_F(ComandosMemoria, SalvarTextoSoPedeAsRegioesDepoisDeEscolhidoUmArquivo) {
    int perguntas = 0;
    std::optional<RegioesTexto> resposta;
    // Stands in for the region dialog. It captures by reference, so it counts its calls and gives
    // whatever resposta holds at that moment: empty for a cancel, a region once the test sets one.
    auto regioes = [&] {
        ++perguntas;
        return resposta;
    };

    dialogos.RespostasArquivo = {std::nullopt};
    ComandoSalvarTexto(*m, painel, dialogos, arquivos, regioes);
    // A cancelled file dialog ends the command before the regions are asked for.
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(dialogos.DialogosArquivo.at(0).Titulo, "Salvar arquivo texto");

    dialogos.RespostasArquivo = {pasta / "lista.txt"};
    ComandoSalvarTexto(*m, painel, dialogos, arquivos, regioes); // region dialog cancelled
    EXPECT_EQ(perguntas, 1);
    // Cancelling the regions leaves no file behind, so the file may only be created after they are
    // known. The chosen name is remembered all the same.
    EXPECT_FALSE(std::filesystem::exists(pasta / "lista.txt"));
    EXPECT_TRUE(painel.Eventos.empty());
    EXPECT_EQ(arquivos.SaveTxtDialog.NomeInicial, pasta / "lista.txt");

    // The first pair is the program region, empty because its end 9 is below its start 10; the
    // second pair is the data region, both ends included.
    resposta = RegioesTexto{10, 9, 100, 101}; // an empty program region, two data lines
    dialogos.RespostasArquivo = {pasta / "lista.txt"};
    ComandoSalvarTexto(*m, painel, dialogos, arquivos, regioes);
    // The counter is not reset, so 2 means one more question for this command.
    EXPECT_EQ(perguntas, 2);
    // An empty program region leaves the empty line first, then the two data lines.
    auto linhaDados = [&](size_t a) {
        // The byte is right-aligned in three columns; it has at most three digits, so the
        // subtraction cannot wrap. Address 100 holds 1305 modulo 256 = 25 and gives two spaces,
        // 100, three spaces, a space and 25, then 27 spaces and the line end.
        const std::string byte = std::to_string(ByteInicial(a));
        return "  " + std::to_string(a) + "   " + std::string(3 - byte.size(), ' ') + byte +
               std::string(2 + 25, ' ') + "\r\n";
    };
    EXPECT_EQ(teste::LeTexto(pasta / "lista.txt"), "\r\n" + linhaDados(100) + linhaDados(101));
    EXPECT_EQ(painel.Mensagens.back(), "Arquivo lista.txt salvo.");
    EXPECT_EQ(dialogos.DialogosArquivo.at(2).NomeInicial, pasta / "lista.txt");
}

TEST_F(ComandosMemoria, IrParaLeACaixaDeEntradaQualquerQueSejaOBotao) {
    // The same text 400 is address 1024 in hexadecimal and 400 in decimal. InputBox returns a
    // plain string and so cannot report a cancel; the command then reads the initial 0 and goes to
    // address 0. A refused text gives no address and is echoed in capitals in the message.
    struct Caso {
        const char* Nome;
        bool Decimal;
        std::optional<std::string> Texto; // nullopt = Cancel
        std::optional<uint16_t> Endereco;
        std::string Mensagem;
    } casos[] = {
        {"hexadecimal 400", false, "400", 1024, ""},
        {"decimal 400", true, "400", 400, ""},
        {"Cancel goes to 0", true, std::nullopt, 0, ""},
        {"last address", false, "ffff", 65535, ""},
        {"past the end", true, "70000", std::nullopt, "ERRO: Posicao de memória inválida (70000)."},
        {"letters in decimal", true, "1a", std::nullopt, "ERRO: Posicao de memória inválida (1A)."},
        {"empty", false, "", std::nullopt, "ERRO: Posicao de memória inválida ()."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        m->BaseDecimal = c.Decimal;
        dialogos = {};
        painel = {};
        dialogos.RespostasTexto = {c.Texto};
        EXPECT_EQ(IrPara(*m, painel, dialogos), c.Endereco);
        ASSERT_EQ(dialogos.Perguntas.size(), 1u);
        const auto& p = dialogos.Perguntas[0];
        EXPECT_EQ(p.Tipo, "box");
        EXPECT_EQ(p.Titulo, "Ir Para...");
        EXPECT_EQ(p.Texto, "Digite a posição de memória a ir:");
        EXPECT_EQ(p.Inicial, "0");
        EXPECT_EQ(painel.Mensagens, c.Mensagem.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.Mensagem});
        // The command returns the address without refreshing the panel itself.
        EXPECT_EQ(painel.ContAtualizaTudo, 0);
    }
    EXPECT_TRUE(Mudados().empty());
}

TEST_F(ComandosMemoria, ZerarMemoria) {
    // A region of 1 to 0 means that nothing is zeroed. One byte is a valid region here, and an end
    // below the start is accepted too: no message, nothing zeroed, but the panel is still
    // refreshed. The copy command refuses both. A cancel or a bad address ends the command without
    // a refresh.
    struct Caso {
        const char* Nome;
        bool Decimal;
        Textos Respostas;
        size_t Perguntas;
        size_t Primeiro, Ultimo; // zeroed region, both ends included; none when Primeiro > Ultimo
        std::string Mensagem;
        bool Atualiza;
    } casos[] = {
        {"one byte", true, {"10", "10"}, 2, 10, 10, "", true},
        {"end below start", true, {"20", "10"}, 2, 1, 0, "", true},
        {"hexadecimal region", false, {"fff0", "ffff"}, 2, 0xFFF0, 0xFFFF, "", true},
        {"all memory", true, {"0", "65535"}, 2, 0, 65535, "", true},
        {"start invalid",
         true,
         {"65536"},
         1,
         1,
         0,
         "ERRO: Posicao de memória inválida (65536).",
         false},
        {"end invalid",
         false,
         {"0", "xyz"},
         2,
         1,
         0,
         "ERRO: Posicao de memória inválida (XYZ).",
         false},
        {"first question cancelled", true, {std::nullopt}, 1, 1, 0, "", false},
        {"second question cancelled", true, {"0", std::nullopt}, 2, 1, 0, "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        SetUp();
        // The command must leave the unsaved mark as it found it, so it runs once with the mark
        // clear and once with it set. Zeroing the same region twice gives the same memory, so
        // SetUp is not needed in between; the recorders are reset, and the checks after the loop
        // see the second run.
        for (bool modificada : {false, true}) {
            m->MemoriaModificada = modificada;
            m->BaseDecimal = c.Decimal;
            dialogos = {};
            painel = {};
            dialogos.RespostasTexto = c.Respostas;
            ZeraMemoria(*m, painel, dialogos);
            EXPECT_EQ(m->MemoriaModificada, modificada);
        }
        for (size_t a = 0; a < TamanhoMemoria; ++a) {
            // The first test handles the empty region, and both ends belong to the region
            // otherwise.
            const bool zerado = c.Primeiro <= c.Ultimo && a >= c.Primeiro && a <= c.Ultimo;
            if (m->Memoria[a] != (zerado ? 0 : ByteInicial(a))) {
                ADD_FAILURE() << "address " << a;
                // One wrong address is enough; going on could report thousands of them.
                break;
            }
        }
        EXPECT_EQ(dialogos.Perguntas.size(), c.Perguntas);
        EXPECT_EQ(painel.Mensagens, c.Mensagem.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.Mensagem});
        EXPECT_EQ(painel.ContAtualizaTudo, c.Atualiza ? 1 : 0);
    }
}

TEST_F(ComandosMemoria, PerguntasDeZerarECopiarNaBaseAtual) {
    const struct {
        bool Decimal;
        const char* Fim;
    } bases[] = {{true, "65535"}, {false, "FFFF"}};
    for (const auto& b : bases) {
        SCOPED_TRACE(b.Fim);
        m->BaseDecimal = b.Decimal;
        dialogos = {};
        // Both answer lists end in a cancel, so the questions are asked up to the last one without
        // memory being changed. The copy needs 2 after 1, because an end that is not above the
        // start would stop it before the destination question.
        dialogos.RespostasTexto = {"1", std::nullopt};
        ZeraMemoria(*m, painel, dialogos);
        dialogos.RespostasTexto = {"1", "2", std::nullopt};
        CopiaMemoria(*m, painel, dialogos);
        // The recorder is not cleared between the two commands, so their questions form one list:
        // two from the zeroing, then three from the copy. The proposed end follows the number
        // base, 65535 or FFFF; the other proposals are 0 in both bases.
        const std::vector<std::vector<std::string>> esperadas = {
            {"Zerar Memória", "Digite o endereço inicial:", "0"},
            {"Zerar Memória", "Digite o endereço final:", b.Fim},
            {"Copiar Memória", "Digite o endereço inicial da regiao a copiar:", "0"},
            {"Copiar Memória", "Digite o endereço final da regiao a copiar:", b.Fim},
            {"Copiar Memória", "Digite o endereço de destino:", "0"},
        };
        ASSERT_EQ(dialogos.Perguntas.size(), esperadas.size());
        for (size_t i = 0; i < esperadas.size(); ++i) {
            const auto& p = dialogos.Perguntas[i];
            EXPECT_EQ(p.Tipo, "query") << i;
            EXPECT_EQ((std::vector<std::string>{p.Titulo, p.Texto, p.Inicial}), esperadas[i]);
        }
    }
    EXPECT_TRUE(Mudados().empty());
}

TEST_F(ComandosMemoria, CopiarMemoria) {
    // In the forward overlap, 0..9 goes to 5..14, and address 10 must get the original byte of
    // address 5, not the one just copied there from address 0. Copying 7..8 onto itself is a real
    // copy that changes nothing, so its expected region is empty but the panel is still refreshed.
    struct Caso {
        const char* Nome;
        Textos Respostas;
        size_t Inicio, Fim, Destino; // the copy expected; Fim < Inicio for none
        std::string Mensagem;
    } casos[] = {
        {"forward overlap", {"0", "9", "5"}, 0, 9, 5, ""},
        {"backward overlap", {"5", "14", "0"}, 5, 14, 0, ""},
        {"wrap past 65535", {"0", "9", "65530"}, 0, 9, 65530, ""},
        {"source at the end", {"65534", "65535", "0"}, 65534, 65535, 0, ""},
        {"two bytes onto themselves", {"7", "8", "7"}, 1, 0, 0, ""},
        {"start equals end", {"9", "9"}, 1, 0, 0, "ERRO: Posicao de memória inválida (9)."},
        {"end below start", {"9", "3"}, 1, 0, 0, "ERRO: Posicao de memória inválida (3)."},
        {"start invalid", {"-70000"}, 1, 0, 0, "ERRO: Posicao de memória inválida (-70000)."},
        {"end invalid", {"0", "65536"}, 1, 0, 0, "ERRO: Posicao de memória inválida (65536)."},
        {"destination invalid",
         {"0", "9", "q1"},
         1,
         0,
         0,
         "ERRO: Posição de memória inválida (Q1)."},
        {"first question cancelled", {std::nullopt}, 1, 0, 0, ""},
        {"second question cancelled", {"0", std::nullopt}, 1, 0, 0, ""},
        {"third question cancelled", {"0", "9", std::nullopt}, 1, 0, 0, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        SetUp();
        m->MemoriaModificada = false;
        dialogos = {};
        painel = {};
        dialogos.RespostasTexto = c.Respostas;
        CopiaMemoria(*m, painel, dialogos);

        std::array<uint8_t, TamanhoMemoria> esperado;
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            esperado[a] = ByteInicial(a);
        // The comparison of the ends comes first because the subtraction is unsigned: with Fim 0
        // and Inicio 1 it would wrap and the loop would run on. The source is the initial pattern
        // and not esperado, so overlapping regions come out right.
        for (size_t k = 0; c.Fim >= c.Inicio && k <= c.Fim - c.Inicio; ++k)
            esperado[(c.Destino + k) % TamanhoMemoria] = ByteInicial(c.Inicio + k);
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            if (m->Memoria[a] != esperado[a]) {
                ADD_FAILURE() << "address " << a << " holds " << int(m->Memoria[a]) << ", not "
                              << int(esperado[a]);
                break;
            }
        // Copying inside memory leaves the unsaved mark as it was.
        EXPECT_FALSE(m->MemoriaModificada);
        // The number of answers is also the number of questions expected, since a list stops at
        // the answer that ends the command.
        EXPECT_EQ(dialogos.Perguntas.size(), c.Respostas.size());
        EXPECT_EQ(painel.Mensagens, c.Mensagem.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{c.Mensagem});
        // Three answers are not enough for a copy: the last may be a cancel, or an invalid
        // destination that leaves a message. The refresh is expected only when neither happened.
        const bool copiou = c.Respostas.size() == 3 && c.Respostas.back() && c.Mensagem.empty();
        EXPECT_EQ(painel.ContAtualizaTudo, copiou ? 1 : 0);
    }
}

// The source is read from a copy taken before the first question, so what changes while the
// questions are open (a running program) does not reach the destination.
TEST_F(ComandosMemoria, CopiarTiraOInstantaneoAntesDePerguntar) {
    // Passes every call on to the recording dialogs, but InputQuery first changes memory, as a
    // program running behind the open question could. It holds references, so the recorder and the
    // machine must outlive it.
    struct TDialogosQueMudam final : Dialogos {
        teste::DialogosGravador& Base;
        Maquina& M;
        TDialogosQueMudam(teste::DialogosGravador& b, Maquina& m) : Base(b), M(m) {}
        bool InputQuery(const std::string& t, const std::string& p, std::string& x) override {
            M.Memoria[0] = 0xEE;
            return Base.InputQuery(t, p, x);
        }
        std::string InputBox(const std::string& t, const std::string& p,
                             const std::string& i) override {
            return Base.InputBox(t, p, i);
        }
        bool ConfirmaSimNao(const std::string& t) override { return Base.ConfirmaSimNao(t); }
        Resposta ConfirmaSimNaoCancela(const std::string& t) override {
            return Base.ConfirmaSimNaoCancela(t);
        }
        void MostraErro(const std::string& t) override { Base.MostraErro(t); }
        void MostraInformacao(const std::string& t) override { Base.MostraInformacao(t); }
        std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo& d) override {
            return Base.EscolheArquivoAbrir(d);
        }
        std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo& d) override {
            return Base.EscolheArquivoSalvar(d);
        }
    } mudam(dialogos, *m);
    dialogos.RespostasTexto = {"0", "1", "100"};
    CopiaMemoria(*m, painel, mudam);
    // The change itself stays, since address 0 is outside the destination 100..101. The copy at
    // 100 must still be 5, the initial byte of address 0, and not 0xEE.
    EXPECT_EQ(m->Memoria[0], 0xEE);
    EXPECT_EQ(m->Memoria[100], ByteInicial(0));
    EXPECT_EQ(m->Memoria[101], ByteInicial(1));
}

TEST_F(ComandosMemoria, PerguntaDeSaida) {
    // Closing is refused in three cases: Cancel, Yes with the file dialog cancelled, and Yes with
    // a save that fails. The last two matter most, because closing there would lose edits the user
    // asked to keep. No closes without writing anything.
    struct Caso {
        const char* Nome;
        bool Modificada;
        std::deque<Resposta> Confirma;
        std::optional<std::string> Arquivo; // the save dialog's answer, when it opens
        bool Fecha;
        bool Salvo; // saida.mem written
        size_t Erros;
    } casos[] = {
        {"unchanged memory closes at once", false, {}, std::nullopt, true, false, 0},
        {"Yes and a file", true, {Resposta::Sim}, "saida.mem", true, true, 0},
        {"Yes and the file dialog cancelled", true, {Resposta::Sim}, std::nullopt, false, false, 0},
        {"Yes and a save that fails", true, {Resposta::Sim}, "nao/saida.mem", false, false, 1},
        {"No", true, {Resposta::Nao}, std::nullopt, true, false, 0},
        {"Cancel", true, {Resposta::Cancelar}, std::nullopt, false, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // A file written by an earlier case would make the existence check below pass or fail for
        // the wrong reason.
        std::filesystem::remove(pasta / "saida.mem");
        m->MemoriaModificada = c.Modificada;
        m->Rodando = true; // a run in progress
        dialogos = {};
        painel = {};
        arquivos = {};
        dialogos.RespostasConfirma = c.Confirma;
        // Only a Yes leads to the save dialog. The emptiness test must come first, as front() on
        // an empty deque is undefined. It reads the case's own list and not the queue given to the
        // dialogs.
        const bool abreArquivo = !c.Confirma.empty() && c.Confirma.front() == Resposta::Sim;
        if (abreArquivo)
            dialogos.RespostasArquivo = {c.Arquivo ? std::optional(pasta / *c.Arquivo)
                                                   : std::nullopt};

        EXPECT_EQ(PerguntaFechamento(*m, painel, dialogos, arquivos), c.Fecha);
        // The run is stopped only when the program really closes; if the user stays, it goes on.
        EXPECT_EQ(m->Rodando, !c.Fecha);
        EXPECT_EQ(std::filesystem::exists(pasta / "saida.mem"), c.Salvo);
        // Only a completed save clears the mark. After No the program closes with it still set.
        EXPECT_EQ(m->MemoriaModificada, c.Modificada && !c.Salvo);
        EXPECT_EQ(dialogos.Erros.size(), c.Erros);
        if (c.Modificada) {
            // An assertion that ends the test, because the next lines index the first question.
            ASSERT_EQ(dialogos.Perguntas.size(), 1u);
            EXPECT_EQ(dialogos.Perguntas[0].Tipo, "simnaocancela");
            EXPECT_EQ(dialogos.Perguntas[0].Texto, "A memória foi modificada. Deseja salvá-la ?");
        } else {
            EXPECT_TRUE(dialogos.Perguntas.empty());
        }
        ASSERT_EQ(dialogos.DialogosArquivo.size(), abreArquivo ? 1u : 0u);
        if (abreArquivo) {
            EXPECT_EQ(dialogos.DialogosArquivo[0].Titulo, "Salvar arquivo de memória");
        }
    }
}

// The exit question saves through the same dialog state as Salvar: it offers the earlier name,
// then remembers the new one. antes.mem is only a proposed name and does not exist in the folder.
TEST_F(ComandosMemoria, PerguntaDeSaidaSalvaComONomeDoDialogoDeSalvar) {
    arquivos.SaveDialog.NomeInicial = pasta / "antes.mem";
    m->MemoriaModificada = true;
    dialogos.RespostasConfirma = {Resposta::Sim};
    dialogos.RespostasArquivo = {pasta / "saida.mem"};
    ASSERT_TRUE(PerguntaFechamento(*m, painel, dialogos, arquivos));
    EXPECT_EQ(dialogos.DialogosArquivo.at(0).NomeInicial, pasta / "antes.mem");
    EXPECT_EQ(arquivos.SaveDialog.NomeInicial, pasta / "saida.mem");
    EXPECT_EQ(teste::LeBytes(pasta / "saida.mem").size(), size_t(TamanhoImagem));
}

TEST_F(ComandosMemoria, RecargaDepoisDeMudarOModo) {
    const std::string pergunta = "Configuração da Arquitetura foi modificada. É aconselhável "
                                 "recarregar a memória. Deseja recarregar ?";
    // The question comes when memory was edited or a file was loaded. The command returns false
    // only when a chosen file cannot be loaded; a No or a cancelled dialog lets it continue. A
    // refused signature counts as a reload, setting Carregado and ending the run, although memory
    // stays as it was.
    struct Caso {
        const char* Nome;
        bool Modificada, Carregado; // before
        std::deque<Resposta> Confirma;
        std::optional<std::string> Arquivo; // the open dialog's answer, when it opens
        bool Continua;                      // the command goes on to its refresh
        bool Recarregou;                    // Carregado set and the run ended
        bool ModificadaDepois;
        bool Memoria; // memory replaced by bom.mem
    } casos[] = {
        {"never edited, never loaded: no question",
         false,
         false,
         {},
         std::nullopt,
         true,
         false,
         false,
         false},
        {"edited, No", true, false, {Resposta::Nao}, std::nullopt, true, false, true, false},
        {"loaded, Yes, dialog cancelled",
         false,
         true,
         {Resposta::Sim},
         std::nullopt,
         true,
         false,
         false,
         false},
        {"edited, Yes, file", true, false, {Resposta::Sim}, "bom.mem", true, true, false, true},
        {"loaded, Yes, refused signature",
         false,
         true,
         {Resposta::Sim},
         "errado.mem",
         true,
         true,
         false,
         false},
        // Nothing was replaced: the hand edits must still be offered for saving.
        {"edited, Yes, refused signature",
         true,
         false,
         {Resposta::Sim},
         "errado.mem",
         true,
         true,
         true,
         false},
        {"edited, Yes, missing file",
         true,
         false,
         {Resposta::Sim},
         "falta.mem",
         false,
         false,
         true,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        // Needed because one case replaces the whole memory with bom.mem, which would otherwise
        // show up in the cases after it.
        SetUp();
        m->MemoriaModificada = c.Modificada;
        m->ArquivoCarregado = c.Carregado;
        m->Rodando = true;
        dialogos = {};
        painel = {};
        arquivos = {};
        dialogos.RespostasConfirma = c.Confirma;
        const bool abreArquivo = !c.Confirma.empty() && c.Confirma.front() == Resposta::Sim;
        if (abreArquivo)
            dialogos.RespostasArquivo = {c.Arquivo ? std::optional(pasta / *c.Arquivo)
                                                   : std::nullopt};

        EXPECT_EQ(RecarregaAposModo(*m, painel, dialogos, arquivos), c.Continua);
        EXPECT_EQ(m->MemoriaModificada, c.ModificadaDepois);
        // Without a reload the flag keeps its earlier value, whether that was true or false.
        EXPECT_EQ(m->ArquivoCarregado, c.Recarregou ? true : c.Carregado);
        EXPECT_EQ(m->Rodando, !c.Recarregou);
        // One address stands for the whole memory: 1000 holds 92 when bom.mem was loaded and 205
        // when the initial pattern is still there.
        EXPECT_EQ(m->Memoria[1000], c.Memoria ? BytePadrao(1000, 1) : ByteInicial(1000));
        const bool pergunta_feita = c.Modificada || c.Carregado;
        ASSERT_EQ(dialogos.Perguntas.size(), pergunta_feita ? 1u : 0u);
        if (pergunta_feita) {
            EXPECT_EQ(dialogos.Perguntas[0].Tipo, "simnao");
            EXPECT_EQ(dialogos.Perguntas[0].Texto, pergunta);
        }
        ASSERT_EQ(dialogos.DialogosArquivo.size(), abreArquivo ? 1u : 0u);
        if (abreArquivo) {
            EXPECT_EQ(dialogos.DialogosArquivo[0].Titulo, "Abrir arquivo de memória");
            // The name is remembered for a refused or missing file too; after a cancel it stays
            // empty, since arquivos was reset for this case.
            EXPECT_EQ(arquivos.OpenDialog.NomeInicial, c.Arquivo ? pasta / *c.Arquivo : "");
        }
    }
}

} // namespace
} // namespace kwarp16
