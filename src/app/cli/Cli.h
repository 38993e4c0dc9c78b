// kwarp16-cli: the headless runner. Each subcommand lives in its own file and registers
// itself with the command line here.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace kwarp16 {

struct ContextoCli {
    std::istream& Entrada;
    std::ostream& Saida;
    std::ostream& Erro;
    int Status = 0;
    // What is lost when standard output cannot be written, for the message that says so.
    std::string SaidaPerdida = "o resultado foi perdido";
};

// Exit statuses shared by the subcommands.
inline constexpr int StatusUso = 2;

// Registers a subcommand; the returned function runs it after the command line is parsed.
using RegistroComando = std::function<std::function<int(ContextoCli&)>(CLI::App&)>;

std::function<int(ContextoCli&)> RegistraRun(CLI::App& app);
std::function<int(ContextoCli&)> RegistraDisasm(CLI::App& app);
std::function<int(ContextoCli&)> RegistraAsm(CLI::App& app);     // ComandoAsm.cpp
std::function<int(ContextoCli&)> RegistraListing(CLI::App& app); // ComandoListing.cpp
std::function<int(ContextoCli&)> RegistraPatch(CLI::App& app);   // ComandoPatch.cpp
std::function<int(ContextoCli&)> RegistraBuild(CLI::App& app);   // ComandoBuild.cpp
std::function<int(ContextoCli&)> RegistraIsa(CLI::App& app);     // ComandoIsa.cpp
std::function<int(ContextoCli&)> RegistraTest(CLI::App& app);    // ComandoTest.cpp
std::function<int(ContextoCli&)> RegistraMerge(CLI::App& app);   // ComandoTest.cpp

// The exit status once standard output is flushed: StatusUso, with a message, when it could
// not be written (a full device, a closed output), whatever the subcommand reported.
int ConfereSaida(ContextoCli& ctx, int status);

// A file a subcommand is about to write, and the option that names it.
struct SaidaCli {
    std::string Opcao; // "-o", "--trace" ...
    std::string Nome;
    bool Texto = false;       // a text: never written over a memory image without --force
    bool NuncaPadrao = false; // never the runner's own standard output or error
};

// Checks the outputs before anything is written, each message naming both files: an output
// that is the input (unless forca), a text output over a memory image (unless forca), one
// that must not be standard output or error and is, and two outputs that are one file.
bool ConfereSaidasCli(const std::string& entrada, const std::vector<SaidaCli>& saidas, bool forca,
                      ContextoCli& ctx);

// Runs the command line (argumentos without the program name) and returns the exit status.
int ExecutaCli(const std::vector<std::string>& argumentos, std::istream& entrada,
               std::ostream& saida, std::ostream& erro);

// Reads a number of the command line in the current base, 0..65535; an error text naming
// the input when it is not one.
bool LeNumeroCli(const std::string& texto, bool decimal, int32_t& valor, std::ostream& erro,
                 const std::string& opcao);

// A fresh machine in the given base and mode with IMAGE loaded, for the subcommands that only
// read an image; nullptr after a file error or a refused or short image (the error is
// already on the error stream).
struct Maquina;
std::unique_ptr<Maquina> CarregaImagemCli(const std::string& imagem, bool decimal, bool compat,
                                          ContextoCli& ctx);

// Prints the warnings of an assembled source as FILE:LINE:COLUMN: aviso: message, then its
// errors as FILE:LINE:COLUMN: erro: message; true when there were no errors.
struct MontagemFonte;
bool ImprimeErrosFonte(const std::string& arquivo, const MontagemFonte& m, ContextoCli& ctx);

// Assembles a source file into the machine's memory, as a load of its image would; after a
// file error (status 2) or source errors (status 1, printed) memory is untouched.
// When montagem is given it receives the assembly, errors and symbols included.
bool CarregaFonteCli(const std::string& fonte, Maquina& m, ContextoCli& ctx, int& status,
                     MontagemFonte* montagem = nullptr);

// Reads --symbols FILE (a table as build --symbols writes it) into an assembly that holds its
// symbols; false after a file error or a line it does not take (said on the error stream).
bool LeTabelaSimbolosCli(const std::string& arquivo, MontagemFonte& tabela, ContextoCli& ctx);

// The "stop" field of run --json: "hlt", "breakpoint", "watch", "limit", "steps".
enum class MotivoParada : uint8_t;
const char* TextoParada(MotivoParada motivo);

// The 36 display cells as a line: codes 33..126 as themselves, every other code a blank.
std::string LinhaDisplay(const Maquina& m);

} // namespace kwarp16
