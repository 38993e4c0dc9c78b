// kwarp16-cli listing and patch: images written to a temporary folder, output files, standard
// output and exit status compared.
#include "app/cli/Cli.h"
#include "files/SalvaTexto.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include "cli/ChamaCli.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace kwarp16 {
namespace {

namespace fs = std::filesystem;
using Textos = std::vector<std::string>;

using teste::Cli;
using teste::LeArquivo;
using teste::Saida;

class ListingPatch : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "kwarp16-cli-lp-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
    }
    void TearDown() override { fs::remove_all(pasta); }

    // An image of memory: the seed's pattern, with bytes placed at an address.
    std::vector<uint8_t> Imagem(uint8_t semente, uint16_t em = 0, std::vector<uint8_t> bytes = {}) {
        std::vector<uint8_t> arquivo = {3, 'K', '1', '6'};
        for (size_t a = 0; a < TamanhoMemoria; ++a)
            arquivo.push_back(static_cast<uint8_t>(a * 13 + semente));
        for (size_t i = 0; i < bytes.size(); ++i)
            arquivo[4 + em + i] = bytes[i];
        return arquivo;
    }
    std::string Grava(const std::string& nome, const std::vector<uint8_t>& bytes) {
        std::ofstream(pasta / nome, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return (pasta / nome).string();
    }
    std::vector<uint8_t> Le(const std::string& nome) {
        const std::string s = LeArquivo(pasta / nome);
        return {s.begin(), s.end()};
    }
    fs::path pasta;
};

TEST_F(ListingPatch, ListingEOQueSalvarTextoEscreve) {
    const std::string img = Grava("p.mem", Imagem(1, 0x10, {0x90, 0x81}));
    // The program's own writer, on the same memory, as reference.
    auto m = std::make_unique<Maquina>();
    const auto bytes = Imagem(1, 0x10, {0x90, 0x81});
    std::copy(bytes.begin() + 4, bytes.end(), m->Memoria.begin());
    teste::PainelGravador painel;
    teste::DialogosGravador dialogos;
    struct Caso {
        Textos Opcoes;
        bool Decimal;
        RegioesTexto Regioes;
    } casos[] = {
        {{}, true, {}},
        {{"--hex", "--program", "10", "20", "--data", "FFF0", "FFFF"},
         false,
         {16, 32, 65520, 65535}},
        {{"--program", "5", "4", "--data", "1", "0"}, true, {5, 4, 1, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Opcoes.empty() ? "defaults" : c.Opcoes[0]);
        m->BaseDecimal = c.Decimal;
        ASSERT_TRUE(SalvaTexto(*m, painel, dialogos, (pasta / "ref.txt").string(), c.Regioes));
        const std::string referencia = LeArquivo(pasta / "ref.txt");

        Textos args{"listing", img};
        args.insert(args.end(), c.Opcoes.begin(), c.Opcoes.end());
        const Saida padrao = Cli(args);
        EXPECT_EQ(padrao.status, 0) << padrao.err;
        EXPECT_EQ(padrao.out, referencia);

        Textos comOut = args;
        comOut.insert(comOut.end(), {"--out", (pasta / "a.txt").string()});
        Textos comArgumento = args;
        comArgumento.insert(comArgumento.begin() + 2, (pasta / "b.txt").string());
        for (const Textos& a : {comOut, comArgumento}) {
            const Saida s = Cli(a);
            EXPECT_EQ(s.status, 0) << s.err;
            EXPECT_EQ(s.out, "");
        }
        EXPECT_EQ(LeArquivo(pasta / "a.txt"), referencia);
        EXPECT_EQ(LeArquivo(pasta / "b.txt"), referencia);
    }
    // The reference itself, in the hexadecimal case: the instruction at 0x10 and CR LF.
    EXPECT_EQ(Cli({"listing", img, "--hex", "--program", "10", "10", "--data", "1", "0"}).out,
              "  10   90  81                   MOV R2, R1\r\n\r\n");
}

TEST_F(ListingPatch, ErrosDeUsoEDeArquivoDoListing) {
    const std::string img = Grava("p.mem", Imagem(1));
    Grava("errado.mem", {3, 'K', '1', '7', 0});
    Grava("curto.mem", {3, 'K', '1', '6', 0});
    struct Caso {
        Textos Args;
        std::string Erro; // part of standard error
    } casos[] = {
        {{"listing", img, "--program", "0", "65536"}, "--program"},
        {{"listing", img, "--data", "x", "1"}, "--data"},
        {{"listing", img, "--program", "0"}, ""},
        {{"listing", img, "a.txt", "--out", "b.txt"}, "OUT"},
        {{"listing", (pasta / "falta.mem").string()}, "falta.mem"},
        {{"listing", (pasta / "errado.mem").string()}, "ERRO: Arquivo incompatível com KWARP 16."},
        {{"listing", (pasta / "curto.mem").string()}, "ERRO não identificado"},
        {{"listing", img, "--out", (pasta / "nao/existe.txt").string()}, "existe.txt"},
        {{"listing", img, "--out", "/dev/full"}, "Erro na gravacao. Verifique disco."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Args.back());
        const Saida s = Cli(c.Args);
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(s.out, "");
        EXPECT_NE(s.err.find(c.Erro), std::string::npos) << s.err;
    }
}

TEST_F(ListingPatch, PatchRodaOLoteNaPasta) {
    const auto lib = Imagem(1), a = Imagem(2), b = Imagem(3);
    auto patched = [&](std::vector<uint8_t> alvo, size_t inicio, size_t fim, size_t destino) {
        for (size_t k = 0; k <= fim - inicio; ++k)
            alvo[4 + (destino + k) % 65536] = lib[4 + inicio + k];
        return alvo;
    };
    struct Caso {
        Textos Enderecos;
        std::string Saida;
        std::vector<uint8_t> A; // a.mem afterwards
        std::string UltimaDoLog;
        int Status; // 1: nothing processed because of an error
    } casos[] = {
        {{"0", "99", "1000"}, "Arquivos processados: 2\n", patched(a, 0, 99, 1000), "", 0},
        {{"$10", "0x1F", "65530"}, "Arquivos processados: 2\n", patched(a, 16, 31, 65530), "", 0},
        {{"--hex", "10", "1f", "FFFA"}, "Arquivos processados: 2\n", patched(a, 16, 31, 65530), "", 0},
        {{"100", "50", "1000"},
         "Nenhum arquivo processado!\n",
         a,
         "ERRO: Endere\xE7o final inv\xE1lido (50).",
         1},
        {{"-5", "99", "1000"},
         "Nenhum arquivo processado!\n",
         a,
         "ERRO: Endere\xE7o inicial inv\xE1lido (-5).",
         1},
        {{"0", "0", "65536"},
         "Nenhum arquivo processado!\n",
         a,
         "ERRO: Endere\xE7o de destino inv\xE1lido (65536).",
         1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Enderecos[0]);
        Grava("lib.mem", lib);
        Grava("a.mem", a);
        Grava("B.MEM", b);
        Textos args{"patch", "lib.mem"};
        args.insert(args.end(), c.Enderecos.begin(), c.Enderecos.end());
        args.insert(args.end(), {"--dir", pasta.string()});
        const Saida s = Cli(args);
        EXPECT_EQ(s.status, c.Status) << s.err;
        EXPECT_EQ(s.out, c.Saida);
        EXPECT_EQ(s.err, "");
        EXPECT_EQ(Le("a.mem"), c.A);
        EXPECT_EQ(Le("lib.mem"), lib);
        const std::string log = LeArquivo(pasta / "LogP.txt");
        EXPECT_EQ(log.rfind("Fim do processamento\r\n"), log.size() - 22);
        if (!c.UltimaDoLog.empty()) {
            EXPECT_NE(log.find("\r\n" + c.UltimaDoLog + "\r\n"), std::string::npos) << log;
        }
    }
}

TEST_F(ListingPatch, StatusDoPatchParaErrosNosDestinosEParaFalhas) {
    Grava("lib.mem", Imagem(1));
    Grava("errado.mem", {3, 'k', '1', '6'});
    Saida s = Cli({"patch", "lib.mem", "0", "9", "0", "--dir", pasta.string()});
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.out, "Arquivos processados: 1\nErros: 1 (Detalhes em LogP.txt)\n");

    // Not an integer: nothing runs, no log.
    fs::remove(pasta / "LogP.txt");
    s = Cli({"patch", "lib.mem", "0", "9", "1F", "--dir", pasta.string()});
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.err, "kwarp16-cli: '1F' não é um valor inteiro válido.\n");
    EXPECT_FALSE(fs::exists(pasta / "LogP.txt"));

    // A target too short for its signature stops the batch: no summary.
    Grava("z.mem", {3});
    s = Cli({"patch", "lib.mem", "0", "9", "0", "--dir", pasta.string()});
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.out, "");
    EXPECT_NE(s.err.find("z.mem"), std::string::npos) << s.err;

    // A folder that is not there is named, and nothing is created.
    s = Cli({"patch", "lib.mem", "0", "9", "0", "--dir", (pasta / "nao-existe").string()});
    EXPECT_EQ(s.status, 2);
    EXPECT_NE(s.err.find("nao-existe: arquivo ou pasta inexistente"), std::string::npos)
        << s.err;
    EXPECT_EQ(s.err.find("LogP.txt"), std::string::npos) << s.err;
    EXPECT_FALSE(fs::exists(pasta / "nao-existe"));

    // A source that is missing or not an image: the batch ran, processed nothing, and says
    // so with status 1.
    fs::remove(pasta / "z.mem");
    fs::remove(pasta / "errado.mem");
    for (const char* fonte : {"falta.mem", "texto.mem"}) {
        SCOPED_TRACE(fonte);
        Grava("texto.mem", {'o', 'l', 'a', '!', '\n'});
        s = Cli({"patch", fonte, "0", "9", "0", "--dir", pasta.string()});
        EXPECT_EQ(s.status, 1) << s.err;
        EXPECT_EQ(s.out, "Nenhum arquivo processado!\n");
    }

    EXPECT_EQ(Cli({"patch", "lib.mem", "0", "9"}).status, 2);
}

// A listing never replaces its own input or another memory image by mistake; --force does.
TEST_F(ListingPatch, ListingSeRecusaASobrescreverUmaImagem) {
    const auto imagem = Imagem(1);
    const std::string img = Grava("p.mem", imagem), outra = Grava("q.mem", Imagem(2));
    fs::create_symlink("p.mem", pasta / "link.txt");
    for (const std::string& saida : {img, outra, (pasta / "link.txt").string()}) {
        SCOPED_TRACE(saida);
        const Saida s = Cli({"listing", img, saida});
        EXPECT_EQ(s.status, 2);
        EXPECT_NE(s.err.find("--force"), std::string::npos) << s.err;
    }
    EXPECT_EQ(Le("p.mem"), imagem);
    EXPECT_EQ(Le("q.mem"), Imagem(2));

    Grava("velha.txt", {'x'});
    EXPECT_EQ(Cli({"listing", img, (pasta / "velha.txt").string()}).status, 0);
    EXPECT_EQ(Cli({"listing", img, "--force", "--out", outra}).status, 0);
    EXPECT_EQ(LeArquivo(pasta / "q.mem"), LeArquivo(pasta / "velha.txt"));
}

TEST_F(ListingPatch, PatchTrabalhaNaPastaAtualPorPadrao) {
    const auto a = Imagem(2);
    Grava("lib.mem", Imagem(1));
    Grava("a.mem", a);
    const fs::path antes = fs::current_path();
    fs::current_path(pasta);
    const Saida s = Cli({"patch", "lib.mem", "0", "0", "0"});
    fs::current_path(antes);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "Arquivos processados: 1\n");
    EXPECT_TRUE(fs::exists(pasta / "LogP.txt"));
    EXPECT_EQ(Le("a.mem")[4], Imagem(1)[4]);
}

} // namespace
} // namespace kwarp16
