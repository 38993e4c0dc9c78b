/*
 * Runs the asm command in-process through ExecutaCli, with string streams for input, output and
 * errors, and compares exit status and text. Tables of cases cover lines from arguments or
 * standard input, number bases, start addresses and refused options. A fixture gives each image
 * test a temporary folder of its own, and the last test uses a custom stream buffer to observe
 * when output is written.
 */
#include "app/cli/Cli.h"
#include "files/ArquivoMemoria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kwarp16 {
namespace {

// A line that cannot be assembled is reported in saida, among the bytes of the others, with status
// 1; erro holds usage and file failures.
struct Execucao {
    int status;
    std::string saida, erro;
};

Execucao Executa(const std::vector<std::string>& argumentos, const std::string& entrada = "") {
    std::istringstream in(entrada);
    std::ostringstream out, err;
    const int status = ExecutaCli(argumentos, in, out, err);
    return {status, out.str(), err.str()};
}

// Each address is the previous one plus the bytes just assembled. In the first case four bytes at
// 0 put the next line at 4, and its two bytes put the third at 6, where 255 takes one byte and 256
// takes two. A refused line takes no room: after JMP R3 fails at 102, RTS R7 is assembled at 102.
TEST(AsmCli, Linhas) {
    // The second byte of BR is the distance from the address after it to the target, here 0: from
    // 7 it is 0 - 9 = -9, or F7; from FFFB it is 3, as FFFD + 3 wraps round to 0. The MOV at FFFD
    // needs four bytes and only three remain, hence the 1 byte in its message. In hexadecimal, ADD
    // and DEC are read as the numbers 0ADD and 0DEC.
    const struct {
        std::vector<std::string> argumentos;
        std::string entrada;
        std::string saida;
        int status;
    } casos[] = {
        {{"asm", "MOV #10, R0", "CLR (R2)+", "255 256"},
         "",
         "0: 93 C0 00 0A\n4: 80 0A\n6: FF 01 00\n",
         0},
        {{"asm", "--at", "100", "mov r2, r1", "JMP R3", "RTS R7"},
         "",
         "100: 90 81\nERRO: Modo ilegal (0).\n102: 77\n",
         1},
        {{"asm", "SOB R9,", "NOP"},
         "",
         "ERRO: Registrador inválido (R9).\nERRO: Operando inválido.\n0: 00\n",
         1},
        // Standard input, one line each, CR LF line ends and an empty line included.
        {{"asm"}, "NOP\r\nHLT\n", "0: 00\n1: F0\n", 0},
        {{"asm", "--at", "7"},
         "BR A0\n\nSCC",
         "7: 30 F7\nERRO: Instrução desconhecida ().\n9: 20\n",
         1},
        {{"asm"}, "", "", 0},
        // Hexadecimal base: addresses and numbers.
        {{"asm", "--hex", "--at", "FFFB", "BR A0", "MOV #FFFF, R1", "1"},
         "",
         "FFFB: 30 03\nERRO: 1 byte passa do fim da memória.\nFFFD: 01\n",
         1},
        {{"asm", "--hex", "--at", "a", "ADD", "DEC 10"}, "", "A: 0A DD\nC: 0D EC 10\n", 0},
        // The last byte of memory, and what comes after it.
        {{"asm", "--at", "65534", "1 2", "3"},
         "",
         "65534: 01 02\nERRO: Fim da memória atingido.\n",
         1},
        // Compatibility mode has no RTI.
        {{"asm", "RTI"}, "", "0: 78\n", 0},
        {{"asm", "--compat", "RTI", "RTS R0"},
         "",
         "ERRO: Instrução desconhecida (RTI).\n0: 70\n",
         1},
        // A line that begins with '-' after "--".
        {{"asm", "--", "-1", "-2"}, "", "0: FF FF\n2: FF FE\n", 0},
    };
    for (const auto& c : casos) {
        std::string nome;
        for (const auto& a : c.argumentos)
            nome += a + " | ";
        // A failure inside the loop is reported with the arguments of its case.
        SCOPED_TRACE(nome);
        const Execucao e = Executa(c.argumentos, c.entrada);
        EXPECT_EQ(e.saida, c.saida);
        EXPECT_EQ(e.status, c.status);
        // Refused lines must leave the error stream empty too, as their messages belong in the
        // output.
        EXPECT_EQ(e.erro, "");
    }
}

// These mistakes must be found before a line is answered, so the output stays empty. 65536 is one
// past the last address, and the $ prefix is refused even with --hex.
TEST(AsmCli, ErrosDeUso) {
    const std::vector<std::string> casos[] = {
        {"asm", "--at", "65536", "NOP"},
        {"asm", "--at", "FFFF", "NOP"}, // decimal unless --hex
        {"asm", "--hex", "--at", "$10", "NOP"},
        {"asm", "--bogus"},
        {"asm", "--at"},
    };
    for (const auto& argumentos : casos) {
        std::string nome;
        for (const auto& a : argumentos)
            nome += a + " ";
        SCOPED_TRACE(nome);
        const Execucao e = Executa(argumentos);
        EXPECT_EQ(e.status, StatusUso);
        EXPECT_EQ(e.saida, "");
        // Only the presence of a message is checked, so its wording can change freely.
        EXPECT_NE(e.erro, "");
    }
}

// Assembling into an image file.
class AsmImagem : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, and the test name keeps apart the tests of one
        // run.
        FPasta = std::filesystem::path(::testing::TempDir()) /
                 ("kwarp16-asm-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an interrupted run may bear the same name; an old image in it would be
        // loaded instead of a new one being created.
        std::filesystem::remove_all(FPasta);
        std::filesystem::create_directories(FPasta);
    }
    void TearDown() override { std::filesystem::remove_all(FPasta); }

    std::string Caminho(const std::string& nome) const { return (FPasta / nome).string(); }

    // Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string,
    // which the size checks on images catch.
    static std::string Le(const std::string& caminho) {
        std::ifstream f(caminho, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path FPasta;
};

TEST_F(AsmImagem, CriaCarregaESalva) {
    const std::string imagem = Caminho("prog.mem");

    // A new image starts from zeroed memory.
    Execucao e = Executa({"asm", "--into", imagem}, "1 2 3\nMOV #5, R0\n");
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.saida, "0: 01 02 03\n3: 93 C0 00 05\n");
    std::string conteudo = Le(imagem);
    ASSERT_EQ(conteudo.size(), static_cast<size_t>(TamanhoImagem));
    EXPECT_EQ(conteudo.substr(0, 4), std::string("\x03K16"));
    // Memory follows the four header bytes, so address 0 is at offset 4. The explicit length is
    // needed because the literal contains zero bytes, and a plain C string would end at the first.
    EXPECT_EQ(conteudo.substr(4, 8), std::string("\x01\x02\x03\x93\xC0\x00\x05\x00", 8));
    // Offset 12 is just past the header and the eight bytes compared above; the remaining memory
    // must be zero.
    EXPECT_EQ(conteudo.find_first_not_of('\0', 12), std::string::npos);

    // An existing image keeps what it held; a failed line still lets the others be saved.
    e = Executa({"asm", "--into", imagem, "--at", "65535", "XYZ", "255"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.saida, "ERRO: Instrução desconhecida (XYZ).\n65535: FF\n");
    conteudo = Le(imagem);
    ASSERT_EQ(conteudo.size(), static_cast<size_t>(TamanhoImagem));
    EXPECT_EQ(conteudo.substr(4, 8), std::string("\x01\x02\x03\x93\xC0\x00\x05\x00", 8));
    // The file's last byte is address 65535: XYZ was refused there, so 255 took the same address.
    // The cast matters where char is signed, as FF would otherwise compare as -1.
    EXPECT_EQ(static_cast<uint8_t>(conteudo.back()), 0xFF);

    // The image runs.
    const std::string hlt = Caminho("hlt.mem");
    // 72 is the character code of H, and 65500 shows as the first of 36 display characters, so the
    // run prints H, 35 spaces and a line end.
    ASSERT_EQ(Executa({"asm", "--into", hlt, "MOV #72, 65500", "HLT"}).status, 0);
    e = Executa({"run", hlt});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.saida, "H" + std::string(35, ' ') + "\n");
}

TEST_F(AsmImagem, ArquivoQueNaoEImagemNaoESobrescrito) {
    const std::string texto = Caminho("notas.txt");
    {
        std::ofstream f(texto, std::ios::binary);
        f << "isto não é uma imagem";
    }
    const Execucao e = Executa({"asm", "--into", texto, "NOP"});
    EXPECT_EQ(e.status, StatusUso);
    EXPECT_EQ(e.saida, "");
    EXPECT_NE(e.erro.find("ERRO: Arquivo incompatível com KWARP 16."), std::string::npos);
    // The refused file must still hold its text, byte for byte.
    EXPECT_EQ(Le(texto), "isto não é uma imagem");

    // A folder where the image should be written cannot be saved.
    const Execucao pasta = Executa({"asm", "--into", Caminho("nada") + "/x.mem", "NOP"});
    // The folder nada was never created, and the command must fail rather than create it.
    EXPECT_EQ(pasta.status, StatusUso);
    EXPECT_NE(pasta.erro, "");
}

// Lines of standard input are answered as they are read, so that an endless input is
// assembled in constant memory: the output grows between two reads of the input.
TEST(AsmCli, CadaLinhaEhRespondidaAntesDaProxima) {
    std::ostringstream out, err;
    struct Linhas : std::streambuf {
        explicit Linhas(const std::ostringstream& saida) : FSaida(saida) {}
        // The stream calls this when its characters are used up, so each call serves one line and
        // first records how much output has been written.
        int underflow() override {
            if (Servidas == 200) return traits_type::eof();
            Tamanhos.push_back(FSaida.str().size());
            ++Servidas;
            // The end pointer stops after the line feed and leaves out the terminating null.
            setg(FLinha, FLinha, FLinha + 4);
            return traits_type::to_int_type(FLinha[0]);
        }
        const std::ostringstream& FSaida;
        char FLinha[5] = "XYZ\n";
        int Servidas = 0;
        std::vector<size_t> Tamanhos; // the output's length at each read
    } linhas(out);
    std::istream in(&linhas);
    // XYZ is not an instruction, so each line is answered with an error and the final status is 1.
    EXPECT_EQ(ExecutaCli({"asm"}, in, out, err), 1);
    ASSERT_EQ(linhas.Tamanhos.size(), 200u);
    // Read i must find the answer to the line served just before it. Output held back until the
    // end would repeat the same length, and so would reading two lines ahead.
    for (size_t i = 1; i < linhas.Tamanhos.size(); ++i)
        ASSERT_GT(linhas.Tamanhos[i], linhas.Tamanhos[i - 1]) << "read " << i;
}

} // namespace
} // namespace kwarp16
