// kwarp16-cli run with the debugging options: the trace file, stepping back with --back,
// watchpoints, and the errors of their arguments.
#include "app/cli/Cli.h"

#include "cli/ChamaCli.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

namespace fs = std::filesystem;

using teste::Cli;
using teste::Saida;

// Calls the runner in-process on tiny programs and checks what the debugging options add to a run:
// exit status, both output streams and the trace file. The fixture writes two sources into a
// temporary folder, and the tests run them directly or build images from them first; some use the
// example images instead. Traces are read back through Le and Linhas and compared line by line.
// JSON results go through Estado, so that runs that ended differently can still be held to the
// same machine state. Expected addresses come from the layout of the sources, so an instruction
// changed there shifts numbers in several tests.
std::string Le(const fs::path& p) {
    return teste::LeArquivo(p);
}

// A final newline adds no empty element, since getline then finds nothing more to read, so the
// result does not tell whether the text ended with one. An empty line in the middle is kept as an
// empty string.
std::vector<std::string> Linhas(const std::string& texto) {
    std::vector<std::string> r;
    std::istringstream s(texto);
    for (std::string l; std::getline(s, l);) r.push_back(l);
    return r;
}

// The JSON state without what tells how the run ended.
nlohmann::json Estado(const std::string& json) {
    auto j = nlohmann::json::parse(json);
    // Erasing an absent key does nothing, so this serves a run whether or not it reports undone.
    // Another field that depends on how the run ended would have to join the list, or the
    // comparisons of --back would fail.
    for (const char* k : {"stop", "messages", "undone"}) j.erase(k);
    return j;
}

const std::string Exemplos = KWARP16_PASTA_EXEMPLOS;

// GoogleTest builds this object anew for each test, so the sources are written again every time
// and a test may add files beside them.
class RunDepuracao : public ::testing::Test {
  protected:
    // The streams are temporaries, closed at the end of each statement, so the sources are
    // complete before a test runs them. In tecla.asm the instructions start at 0, 4, 10 and 16,
    // trata is at 18 and its HLT at 24; the 8 bytes from 25 to 32 are the stack, which puts pilha
    // at 33. One turn of laco.asm is five instructions, the last of them at 12.
    void SetUp() override {
        // Takes a typed character by interrupt and writes it to the display.
        std::ofstream(pasta / "tecla.asm") << "        MOV #pilha, SP\n"
                                              "        MOV #trata, 65470\n"
                                              "        MOV #$82, 65497\n"
                                              "espera: BR espera\n"
                                              "trata:  MOV 65499, 65500\n"
                                              "        HLT\n"
                                              "        .space 8\n"
                                              "pilha:\n";
        // A loop that writes the display and memory.
        std::ofstream(pasta / "laco.asm") << "laco:   MOV R0, 65500\n"
                                             "        INC R0\n"
                                             "        ADD R0, R1\n"
                                             "        MOV R1, 200\n"
                                             "        BR laco\n";
    }

    std::string Arquivo(const char* nome) const { return (pasta / nome).string(); }
    teste::TPastaTemporaria temporaria;
    // Must stay below temporaria: members are initialised in declaration order, and this path is
    // taken from it.
    const fs::path pasta = temporaria.Caminho();
};

// The rows follow one key from arrival to display. It arrives after instruction 1 and sets 65496
// to 2, but is served only once instruction 3 has stored 130 in 65497. Entering the handler takes
// four bytes of stack, so R6 goes from 33 to 29, with the return address 16 in bytes 31 and 32;
// the BR at 16 never runs. Registers in a row are those after the step, so r7 holds the next
// address.
TEST_F(RunDepuracao, RastroEmCsvEJsonLinhas) {
    // Images: no labels are known, so the lines have no label columns.
    ASSERT_EQ(Cli({"build", Arquivo("tecla.asm")}).status, 0);
    ASSERT_EQ(Cli({"build", Arquivo("laco.asm")}).status, 0);
    const std::string rastro = Arquivo("rastro");
    // A tick every 1000 instructions cannot fall within these five, so the only interrupt in the
    // trace is the key's.
    const std::vector<std::string> base = {"run", Arquivo("tecla.mem"), "--input", "A",
                                           "--timer-instructions", "1000", "--trace", rastro};
    Saida s = Cli(base);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(Linhas(Le(rastro)),
              (std::vector<std::string>{
                  "kind,count,pc,bytes,mnemonic,r0,r1,r2,r3,r4,r5,r6,r7,n,z,v,c,writes,key",
                  "instr,1,0,93 C6,\"MOV (R7)+, R6\",0,0,0,0,0,0,33,4,0,0,0,0,,",
                  "key,1,4,,,,,,,,,,,,,,,65498=128 65499=65 65496=2,65",
                  "instr,2,4,93 EF,\"MOV (R7)+, ((R7)+)\",0,0,0,0,0,0,33,10,0,0,0,0,65470=0 65471=18,",
                  "instr,3,10,93 EF,\"MOV (R7)+, ((R7)+)\",0,0,0,0,0,0,33,16,0,0,0,0,65497=130,",
                  "irq,3,18,,,0,0,0,0,0,0,29,18,0,0,0,0,31=0 32=16 29=0 30=0 65496=130 65497=2,",
                  "instr,4,18,9B EF,\"MOV ((R7)+), ((R7)+)\",0,0,0,0,0,0,29,24,0,0,0,0,65500=65,",
                  "instr,5,24,F0,HLT,0,0,0,0,0,0,29,25,0,0,0,0,,",
              }));

    std::vector<std::string> json = base;
    json.insert(json.end(), {"--trace-format", "jsonl"});
    s = Cli(json);
    ASSERT_EQ(s.status, 0) << s.err;
    const auto linhas = Linhas(Le(rastro));
    // The same seven events as in the CSV, which has eight lines because of its header.
    ASSERT_EQ(linhas.size(), 7u);
    // Adjacent literals join into one string, so the seven pieces make four entries and a
    // misplaced comma would change their number. They are the key, the interrupt and the last two
    // instructions, at positions 1, 4, 5 and 6 of the file.
    const std::string esperadas[] = {
        R"j({"kind":"key","count":1,"pc":4,"writes":[[65498,128],[65499,65],[65496,2]],"key":65})j",
        R"j({"kind":"irq","count":3,"pc":18,"r":[0,0,0,0,0,0,29,18],"n":0,"z":0,"v":0,"c":0,)j"
        R"j("writes":[[31,0],[32,16],[29,0],[30,0],[65496,130],[65497,2]]})j",
        R"j({"kind":"instr","count":4,"pc":18,"bytes":"9B EF","mnemonic":"MOV ((R7)+), ((R7)+)",)j"
        R"j("r":[0,0,0,0,0,0,29,24],"n":0,"z":0,"v":0,"c":0,"writes":[[65500,65]]})j",
        R"j({"kind":"instr","count":5,"pc":24,"bytes":"F0","mnemonic":"HLT",)j"
        R"j("r":[0,0,0,0,0,0,29,25],"n":0,"z":0,"v":0,"c":0,"writes":[]})j",
    };
    EXPECT_EQ(linhas[1], esperadas[0]);
    EXPECT_EQ(linhas[4], esperadas[1]);
    EXPECT_EQ(linhas[5], esperadas[2]);
    EXPECT_EQ(linhas[6], esperadas[3]);
    for (const std::string& l : linhas) {
        // With exceptions turned off a bad line gives a discarded value, so the failure can show
        // that line and the loop goes on to the next.
        const auto j = nlohmann::json::parse(l, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << l;
    }

    // The mnemonic is in the base in force; the other numbers stay decimal.
    for (const bool hexa : {false, true}) {
        // Five instructions are one whole turn, so the last line is the BR at 12. Its offset byte
        // F2 is 242, or -14 as a signed byte: from 14, the address after the BR, it leads back to
        // 0, which is the r7 expected. The limit, and not HLT, ends this run, hence status 3.
        std::vector<std::string> laco = {"run", Arquivo("laco.mem"), "--max-instructions", "5", "--trace", rastro};
        if (hexa) laco.push_back("--hex");
        EXPECT_EQ(Cli(laco).status, 3);
        EXPECT_EQ(Linhas(Le(rastro)).back(), hexa ? "instr,5,12,30 F2,BR  F2,1,1,0,0,0,0,0,0,0,0,0,0,,"
                                                   : "instr,5,12,30 F2,BR  242,1,1,0,0,0,0,0,0,0,0,0,0,,");
    }
}

// With a source (or an image's symbol table) every line names its PC and what it wrote.
TEST_F(RunDepuracao, RastroComRotulos) {
    // The three instructions take 6, 6 and 1 bytes, so total is at 13. The word 7 is stored high
    // byte first, 0 in 13 and 7 in 14, and the second byte is named total+1. An address between
    // labels is given from the label before it, as in inicio+6.
    const std::string rastro = Arquivo("rastro");
    std::ofstream(pasta / "soma.asm") << "DISPLAY = 65500\n"
                                         "inicio: MOV #'S', DISPLAY\n"
                                         "        MOV #7, total\n"
                                         "        HLT\n"
                                         "total:  .word 0\n";
    ASSERT_EQ(Cli({"run", Arquivo("soma.asm"), "--trace", rastro}).status, 0);
    EXPECT_EQ(Linhas(Le(rastro)),
              (std::vector<std::string>{
                  "kind,count,pc,bytes,mnemonic,r0,r1,r2,r3,r4,r5,r6,r7,n,z,v,c,writes,key,label,write_labels",
                  "instr,1,0,93 EF,\"MOV (R7)+, ((R7)+)\",0,0,0,0,0,0,0,6,0,0,0,0,65500=83,,inicio,DISPLAY",
                  "instr,2,6,93 EF,\"MOV (R7)+, ((R7)+)\",0,0,0,0,0,0,0,12,0,0,0,0,13=0 14=7,,inicio+6,total total+1",
                  "instr,3,12,F0,HLT,0,0,0,0,0,0,0,13,0,0,0,0,,,inicio+12,",
              }));
    ASSERT_EQ(Cli({"run", Arquivo("soma.asm"), "--trace", rastro, "--trace-format", "jsonl"}).status, 0);
    const auto linhas = Linhas(Le(rastro));
    ASSERT_EQ(linhas.size(), 3u);
    const auto j = nlohmann::json::parse(linhas[0]);
    EXPECT_EQ(j["label"], "inicio");
    EXPECT_EQ(j["write_labels"], nlohmann::json::parse(R"(["DISPLAY"])"));
    // An image with its symbol table: the table's names, constants among them.
    const std::string imagem = Arquivo("soma.mem"), simbolos = Arquivo("soma.sym");
    ASSERT_EQ(Cli({"build", Arquivo("soma.asm"), "--symbols", simbolos}).status, 0);
    ASSERT_EQ(Cli({"run", imagem, "--symbols", simbolos, "--trace", rastro}).status, 0);
    // Index 0 is the CSV header, so this is the second instruction, with the same text as in the
    // run from the source.
    EXPECT_EQ(Linhas(Le(rastro))[2], "instr,2,6,93 EF,\"MOV (R7)+, ((R7)+)\",0,0,0,0,0,0,0,12,0,0,0,0,13=0 14=7,,inicio+6,total total+1");
}

// The trace changes nothing of the run's own output, and two runs give the same file.
TEST_F(RunDepuracao, RastroNaoMudaASaidaERepeteByteAByte) {
    // Every case gives the timer a period in instructions, so ticks fall at the same points in
    // each run; in real time the two files could differ.
    const struct {
        std::vector<std::string> args;
    } casos[] = {
        {{"run", Exemplos + "/teclado.mem", "--input", "Ola, mundo!\rdepois", "--timer-instructions", "7"}},
        {{"run", Exemplos + "/timer.mem", "--timer-instructions", "50", "--json"}},
        {{"run", Arquivo("laco.asm"), "--max-instructions", "5000", "--timer-instructions", "1000", "--json"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args[1]);
        // The run without a trace supplies the expected status too, since the cases do not all end
        // alike: the endless loop stops at its limit.
        const Saida sem = Cli(c.args);
        for (const char* formato : {"csv", "jsonl"}) {
            std::string rastros[2];
            for (int i = 0; i < 2; ++i) {
                std::vector<std::string> a = c.args;
                const std::string nome = Arquivo(("r" + std::to_string(i)).c_str());
                a.insert(a.end(), {"--trace", nome, "--trace-format", formato});
                const Saida com = Cli(a);
                EXPECT_EQ(com.status, sem.status);
                EXPECT_EQ(com.out, sem.out);
                EXPECT_EQ(com.err, sem.err);
                rastros[i] = Le(nome);
            }
            // Without a floor on the size, two empty files would pass as equal.
            EXPECT_GT(rastros[0].size(), 1000u);
            EXPECT_EQ(rastros[0], rastros[1]);
        }
    }
}

// --trace-limit keeps the last N lines of the whole trace (and the CSV header).
TEST_F(RunDepuracao, LimiteDoRastroGuardaAsUltimasLinhas) {
    for (const char* formato : {"csv", "jsonl"}) {
        SCOPED_TRACE(formato);
        const std::vector<std::string> base = {"run",      Exemplos + "/timer.mem", "--timer-instructions",
                                               "50",       "--trace",               Arquivo("todo"),
                                               "--trace-format", formato};
        ASSERT_EQ(Cli(base).status, 0);
        const auto todo = Linhas(Le(Arquivo("todo")));
        // The header does not count against the limit: with n = 1 a CSV keeps two lines and a JSON
        // Lines file one.
        const size_t cabecalho = std::string(formato) == "csv" ? 1 : 0;
        // One line, a part, exactly all the lines, and more than there are, where nothing may be
        // cut.
        for (const size_t n : {size_t{1}, size_t{17}, todo.size() - cabecalho, todo.size() + 5}) {
            std::vector<std::string> a = base;
            // Position 5 is the value that follows --trace, so a change in the order of base must
            // be followed here.
            a[5] = Arquivo("fim");
            a.insert(a.end(), {"--trace-limit", std::to_string(n)});
            ASSERT_EQ(Cli(a).status, 0);
            std::vector<std::string> esperado(todo.begin(), todo.begin() + static_cast<long>(cabecalho));
            const size_t linhas = todo.size() - cabecalho;
            // min keeps the iterator from going before the first line when n is larger than the
            // trace.
            esperado.insert(esperado.end(), todo.end() - static_cast<long>(std::min(n, linhas)), todo.end());
            EXPECT_EQ(Linhas(Le(Arquivo("fim"))), esperado) << n;
        }
    }
}

// Undoing N instructions gives the state of a run N instructions shorter.
TEST_F(RunDepuracao, VoltarDaOEstadoDeUmaExecucaoMaisCurta) {
    const struct {
        std::vector<std::string> args;
        int limite, voltar;
        std::vector<std::string> historico = {};
    } casos[] = {
        // Timer ticks counted in instructions: a real-time tick would make the two runs differ.
        {{"run", Arquivo("laco.asm"), "--timer-instructions", "333"}, 1000, 7},
        // The history runs over its limit many times: the oldest steps go, the newest stay.
        {{"run", Arquivo("laco.asm"), "--timer-instructions", "7777"}, 200000, 5000,
         {"--history-limit", "1"}},
        {{"run", Exemplos + "/timer.mem", "--timer-instructions", "50"}, 400, 120},
        {{"run", Exemplos + "/teclado.mem", "--input", "abc", "--timer-instructions", "9"}, 300, 250},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args[1] + " " + std::to_string(c.voltar));
        std::vector<std::string> curta = c.args, volta = c.args;
        // The short run stops where the long one should land after going back: in the first case
        // 1000 - 7 = 993 instructions.
        curta.insert(curta.end(), {"--json", "--max-instructions", std::to_string(c.limite - c.voltar)});
        volta.insert(volta.end(), {"--json", "--max-instructions", std::to_string(c.limite), "--back",
                                   std::to_string(c.voltar)});
        volta.insert(volta.end(), c.historico.begin(), c.historico.end());
        const Saida a = Cli(curta), b = Cli(volta);
        // Undoing does not change the status: the limit ended both runs, so both give 3.
        ASSERT_EQ(a.status, 3) << a.err;
        ASSERT_EQ(b.status, 3) << b.err;
        EXPECT_EQ(Estado(b.out), Estado(a.out));
        EXPECT_EQ(nlohmann::json::parse(b.out)["undone"], c.voltar);
        // A history too short for the request would leave a warning here, so silence also shows
        // that 5000 steps were still held under a history limit of 1.
        EXPECT_EQ(b.err, "");
    }
    // The same for single steps.
    const Saida a = Cli({"run", Arquivo("laco.asm"), "--json", "--step", "40"});
    // 50 steps with 10 undone must match the 40 above.
    const Saida b = Cli({"run", Arquivo("laco.asm"), "--json", "--step", "50", "--back", "10"});
    EXPECT_EQ(Estado(b.out), Estado(a.out));
}

// Asking to undo more than was kept undoes what there is and says so.
TEST_F(RunDepuracao, VoltarAlemDoGuardado) {
    const std::string aviso = "Só 5 de 9 instruções puderam ser desfeitas: o histórico não guardava mais.";
    const Saida j = Cli({"run", Arquivo("laco.asm"), "--json", "--max-instructions", "5", "--back", "9"});
    EXPECT_EQ(j.status, 3);
    // With --json the limit's own message stays off the error stream and just the warning appears
    // there; the text run below prints both, the limit first.
    EXPECT_EQ(j.err, aviso + "\n");
    const auto estado = nlohmann::json::parse(j.out);
    // Only five instructions ran, so undone tells what was really taken back and not the 9 asked
    // for, and the count and registers return to 0.
    EXPECT_EQ(estado["undone"], 5);
    EXPECT_EQ(estado["ContInstrucoes"], 0);
    EXPECT_EQ(estado["R"], (nlohmann::json{0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(estado["messages"].back(), aviso);
    const Saida t = Cli({"run", Arquivo("laco.asm"), "--max-instructions", "5", "--back", "9"});
    EXPECT_EQ(t.err, "Limite de 5 instruções atingido.\n" + aviso + "\n");
}

// endereco is the address reported, pc that of the instruction that touched it, and instrucoes
// counts that instruction too: the store to 65500 is made at 18 by the fourth, and the HLT after
// it does not run. With 65499:65510,w the same instruction also reads 65499, which the w passes
// over. In the hexadecimal range the stop comes from the program's own store to 65497, which is
// FFD9, though a key's arrival also writes bytes in that range.
TEST_F(RunDepuracao, VigiaParaAExecucao) {
    const struct {
        std::vector<std::string> extra;
        int endereco, pc, instrucoes;
        const char* tipo;
        const char* mensagem;
    } casos[] = {
        {{"--watch", "65500"}, 65500, 18, 4, "w", "Watchpoint atingido em 65500 (PC=18)."},
        {{"--watch", "65499:65510,w"}, 65500, 18, 4, "w", "Watchpoint atingido em 65500 (PC=18)."},
        {{"--hex", "--watch", "FFD0:FFDF"}, 65497, 10, 3, "w", "Watchpoint atingido em FFD9 (PC=A)."},
        {{"--watch", "65499,r"}, 65499, 18, 4, "r", "Watchpoint atingido em 65499 (PC=18)."},
        {{"--watch", "65497,c"}, 65497, 10, 3, "c", "Watchpoint atingido em 65497 (PC=10)."},
        // The vector's high byte is written with the value it already holds: a write, and
        // no change; the low byte changes.
        {{"--watch", "65470"}, 65470, 4, 2, "w", "Watchpoint atingido em 65470 (PC=4)."},
        {{"--watch", "65470,c", "--watch", "65471,c"}, 65471, 4, 2, "c", "Watchpoint atingido em 65471 (PC=4)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.mensagem);
        std::vector<std::string> args = {"run", Arquivo("tecla.asm"), "--input", "A", "--json"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Saida s = Cli(args);
        // Stopping at a watchpoint is a normal end with status 0, unlike the instruction limit,
        // which gives 3.
        ASSERT_EQ(s.status, 0) << s.err;
        const auto j = nlohmann::json::parse(s.out);
        EXPECT_EQ(j["stop"], "watch");
        // Each inner list is a pair that begins with a string, so the braces build a JSON object
        // and not an array.
        EXPECT_EQ(j["watch"], (nlohmann::json{{"address", c.endereco}, {"pc", c.pc}, {"kind", c.tipo}}));
        EXPECT_EQ(j["ContInstrucoes"], c.instrucoes);
        EXPECT_EQ(j["messages"].back(), c.mensagem);
    }
    const Saida t = Cli({"run", Arquivo("tecla.asm"), "--input", "A", "--watch", "65500"});
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.err, "Watchpoint atingido em 65500 (PC=18).\n");
    // Steps ignore watchpoints.
    const Saida p = Cli({"run", Arquivo("laco.asm"), "--step", "3", "--watch", "65500", "--json"});
    // The loop's first instruction already writes 65500, so a watchpoint in force would have
    // stopped the run after one step instead of three.
    EXPECT_EQ(nlohmann::json::parse(p.out)["stop"], "steps");
}

// Each row must give status 2, nothing on standard output and a message that contains noErro. Only
// a part is compared, so some rows name just an option. Options that depend on another are tried
// without it: --history-limit needs --back, and --trace-limit needs --trace.
TEST_F(RunDepuracao, ErrosDasOpcoes) {
    // A source, not an image, so that words in --watch are looked up as labels. Without --hex, FF
    // is such a word and not 255.
    const std::string img = Arquivo("laco.asm");
    const struct {
        std::vector<std::string> extra;
        const char* noErro;
    } casos[] = {
        {{"--watch", "10:5"}, "intervalo inválido em --watch: \"10:5\""},
        {{"--watch", "5,x"}, "tipo inválido em --watch: \"5,x\""},
        {{"--watch", "5,"}, "tipo inválido em --watch"},
        {{"--watch", "70000"}, "número inválido em --watch: \"70000\""},
        // A source's labels may name the range: a name it lacks is said as a label.
        {{"--watch", "1:x,r"}, "rótulo desconhecido em --watch: \"x\""},
        {{"--watch", "FF"}, "rótulo desconhecido em --watch: \"FF\""},
        {{"--back", "-1"}, "número inválido em --back"},
        {{"--back", "1", "--history-limit", "0"}, "--history-limit"},
        {{"--history-limit", "8"}, "--back"},
        {{"--trace", "-"}, "--trace precisa de um arquivo"},
        {{"--trace-format", "xml", "--trace", "t"}, "--trace-format"},
        {{"--trace-limit", "0", "--trace", "t"}, "--trace-limit deve ser maior que 0"},
        {{"--trace-limit", "5"}, "--trace"},
        {{"--trace", (fs::path("nao") / "existe" / "t").string()},
         "não foi possível criar o arquivo de rastro nao/existe/t: arquivo ou pasta inexistente"},
        {{"--trace", "."}, "não foi possível criar o arquivo de rastro .: é uma pasta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.noErro);
        std::vector<std::string> args = {"run", img};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const Saida s = Cli(args);
        EXPECT_EQ(s.status, 2);
        EXPECT_NE(s.err.find(c.noErro), std::string::npos) << s.err;
        EXPECT_EQ(s.out, "");
    }
}

// A trace that cannot be written is an error after the run's result.
TEST_F(RunDepuracao, RastroQueNaoPodeSerEscrito) {
    // On Linux this device can be opened but fails writes as a full disk would, which an ordinary
    // file does not do on demand.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const Saida s = Cli({"run", Arquivo("laco.asm"), "--max-instructions", "100000", "--trace", "/dev/full"});
    // The instruction limit alone would give 3; the failed trace makes it 2.
    EXPECT_EQ(s.status, 2);
    // The result still reaches standard output, so a failed trace does not cost the user the run.
    EXPECT_EQ(s.out.size(), 37u);
    EXPECT_NE(s.err.find("erro na escrita do rastro /dev/full: não há espaço livre no dispositivo"), std::string::npos)
        << s.err;
}

} // namespace
} // namespace kwarp16
