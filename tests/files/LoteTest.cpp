#include "files/Lote.h"
#include "ArquivosTeste.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

namespace kwarp16 {
namespace {

using teste::BytePadrao;
using teste::BytesImagem;
using teste::GravaBytes;
using teste::LeBytes;
using Textos = std::vector<std::string>;

class ProcessamentoEmLote : public ::testing::Test {
  protected:
    void SetUp() override {
        // Flags the batch must leave alone.
        m->MemoriaModificada = true;
        m->ArquivoCarregado = true;
    }
    ResultadoLote Lote(const std::string& fonte, int32_t inicio, int32_t fim, int32_t destino) {
        return ProcessaLote(*m, dialogos, fonte, inicio, fim, destino, pasta.Caminho());
    }
    // The log's lines, read back as UTF-8 (its texts keep to the Latin-1 part of the code
    // page); every line must end with CR LF.
    Textos Log() const {
        std::string t;
        for (const char c : teste::LeTexto(pasta / "LogP.txt")) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80) {
                t += c;
            } else {
                t += static_cast<char>(0xC0 | (b >> 6));
                t += static_cast<char>(0x80 | (b & 0x3F));
            }
        }
        Textos linhas;
        size_t i = 0;
        for (size_t p; (p = t.find("\r\n", i)) != std::string::npos; i = p + 2)
            linhas.push_back(t.substr(i, p - i));
        EXPECT_EQ(i, t.size()) << "the log does not end with CR LF";
        for (const auto& l : linhas)
            EXPECT_EQ(l.find('\n'), std::string::npos) << l;
        return linhas;
    }
    // The image a target should hold: its own bytes, with source bytes [inicio, fim] at destino.
    static std::vector<uint8_t> Patched(std::vector<uint8_t> alvo,
                                        const std::vector<uint8_t>& fonte, size_t inicio,
                                        size_t fim, size_t destino) {
        for (size_t k = 0; k <= fim - inicio; ++k)
            alvo[4 + (destino + k) % 65536] = fonte[4 + inicio + k];
        return alvo;
    }
    std::unique_ptr<Maquina> m = std::make_unique<Maquina>();
    teste::DialogosGravador dialogos;
    teste::TPastaTemporaria pasta;
    const std::vector<uint8_t> lib = BytesImagem(TamanhoImagem, 1);
};

TEST_F(ProcessamentoEmLote, RemendaCadaOutraImagemDaPasta) {
    const auto a = BytesImagem(TamanhoImagem, 2), b = BytesImagem(TamanhoImagem, 3);
    GravaBytes(pasta / "lib.mem", lib);
    GravaBytes(pasta / "a.mem", a);
    GravaBytes(pasta / "b.MEM", b);
    GravaBytes(pasta / "notas.txt", {1, 2, 3});
    std::filesystem::create_directory(pasta / "pasta.mem");

    EXPECT_TRUE(
        VerificaLinhaComando(*m, dialogos, {"-p", "lib.mem", "0", "99", "1000"}, pasta.Caminho()));
    EXPECT_EQ(LeBytes(pasta / "a.mem"), Patched(a, lib, 0, 99, 1000));
    EXPECT_EQ(LeBytes(pasta / "b.MEM"), Patched(b, lib, 0, 99, 1000));
    EXPECT_EQ(LeBytes(pasta / "lib.mem"), lib);
    EXPECT_EQ(Log(), (Textos{"Inicio do processamento", "Arquivo lib.mem (KWARP 16) lido.",
                             "Fim do processamento"}));
    EXPECT_EQ(dialogos.Avisos, Textos{"Arquivos processados: 2"});
    EXPECT_TRUE(dialogos.Erros.empty());
    EXPECT_TRUE(m->MemoriaModificada);
    EXPECT_TRUE(m->ArquivoCarregado);
    EXPECT_EQ(pasta.Nomes(),
              (Textos{"LogP.txt", "a.mem", "b.MEM", "lib.mem", "notas.txt", "pasta.mem"}));
}

// Two batches in one folder would lose each other's patches and log: while one holds the
// folder's lock, another changes nothing and says why; once it ends, the next one runs.
TEST_F(ProcessamentoEmLote, UmSegundoLoteNaMesmaPastaNaoEsperaPorNenhum) {
    const auto a = BytesImagem(TamanhoImagem, 2);
    GravaBytes(pasta / "lib.mem", lib);
    GravaBytes(pasta / "a.mem", a);
    GravaBytes(pasta / "LogP.txt", {'x', '\r', '\n'});
    {
        TravaPasta outro; // the other batch, as another process would hold it
        ASSERT_TRUE(outro.Trava(pasta.Caminho().string()));
        const ResultadoLote r = Lote("lib.mem", 0, 9, 100);
        EXPECT_FALSE(r.Concluido);
        ASSERT_EQ(dialogos.Erros.size(), 1u);
        EXPECT_EQ(dialogos.Erros[0], "Outro lote já está processando a pasta " +
                                         pasta.Caminho().string() +
                                         ": nada foi feito; tente de novo quando ele terminar.");
        EXPECT_EQ(LeBytes(pasta / "a.mem"), a);
        EXPECT_EQ(Log(), Textos{"x"});
    }
    EXPECT_TRUE(Lote("lib.mem", 0, 9, 100).Concluido);
    EXPECT_EQ(LeBytes(pasta / "a.mem"), Patched(a, lib, 0, 9, 100));
}

TEST_F(ProcessamentoEmLote, EnderecosInvalidosVaoAoRegistroENadaETocado) {
    const auto a = BytesImagem(TamanhoImagem, 2);
    struct Caso {
        int32_t Inicio, Fim, Destino;
        Textos Erros;
    } casos[] = {
        {100, 50, 1000, {"ERRO: Endereço final inválido (50)."}},
        {-5,
         70000,
         -1,
         {"ERRO: Endereço inicial inválido (-5).", "ERRO: Endereço final inválido (70000).",
          "ERRO: Endereço de destino inválido (-1)."}},
        {0, 65535, 65536, {"ERRO: Endereço de destino inválido (65536)."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Erros.front());
        GravaBytes(pasta / "lib.mem", lib);
        GravaBytes(pasta / "a.mem", a);
        dialogos.Avisos.clear();
        const ResultadoLote r = Lote("lib.mem", c.Inicio, c.Fim, c.Destino);
        EXPECT_TRUE(r.Concluido);
        EXPECT_EQ(r.Processados, 0);
        EXPECT_TRUE(r.FonteOuRegiaoInvalida);
        Textos log{"Inicio do processamento", "Arquivo lib.mem (KWARP 16) lido."};
        log.insert(log.end(), c.Erros.begin(), c.Erros.end());
        log.push_back("Fim do processamento");
        EXPECT_EQ(Log(), log);
        EXPECT_EQ(dialogos.Avisos, Textos{"Nenhum arquivo processado!"});
        EXPECT_EQ(LeBytes(pasta / "a.mem"), a);
    }
}

// Targets that are not complete images: counted as errors; a wrong signature and a short
// image are left alone (the missing part of a short one would come from the previous
// target), an old one-byte-short image is completed and rewritten.
TEST_F(ProcessamentoEmLote, DestinosComProblemasSaoContadosERegistrados) {
    const auto ok = BytesImagem(TamanhoImagem, 4), velho = BytesImagem(65539, 5),
               curto = BytesImagem(1000, 6);
    auto errado = BytesImagem(TamanhoImagem, 7);
    errado[3] = '7';
    GravaBytes(pasta / "lib.mem", lib);
    GravaBytes(pasta / "errado.mem", errado);
    GravaBytes(pasta / "ok.mem", ok);
    GravaBytes(pasta / "velho.mem", velho);
    GravaBytes(pasta / "x-curto.mem", curto); // after velho.mem in the search order

    const ResultadoLote r = Lote("lib.mem", 10, 10, 50000); // a one-byte region
    EXPECT_TRUE(r.Concluido);
    EXPECT_EQ(r.Processados, 4);
    EXPECT_EQ(r.Erros, 3);
    EXPECT_EQ(dialogos.Avisos,
              Textos{"Arquivos processados: 4\r\nErros: 3 (Detalhes em LogP.txt)"});
    EXPECT_EQ(Log(), (Textos{"Inicio do processamento", "Arquivo lib.mem (KWARP 16) lido.",
                             "ERRO: Arquivo errado.mem não é KWARP 16.",
                             "Arquivo velho.mem gerado em versão antiga: faltou 1 byte.",
                             "ERRO não identificado na leitura do arquivo x-curto.mem",
                             "Fim do processamento"}));
    EXPECT_EQ(LeBytes(pasta / "errado.mem"), errado);
    EXPECT_EQ(LeBytes(pasta / "ok.mem"), Patched(ok, lib, 10, 10, 50000));
    auto velhoCompleto = velho;
    velhoCompleto.push_back(63);
    velhoCompleto = Patched(velhoCompleto, lib, 10, 10, 50000);
    EXPECT_EQ(LeBytes(pasta / "velho.mem"), velhoCompleto);
    EXPECT_EQ(LeBytes(pasta / "x-curto.mem"), curto);
}

TEST_F(ProcessamentoEmLote, ProblemasDaOrigem) {
    const auto a = BytesImagem(TamanhoImagem, 2);
    auto errada = lib;
    errada[0] = 4;
    struct Caso {
        std::string Nome;
        std::vector<uint8_t> Fonte; // empty: no source file
        Textos Linhas;              // between the first and last lines
        int Processados;
        uint8_t Byte65535; // what a.mem gets at 65535 from a region 65530..65535 at 65530
    } casos[] = {
        {"missing", {}, {"ERRO: Arquivo lib.mem não encontrado no diretório atual."}, 0, 0},
        {"wrong signature", errada, {"ERRO: Arquivo lib.mem incompatível com KWARP 16."}, 0, 0},
        {"old image",
         BytesImagem(65539, 1),
         {"Arquivo lib.mem gerado em versão antiga: faltou 1 byte."},
         1,
         63},
        {"short image",
         BytesImagem(65000, 1),
         {"ERRO não identificado na leitura do arquivo lib.mem"},
         1,
         0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        std::filesystem::remove(pasta / "lib.mem");
        if (!c.Fonte.empty()) GravaBytes(pasta / "lib.mem", c.Fonte);
        GravaBytes(pasta / "a.mem", a);
        dialogos.Avisos.clear();
        const ResultadoLote r = Lote("lib.mem", 65530, 65535, 65530);
        EXPECT_TRUE(r.Concluido);
        EXPECT_EQ(r.Processados, c.Processados);
        EXPECT_EQ(r.Erros, 0); // problems of the source are not counted
        // ... but a batch that processed nothing because of them says so.
        EXPECT_EQ(r.FonteOuRegiaoInvalida, c.Processados == 0);
        Textos log{"Inicio do processamento"};
        log.insert(log.end(), c.Linhas.begin(), c.Linhas.end());
        log.push_back("Fim do processamento");
        EXPECT_EQ(Log(), log);
        const auto depois = LeBytes(pasta / "a.mem");
        if (c.Processados == 0) {
            EXPECT_EQ(depois, a);
            EXPECT_EQ(dialogos.Avisos, Textos{"Nenhum arquivo processado!"});
        } else {
            ASSERT_EQ(depois.size(), size_t(TamanhoImagem));
            EXPECT_EQ(depois.back(), c.Byte65535);
            EXPECT_EQ(dialogos.Avisos, Textos{"Arquivos processados: 1"});
        }
    }
}

TEST_F(ProcessamentoEmLote, PulaSoAOrigemNomeadaExatamenteSemPasta) {
    GravaBytes(pasta / "lib.mem", lib);
    // Named with a path, the source is one of the targets: patched with its own bytes.
    const ResultadoLote r = Lote((pasta.Caminho() / "lib.mem").string(), 0, 1, 2);
    EXPECT_EQ(r.Processados, 1);
    EXPECT_EQ(LeBytes(pasta / "lib.mem"), Patched(lib, lib, 0, 1, 2));
    EXPECT_TRUE(dialogos.Avisos.size() == 1 && dialogos.Avisos[0] == "Arquivos processados: 1");

    // Named exactly, it is skipped: no other image, nothing processed, no notice (the
    // search did find an image).
    dialogos.Avisos.clear();
    GravaBytes(pasta / "lib.mem", lib);
    EXPECT_EQ(Lote("lib.mem", 0, 1, 2).Processados, 0);
    EXPECT_EQ(LeBytes(pasta / "lib.mem"), lib);
    EXPECT_EQ(dialogos.Avisos, Textos{"Nenhum arquivo processado!"});
}

TEST_F(ProcessamentoEmLote, PastaSemImagensRecebeOAviso) {
    teste::TPastaTemporaria outra;
    GravaBytes(outra / "lib.mem", lib);
    const ResultadoLote r = Lote((outra.Caminho() / "lib.mem").string(), 0, 1, 2);
    EXPECT_TRUE(r.Concluido);
    EXPECT_EQ(dialogos.Avisos,
              (Textos{"Nenhum arquivo de memória no diretório", "Nenhum arquivo processado!"}));
    EXPECT_EQ(Log().back(), "Fim do processamento");
}

// A file error stops the batch at once: an error box, the log as far as it got, no summary,
// and the program starts normally. Targets already rewritten stay so; the one whose rewrite
// failed is left as it was.
TEST_F(ProcessamentoEmLote, ErrosDeArquivoParamOLote) {
    const auto a = BytesImagem(TamanhoImagem, 2), c = BytesImagem(TamanhoImagem, 3);
    const std::vector<uint8_t> doisBytes{3, 'K'};
    struct Caso {
        std::string Nome;
        std::vector<uint8_t> B; // the target between a.mem and c.mem
        rlim_t Limite;          // 0: none
        std::string Falha;      // the target the error box names
        std::string Razao;
        bool ARegravado;
    } casos[] = {
        {"target shorter than the signature", doisBytes, 0, "b.mem",
         "leitura além do fim do arquivo", true},
        {"rewrite fails midway", BytesImagem(TamanhoImagem, 8), 30000, "a.mem",
         "arquivo grande demais", false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.Nome);
        GravaBytes(pasta / "lib.mem", lib);
        GravaBytes(pasta / "a.mem", a);
        GravaBytes(pasta / "b.mem", caso.B);
        GravaBytes(pasta / "c.mem", c);
        dialogos.Erros.clear();
        dialogos.Avisos.clear();
        ResultadoLote r;
        if (caso.Limite) {
            teste::TLimiteTamanhoArquivo limite(caso.Limite);
            r = Lote("lib.mem", 0, 99, 1000);
        } else {
            r = Lote("lib.mem", 0, 99, 1000);
        }
        EXPECT_FALSE(r.Concluido);
        ASSERT_EQ(dialogos.Erros.size(), 1u);
        EXPECT_NE(dialogos.Erros[0].find(caso.Falha), std::string::npos) << dialogos.Erros[0];
        EXPECT_NE(dialogos.Erros[0].find(caso.Razao), std::string::npos) << dialogos.Erros[0];
        EXPECT_TRUE(dialogos.Avisos.empty());
        EXPECT_EQ(Log(), (Textos{"Inicio do processamento", "Arquivo lib.mem (KWARP 16) lido."}));
        EXPECT_EQ(LeBytes(pasta / "a.mem"), caso.ARegravado ? Patched(a, lib, 0, 99, 1000) : a);
        EXPECT_EQ(LeBytes(pasta / "b.mem"), caso.B);
        EXPECT_EQ(LeBytes(pasta / "c.mem"), c);
        EXPECT_EQ(pasta.Nomes(), (Textos{"LogP.txt", "a.mem", "b.mem", "c.mem", "lib.mem"}));
    }
}

TEST_F(ProcessamentoEmLote, OrigemCurtaDemaisOuRegistroNaoCriadoParamOLote) {
    GravaBytes(pasta / "lib.mem", {3});
    EXPECT_FALSE(Lote("lib.mem", 0, 9, 0).Concluido);
    ASSERT_EQ(dialogos.Erros.size(), 1u);
    EXPECT_NE(dialogos.Erros[0].find("lib.mem"), std::string::npos);
    EXPECT_EQ(Log(), Textos{"Inicio do processamento"});

    // The log cannot be created: the error names it. A folder that is not there is named
    // itself, and nothing is created.
    std::filesystem::remove(pasta / "LogP.txt");
    std::filesystem::create_directory(pasta / "LogP.txt");
    struct Caso {
        std::filesystem::path Pasta;
        std::string Nomeado, Razao;
    } casos[] = {
        {pasta.Caminho(), "LogP.txt", "é uma pasta"},
        {pasta.Caminho() / "nao-existe", "nao-existe", "arquivo ou pasta inexistente"},
        {pasta.Caminho() / "lib.mem", "lib.mem", "não é uma pasta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Pasta);
        dialogos.Erros.clear();
        const ResultadoLote r = ProcessaLote(*m, dialogos, "lib.mem", 0, 9, 0, c.Pasta);
        EXPECT_FALSE(r.Concluido);
        ASSERT_EQ(dialogos.Erros.size(), 1u);
        EXPECT_NE(dialogos.Erros[0].find(c.Nomeado), std::string::npos) << dialogos.Erros[0];
        EXPECT_NE(dialogos.Erros[0].find(c.Razao), std::string::npos) << dialogos.Erros[0];
        EXPECT_TRUE(dialogos.Avisos.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(pasta / "nao-existe"));
}

// A named pipe among the images would block the batch for ever if it were opened as a file:
// it is skipped with a line in the log, neither taken up nor counted as an error. Names with
// control characters are escaped, so that each entry stays one line.
TEST_F(ProcessamentoEmLote, PipesSaoPuladosENomesEscapados) {
    teste::TLimiteTempo limite(20);
    const auto a = BytesImagem(TamanhoImagem, 2), curto = BytesImagem(500, 3);
    GravaBytes(pasta / "lib.mem", lib);
    GravaBytes(pasta / "a.mem", a);
    GravaBytes(pasta / "b\nc\x1b.mem", curto);
    ASSERT_EQ(mkfifo((pasta / "fila.mem").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((pasta / "LogP.txt").c_str(), 0600), 0);

    // A pipe in place of the log is an error, not a wait for a reader.
    ResultadoLote r = Lote("lib.mem", 0, 9, 100);
    EXPECT_FALSE(r.Concluido);
    ASSERT_EQ(dialogos.Erros.size(), 1u);
    EXPECT_NE(dialogos.Erros[0].find("LogP.txt"), std::string::npos) << dialogos.Erros[0];

    std::filesystem::remove(pasta / "LogP.txt");
    dialogos.Erros.clear();
    r = Lote("lib.mem", 0, 9, 100);
    EXPECT_TRUE(r.Concluido);
    EXPECT_EQ(r.Processados, 2);
    EXPECT_EQ(r.Erros, 1);
    EXPECT_TRUE(dialogos.Erros.empty());
    EXPECT_EQ(Log(), (Textos{"Inicio do processamento", "Arquivo lib.mem (KWARP 16) lido.",
                             "ERRO não identificado na leitura do arquivo b\\nc\\x1B.mem",
                             "Arquivo fila.mem ignorado: não é um arquivo comum.",
                             "Fim do processamento"}));
    EXPECT_EQ(LeBytes(pasta / "a.mem"), Patched(a, lib, 0, 9, 100));
    EXPECT_EQ(LeBytes(pasta / "b\nc\x1b.mem"), curto);
}

TEST_F(ProcessamentoEmLote, ORegistroEstaEmWindows1252) {
    GravaBytes(pasta / "lib.mem", lib);
    GravaBytes(pasta / "ação.mem", {3, 'X', 'Y', 'Z'});
    Lote("lib.mem", 0, 0, 0);
    const std::string log = teste::LeTexto(pasta / "LogP.txt");
    EXPECT_NE(log.find("\r\nERRO: Arquivo a\xE7\xE3o.mem n\xE3o \xE9 KWARP 16.\r\n"),
              std::string::npos)
        << log;
}

TEST_F(ProcessamentoEmLote, ALinhaDeComando) {
    GravaBytes(pasta / "lib.mem", lib);
    struct Caso {
        Textos Argumentos;
        bool Roda;        // the batch runs (and the program ends)
        std::string Erro; // the error box, when the addresses are not integers
    } casos[] = {
        {{}, false, ""},
        {{"-P", "lib.mem", "0", "99", "1000"}, false, ""},
        {{"lib.mem", "-p", "0", "99", "1000"}, false, ""},
        {{"-p", "lib.mem", "0", "99"}, false, "'' não é um valor inteiro válido."},
        {{"-p"}, false, "'' não é um valor inteiro válido."},
        {{"-p", "lib.mem", "a", "b", "c"}, false, "'c' não é um valor inteiro válido."},
        {{"-p", "lib.mem", "a", "99 ", "1000"}, false, "'99 ' não é um valor inteiro válido."},
        {{"-p", "lib.mem", "a", "99", "1000"}, false, "'a' não é um valor inteiro válido."},
        {{"-p", "lib.mem", " 0", "0x63", "$3E8"}, true, ""},
        {{"-p", "lib.mem", "0", "99", "1000", "extra"}, true, ""},
    };
    for (const Caso& c : casos) {
        std::string nome;
        for (const auto& a : c.Argumentos)
            nome += "[" + a + "]";
        SCOPED_TRACE(nome);
        std::filesystem::remove(pasta / "LogP.txt");
        dialogos.Erros.clear();
        EXPECT_EQ(VerificaLinhaComando(*m, dialogos, c.Argumentos, pasta.Caminho()), c.Roda);
        EXPECT_EQ(dialogos.Erros, c.Erro.empty() ? Textos{} : Textos{c.Erro});
        EXPECT_EQ(std::filesystem::exists(pasta / "LogP.txt"), c.Roda);
    }
}

TEST(ResumoLote, AsTresFormas) {
    EXPECT_EQ(ResumoLote({true, 0, 0}), "Nenhum arquivo processado!");
    EXPECT_EQ(ResumoLote({true, 12, 0}), "Arquivos processados: 12");
    EXPECT_EQ(ResumoLote({true, 12, 3}),
              "Arquivos processados: 12\r\nErros: 3 (Detalhes em LogP.txt)");
}

} // namespace
} // namespace kwarp16
