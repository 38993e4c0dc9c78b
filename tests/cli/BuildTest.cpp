// kwarp16-cli build, run of a source, and disasm --source.
#include "app/cli/Cli.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kwarp16 {
namespace {

struct Execucao {
    int status;
    std::string saida, erro;
};

Execucao Executa(const std::vector<std::string>& argumentos) {
    std::istringstream in;
    std::ostringstream out, err;
    const int status = ExecutaCli(argumentos, in, out, err);
    return {status, out.str(), err.str()};
}

class Build : public ::testing::Test {
  protected:
    void SetUp() override {
        FPasta = std::filesystem::path(::testing::TempDir()) /
                 ("kwarp16-build-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FPasta);
        std::filesystem::create_directories(FPasta);
    }
    void TearDown() override { std::filesystem::remove_all(FPasta); }

    std::string Caminho(const std::string& nome) const { return (FPasta / nome).string(); }
    std::string Escreve(const std::string& nome, const std::string& texto) const {
        std::ofstream(Caminho(nome), std::ios::binary) << texto;
        return Caminho(nome);
    }
    static std::string Le(const std::string& caminho) {
        std::ifstream f(caminho, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    static std::string Imagem(const std::vector<uint8_t>& memoria) {
        return std::string("\x03K16", 4) + std::string(memoria.begin(), memoria.end());
    }

    std::filesystem::path FPasta;
};

TEST_F(Build, EscreveImagemListagemESimbolos) {
    const std::string fonte =
        Escreve("prog.asm", ".org 10\ninicio: MOV #'A', 65500\n        HLT\n");
    const Execucao e = Executa(
        {"build", fonte, "--listing", Caminho("prog.lst"), "--symbols", Caminho("prog.sym")});
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_EQ(e.saida, "prog.mem: 7 bytes, 1 símbolos.\n");
    std::vector<uint8_t> memoria(65536, 0);
    const uint8_t bytes[] = {0x93, 0xEF, 0x00, 0x41, 0xFF, 0xDC, 0xF0};
    std::copy(std::begin(bytes), std::end(bytes), memoria.begin() + 10);
    EXPECT_EQ(Le(Caminho("prog.mem")), Imagem(memoria)); // next to the source, by default
    EXPECT_NE(Le(Caminho("prog.lst"))
                  .find("    2 000A   93 EF 00 41 FF DC      inicio: MOV #'A', 65500\n"),
              std::string::npos);
    EXPECT_EQ(Le(Caminho("prog.sym")), "inicio = $000A ; 10\n");

    ASSERT_EQ(Executa({"build", fonte, "-o", Caminho("outro.mem")}).status, 0);
    EXPECT_EQ(Le(Caminho("outro.mem")), Imagem(memoria));
}

TEST_F(Build, ErrosNaoGravamNada) {
    const std::string fonte = Escreve("erros.s", "MOV R9, R0\nNOP\n  BR longe\n.byte 256\n");
    Escreve("erros.mem", "antiga");
    const Execucao e = Executa({"build", fonte, "--listing", Caminho("erros.lst")});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.saida, "");
    EXPECT_EQ(e.erro,
              fonte +
                  ":1:5: erro: Operando inválido (R9): esperado Rn, (Rn)+, -(Rn), "
                  "X(Rn), (Rn), ((Rn)+), (-(Rn)), (X(Rn)), #X ou X.\n" +
                  fonte + ":3:6: erro: Rótulo indefinido (longe).\n" + fonte +
                  ":4:7: erro: Valor fora do intervalo (256): um byte vai de -128 a 255.\n");
    EXPECT_EQ(Le(Caminho("erros.mem")), "antiga");
    EXPECT_FALSE(std::filesystem::exists(Caminho("erros.lst")));
}

TEST_F(Build, ErrosDeArquivoEUso) {
    EXPECT_EQ(Executa({"build", Caminho("nao-existe.asm")}).status, 2);
    EXPECT_EQ(Executa({"build"}).status, 2);
    const std::string fonte = Escreve("p.asm", "HLT\n");
    const Execucao e = Executa({"build", fonte, "-o", Caminho("sem-pasta/p.mem")});
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.erro.find("não foi possível gravar"), std::string::npos) << e.erro;
}

TEST_F(Build, RunAceitaUmaFonte) {
    const std::string fonte = Escreve("oi.s", "MOV #'o'*256+'i', R0\nMOV R0, 65500\nSWAB R0\n");
    // A source with errors prints them and runs nothing.
    Execucao e = Executa({"run", fonte});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.erro, fonte + ":3:1: erro: Instrução desconhecida (SWAB).\n");
    EXPECT_EQ(e.saida, "");

    Escreve("oi.s", "        MOV #'o', 65500\n        MOV #'i', 65501\n        HLT\n");
    e = Executa({"run", fonte, "--json"});
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_EQ(nlohmann::json::parse(e.saida)["display"], "oi" + std::string(34, ' '));

    // Whatever the extension, a file with the image signature is an image.
    std::vector<uint8_t> memoria(65536, 0);
    memoria[0] = 0xF0;
    Escreve("imagem.s", Imagem(memoria));
    e = Executa({"run", Caminho("imagem.s"), "--json"});
    ASSERT_EQ(e.status, 0) << e.erro;
    EXPECT_EQ(nlohmann::json::parse(e.saida)["R"][7], 1);

    EXPECT_EQ(Executa({"run", Caminho("nao-existe.s")}).status, 2);
    // A .mem file is always an image, so a broken one says so instead of being assembled.
    Escreve("velha.MEM", "HLT\n");
    e = Executa({"run", Caminho("velha.MEM")});
    EXPECT_EQ(e.status, 2);
    EXPECT_NE(e.erro.find("ERRO: Arquivo incompatível com KWARP 16."), std::string::npos) << e.erro;
    // RTI does not exist in compatibility mode.
    EXPECT_EQ(Executa({"run", Escreve("rti.s", "RTI\n"), "--compat"}).status, 1);
}

// disasm --source, then build: the same image, in both modes, from every byte random.
TEST_F(Build, DesmontaFonteEMontaDeVolta) {
    std::mt19937 gerador(2026);
    std::uniform_int_distribution<int> byte(0, 255);
    for (bool compat : {false, true}) {
        SCOPED_TRACE(compat ? "compat" : "normal");
        std::vector<uint8_t> memoria(65536);
        for (uint8_t& b : memoria)
            b = static_cast<uint8_t>(byte(gerador));
        Escreve("a.mem", Imagem(memoria));
        std::vector<std::string> desmonta = {"disasm", Caminho("a.mem"), "--source"};
        std::vector<std::string> monta = {"build", Caminho("a.asm"), "-o", Caminho("b.mem")};
        if (compat) {
            desmonta.push_back("--compat");
            monta.push_back("--compat");
        }
        const Execucao d = Executa(desmonta);
        ASSERT_EQ(d.status, 0) << d.erro;
        Escreve("a.asm", d.saida);
        const Execucao m = Executa(monta);
        ASSERT_EQ(m.status, 0) << m.erro.substr(0, 2000);
        EXPECT_TRUE(Le(Caminho("b.mem")) == Imagem(memoria));
    }

    // A range: only its bytes come back, the rest is 0.
    std::vector<uint8_t> memoria(65536, 0xFF); // HLT with bits the encoder never sets
    Escreve("a.mem", Imagem(memoria));
    const Execucao d =
        Executa({"disasm", Caminho("a.mem"), "--source", "--from", "100", "--to", "103"});
    ASSERT_EQ(d.status, 0) << d.erro;
    EXPECT_EQ(d.saida,
              "; a.mem, bytes 100 a 103\n        .org $0064\n        .byte 255, 255, 255, 255\n");
}

// disasm of a source (or of an image with its symbol table) shows the source's labels: before
// the lines they name, after the instructions that branch to or address them, and in the
// source --source writes, which still builds into the same bytes.
TEST_F(Build, DisasmComRotulos) {
    const std::string fonte = Escreve("p.asm", "DISPLAY = 65500\n"
                                               "inicio: MOV #3, R2\n"
                                               "um_nome_comprido: MOV R2, DISPLAY\n"
                                               "        SOB R2, um_nome_comprido\n"
                                               "        JMP fim\n"
                                               "fim:    HLT\n");
    const Execucao l = Executa({"disasm", fonte, "--to", "14"});
    ASSERT_EQ(l.status, 0) << l.erro;
    EXPECT_EQ(l.saida.rfind("inicio:\n    0 ", 0), 0u) << l.saida;
    EXPECT_NE(l.saida.find("\num_nome_comprido:\n    4 "), std::string::npos) << l.saida;
    EXPECT_NE(l.saida.find("; DISPLAY\n"), std::string::npos) << l.saida;
    EXPECT_NE(l.saida.find("; um_nome_comprido\n"), std::string::npos) << l.saida;
    EXPECT_NE(l.saida.find("; fim\n"), std::string::npos) << l.saida;

    ASSERT_EQ(Executa({"build", fonte, "--symbols", Caminho("p.sym")}).status, 0);
    EXPECT_EQ(Executa({"disasm", Caminho("p.mem"), "--symbols", Caminho("p.sym"), "--to", "14"}).saida, l.saida);
    EXPECT_EQ(Executa({"disasm", fonte, "--symbols", Caminho("p.sym")}).status, 2);

    const Execucao d = Executa({"disasm", fonte, "--source", "--to", "15"});
    ASSERT_EQ(d.status, 0) << d.erro;
    EXPECT_NE(d.saida.find("\ninicio: MOV #3, R2\n"), std::string::npos) << d.saida;
    EXPECT_NE(d.saida.find("\num_nome_comprido: MOV R2, "), std::string::npos) << d.saida;
    EXPECT_NE(d.saida.find("SOB R2, um_nome_comprido\n"), std::string::npos) << d.saida;
    EXPECT_NE(d.saida.find("JMP fim\nfim:    HLT\n"), std::string::npos) << d.saida;
    Escreve("q.asm", d.saida);
    ASSERT_EQ(Executa({"build", Caminho("q.asm")}).status, 0);
    EXPECT_EQ(Le(Caminho("q.mem")), Le(Caminho("p.mem")));

    // A source that does not assemble is said as build says it.
    const Execucao e = Executa({"disasm", Escreve("e.asm", "MOV R0\n")});
    EXPECT_EQ(e.status, 1);
    EXPECT_NE(e.erro.find("e.asm:1:"), std::string::npos) << e.erro;
}

} // namespace
} // namespace kwarp16
