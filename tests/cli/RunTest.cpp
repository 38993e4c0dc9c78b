// kwarp16-cli run and disasm, driven as a grader would: images written to a temporary
// folder, output and exit status compared.
#include "app/cli/Cli.h"

#include "cli/ChamaCli.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace kwarp16 {
namespace {

namespace fs = std::filesystem;

using teste::Cli;
using teste::Saida;

class Runner : public ::testing::Test {
protected:
    // A complete image with the given bytes placed at their addresses.
    std::string Imagem(const std::map<int, std::vector<uint8_t>>& conteudo, const std::string& nome = "p.mem") {
        std::vector<uint8_t> mem(65536, 0);
        for (const auto& [a, bytes] : conteudo)
            for (size_t i = 0; i < bytes.size(); ++i) mem[(a + i) & 0xFFFF] = bytes[i];
        std::vector<uint8_t> arquivo = {3, 'K', '1', '6'};
        arquivo.insert(arquivo.end(), mem.begin(), mem.end());
        return Bytes(arquivo, nome);
    }
    std::string Bytes(const std::vector<uint8_t>& bytes, const std::string& nome) {
        const fs::path p = pasta / nome;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    teste::TPastaTemporaria temporaria;
    const fs::path pasta = temporaria.Caminho();
};

const std::string Brancos36(36, ' ');

TEST_F(Runner, HLTMostraODisplayEAsMensagensNoErro) {
    // MOV #'O', @#65500 ; MOV #'K', @#65501 ; HLT
    const auto img = Imagem({{0, {0x93, 0xEF, 0x00, 'O', 0xFF, 0xDC, 0x93, 0xEF, 0x00, 'K', 0xFF, 0xDD, 0xF0}}});
    const Saida s = Cli({"run", img});
    EXPECT_EQ(s.status, 0);
    EXPECT_EQ(s.out, "OK" + std::string(34, ' ') + "\n");
    EXPECT_EQ(s.err, "Arquivo p.mem (KWARP 16) carregado.\nHLT atingido. Execução terminada.\n");
}

TEST_F(Runner, JsonCompleto) {
    const auto img = Imagem({{0x10, {0x82, 0x00, 0x82, 0x00, 0xF0}}});
    const Saida s = Cli({"run", img, "--pc", "16", "--json"});
    ASSERT_EQ(s.status, 0) << s.err;
    const auto j = nlohmann::json::parse(s.out);
    EXPECT_EQ(j["stop"], "hlt");
    EXPECT_EQ(j["messages"], (nlohmann::json{"Arquivo p.mem (KWARP 16) carregado.", "HLT atingido. Execução terminada."}));
    EXPECT_EQ(j["R"], (nlohmann::json{2, 0, 0, 0, 0, 0, 0, 0x15}));
    EXPECT_EQ(j["Z"], 0);
    EXPECT_EQ(j["Breakpoint"], 65535);
    EXPECT_EQ(j["ContAcessos"], 5);
    EXPECT_EQ(j["ContInstrucoes"], 3);
    EXPECT_EQ(j["TextoRI"], "240 ");
    EXPECT_EQ(j["TextoMnemonico"], "HLT");
    EXPECT_EQ(j["display"], Brancos36);
    EXPECT_EQ(j["TratandoInterrupcao"], false);
    EXPECT_EQ(j["ContTotalInstrucoes"], 3);
    const char* chaves[] = {"stop", "messages", "R", "N", "Z", "V", "C", "Breakpoint", "ContAcessos",
                            "ContInstrucoes", "TextoRI", "TextoMnemonico", "display", "TratandoInterrupcao",
                            "ContTotalInstrucoes", "ContInstrucoesTratamento", "ContAtendimentos", "ContRTI",
                            "ContPedidosTeclado", "ContIPSTecladoLigado", "ContIPSTecladoDesligado",
                            "ContPedidosTimer", "ContIPSTimerLigado", "ContIPSTimerDesligado"};
    EXPECT_EQ(j.size(), std::size(chaves));
    for (const char* c : chaves) EXPECT_TRUE(j.contains(c)) << c;
}

TEST_F(Runner, ParadasLimiteBreakpointEPassos) {
    const auto img = Imagem({{0, {0x82, 0x00, 0x30, 0xFC}}}); // INC R0; BR back
    struct {
        std::vector<std::string> extra;
        int status;
        const char* parada;
        int instrucoes;
        const char* ultimaMensagem;
    } casos[] = {
        {{"--max-instructions", "1000"}, 3, "limit", 1000, "Limite de 1000 instruções atingido."},
        {{"--max-instructions", "0"}, 3, "limit", 0, "Limite de 0 instruções atingido."},
        {{"--step", "5", "--max-instructions", "3"}, 3, "limit", 3, "Limite de 3 instruções atingido."},
        {{"--step", "18446744073709551615", "--max-instructions", "7"}, 3, "limit", 7,
         "Limite de 7 instruções atingido."},
        {{"--step", "3", "--max-instructions", "3"}, 0, "steps", 3, "Arquivo p.mem (KWARP 16) carregado."},
        {{"--breakpoint", "2"}, 0, "breakpoint", 1, "Breakpoint atingido. Execução terminada."},
        {{"--breakpoint", "2", "--hex"}, 0, "breakpoint", 1, "Breakpoint atingido. Execução terminada."},
        {{"--step", "5", "--breakpoint", "2"}, 0, "steps", 5, "Arquivo p.mem (KWARP 16) carregado."},
        {{"--pc", "2", "--breakpoint", "2"}, 0, "breakpoint", 0, "Breakpoint atingido. Execução terminada."},
        // The limit's last instruction lands on the breakpoint: the breakpoint has the last word.
        {{"--max-instructions", "1", "--breakpoint", "2"}, 0, "breakpoint", 1, "Breakpoint atingido. Execução terminada."},
    };
    for (const auto& c : casos) {
        std::vector<std::string> args = {"run", img, "--json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        SCOPED_TRACE(c.parada);
        const Saida s = Cli(args);
        ASSERT_EQ(s.status, c.status) << s.err;
        const auto j = nlohmann::json::parse(s.out);
        EXPECT_EQ(j["stop"], c.parada);
        EXPECT_EQ(j["ContInstrucoes"], c.instrucoes);
        EXPECT_EQ(j["messages"].back(), c.ultimaMensagem);
    }
    // Without --json the messages go to standard error in the same words: nobody cancelled.
    const Saida s = Cli({"run", img, "--max-instructions", "10"});
    EXPECT_EQ(s.status, 3);
    EXPECT_EQ(s.err, "Arquivo p.mem (KWARP 16) carregado.\nLimite de 10 instruções atingido.\n");
}

TEST_F(Runner, TecladoDigitaQuandoOProgramaTomouOCaractereAnterior) {
    // wait: MOV @#65498, R0; AND #128, R0; BEQ wait
    //       MOV @#65499, (R1)+ ... stores each character into the display, R1 from 65500
    const auto img = Imagem({{0,
                              {0x93, 0xC1, 0xFF, 0xDC,             // MOV #65500, R1
                               0x9B, 0xC0, 0xFF, 0xDA,             // MOV @#65498, R0
                               0xD3, 0xC0, 0x00, 0x80,             // AND #128, R0
                               0x32, 0xF6,                         // BEQ back to 4
                               0x9B, 0xC9, 0xFF, 0xDB,             // MOV @#65499, (R1)+
                               0x80, 0x2F, 0xFF, 0xDA,             // CLR @#65498
                               0x30, 0xEC}}});                     // BR back to 4
    const Saida s = Cli({"run", img, "--input", "Olá!", "--max-instructions", "5000"});
    EXPECT_EQ(s.status, 3);
    // (R1)+ advances by 2: the characters land in every other cell; 'á' keeps its low 8 bits.
    std::string esperado = Brancos36;
    esperado[0] = 'O';
    esperado[2] = 'l';
    esperado[4] = ' '; // 0xE1 is not printable
    esperado[6] = '!';
    EXPECT_EQ(s.out, esperado + "\n");
}

TEST_F(Runner, TimerPorInstrucoesEInterrupcao) {
    const auto img = Imagem({{0, {0x93, 0xC6, 0x10, 0x00, 0x30, 0xFE}}, // MOV #4096, SP; BR .
                             {0x200, {0xF0}},                            // handler: HLT
                             {65470, {0x02, 0x00}},                      // vector
                             {65497, {0x81}}});                          // master + timer
    const Saida s = Cli({"run", img, "--timer-instructions", "50", "--json"});
    ASSERT_EQ(s.status, 0) << s.err;
    const auto j = nlohmann::json::parse(s.out);
    EXPECT_EQ(j["ContInstrucoes"], 51);
    EXPECT_EQ(j["ContPedidosTimer"], 1);
    EXPECT_EQ(j["ContAtendimentos"], 1);
    EXPECT_EQ(j["TratandoInterrupcao"], true);
    EXPECT_EQ(j["R"][7], 0x201);

    // In compatibility mode the timer never ticks and the run hits the limit.
    const Saida c = Cli({"run", img, "--compat", "--timer-instructions", "50", "--max-instructions", "200", "--json"});
    EXPECT_EQ(c.status, 3);
    EXPECT_EQ(nlohmann::json::parse(c.out)["ContPedidosTimer"], 0);
}

TEST_F(Runner, SalvaAMemoriaFinal) {
    const auto img = Imagem({{0, {0x90, 0x2F, 0x01, 0x00, 0xF0}}}); // MOV R0, @#256 ; HLT
    const std::string saida = (pasta / "fim.mem").string();
    const Saida s = Cli({"run", img, "--save", saida});
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(fs::file_size(saida), 65540u);
    const Saida d = Cli({"disasm", saida, "--to", "0"});
    EXPECT_EQ(d.out, "    0   " "144  " " 47  " "  1  " "  0  " "     " "     " " MOV R0, ((R7)+)\n");
}

// A save that fails comes after the result of the run, which is not lost with it.
TEST_F(Runner, SalvarQueFalhaNaoEscondeOResultado) {
    const auto img = Imagem({{0, {0x93, 0xEF, 0x00, 'O', 0xFF, 0xDC, 0xF0}}}); // 'O' at 65500; HLT
    const std::string saida = (pasta / "nao" / "existe.mem").string();
    Saida s = Cli({"run", img, "--save", saida});
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(s.out, "O" + std::string(35, ' ') + "\n");
    EXPECT_NE(s.err.find("existe.mem"), std::string::npos) << s.err;
    s = Cli({"run", img, "--save", saida, "--json"});
    EXPECT_EQ(s.status, 2);
    EXPECT_EQ(nlohmann::json::parse(s.out)["stop"], "hlt");
    EXPECT_NE(s.err.find("existe.mem"), std::string::npos) << s.err;
}

// A count that is not a count gives one error, about that.
TEST_F(Runner, UmErroPorContagemInvalida) {
    const auto img = Imagem({{0, {0xF0}}});
    for (const char* texto : {"-1", "abc", "0"}) {
        SCOPED_TRACE(texto);
        const Saida s = Cli({"run", img, "--timer-instructions", texto});
        EXPECT_EQ(s.status, 2);
        EXPECT_EQ(std::count(s.err.begin(), s.err.end(), '\n'), 1) << s.err;
        EXPECT_NE(s.err.find("--timer-instructions"), std::string::npos) << s.err;
    }
}

// Output that cannot be written (a full device, a closed standard output) is never reported
// as success, whatever the subcommand.
TEST_F(Runner, SaidaQueNaoPodeSerEscritaEhUmErro) {
    struct Cheia : std::streambuf {
        int overflow(int) override { return traits_type::eof(); }
    } cheia;
    const auto img = Imagem({{0, {0xF0}}});
    Imagem({{0, {0xF0}}}, "lib.mem");
    const std::vector<std::vector<std::string>> casos = {
        {"run", img},
        {"run", img, "--json"},
        {"run", img, "--max-instructions", "0"},
        {"disasm", img},
        {"listing", img},
        {"asm", "HLT"},
        {"asm", "XYZ"},
        {"patch", "lib.mem", "0", "0", "0", "--dir", pasta.string()},
        {"--help"},
        {"run", "--help"},
    };
    for (const auto& args : casos) {
        SCOPED_TRACE(args[0] + " " + args.back());
        std::istringstream in;
        std::ostream out(&cheia);
        std::ostringstream err;
        EXPECT_EQ(ExecutaCli(args, in, out, err), 2);
        EXPECT_NE(err.str().find("saída padrão"), std::string::npos) << err.str();
    }
}

TEST_F(Runner, ErrosDeUsoEDeArquivo) {
    const auto bom = Imagem({{0, {0xF0}}});
    const auto curto = Bytes({3, 'K'}, "curto.mem");
    const auto semAssinatura = Bytes(std::vector<uint8_t>(65540, 0), "zero.mem");
    const auto truncado = Bytes({3, 'K', '1', '6', 1, 2, 3}, "trunc.mem");
    struct {
        std::vector<std::string> args;
        const char* noErro;
    } casos[] = {
        {{"run", (pasta / "nao-existe.mem").string()}, "nao-existe.mem"},
        {{"run", curto}, "curto.mem"},
        {{"run", semAssinatura}, "ERRO: Arquivo incompatível com KWARP 16."},
        {{"run", semAssinatura, "--json"}, "ERRO: Arquivo incompatível com KWARP 16."},
        {{"run", truncado}, "ERRO não identificado na leitura do arquivo."},
        {{"run", bom, "--pc", "70000"}, "70000"},
        {{"run", bom, "--pc", "FF"}, "FF"},
        {{"run", bom, "--hex", "--pc", "0x10"}, "0x10"},
        {{"run", bom, "--breakpoint", "-40000"}, "-40000"},
        {{"run", bom, "--max-instructions", "muitas"}, "muitas"},
        {{"run", "/dev/zero"}, "não é um arquivo comum (dispositivo)"},
        {{"disasm", "/dev/zero"}, "não é um arquivo comum (dispositivo)"},
        {{"run", bom, "--bogus"}, "--bogus"},
        {{"run"}, "IMAGE"},
        {{"disasm", bom, "--from", "X"}, "X"},
        {{"disasm", semAssinatura}, "ERRO: Arquivo incompatível com KWARP 16."},
        {{}, "subcomando"},
    };
    for (const auto& c : casos) {
        const Saida s = Cli(c.args);
        EXPECT_EQ(s.status, 2) << c.noErro;
        EXPECT_NE(s.err.find(c.noErro), std::string::npos) << c.noErro << " in: " << s.err;
        EXPECT_EQ(s.out, "") << c.noErro;
    }
}

TEST_F(Runner, AjudaExplicaCadaSubcomando) {
    const Saida s = Cli({"--help"});
    EXPECT_EQ(s.status, 0);
    for (const char* sub : {"run", "disasm"}) EXPECT_NE(s.out.find(sub), std::string::npos);
    const Saida r = Cli({"run", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* op : {"--pc", "--breakpoint", "--compat", "--hex", "--max-instructions", "--step", "--input",
                           "--timer-instructions", "--json", "--save"})
        EXPECT_NE(r.out.find(op), std::string::npos) << op;
}

TEST_F(Runner, DisasmNasDuasBases) {
    const auto img = Imagem({{0, {0x93, 0xC0, 0x00, 0x0A, 0x96, 0x6F, 0x00, 0x05, 0x00, 0x64, 0xF0}},
                             {65534, {0x40, 0x1F}}});
    EXPECT_EQ(Cli({"disasm", img, "--to", "10"}).out,
              // address "%5s   ", six byte columns "%3s  " or 5 blanks, one blank, the text
              "    0   " "147  " "192  " "  0  " " 10  " "     " "     " " MOV (R7)+, R0\n"
              "    4   " "150  " "111  " "  0  " "  5  " "  0  " "100  " " MOV 5(R1), ((R7)+)\n"
              "   10   " "240  " "     " "     " "     " "     " "     " " HLT\n");
    EXPECT_EQ(Cli({"disasm", img, "--hex", "--from", "4", "--to", "4"}).out,
              "   4   " "96  " "6F  " " 0  " " 5  " " 0  " "64  " " MOV 5(R1), ((R7)+)\n");
    // The last instruction takes its index word from addresses 0 and 1; nothing follows it.
    EXPECT_EQ(Cli({"disasm", img, "--from", "65534", "--to", "65535"}).out,
              "65534   " " 64  " " 31  " "147  " "192  " "     " "     " " JMP 37824(R7)\n");
    EXPECT_EQ(Cli({"disasm", img, "--from", "11", "--to", "13"}).out,
              "   11   " "  0  " "                         " " NOP\n"
              "   12   " "  0  " "                         " " NOP\n"
              "   13   " "  0  " "                         " " NOP\n");
}

} // namespace
} // namespace kwarp16
