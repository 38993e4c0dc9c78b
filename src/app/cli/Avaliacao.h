// Grading: a file of test cases run against submissions (sources or memory images), each case
// on a fresh machine, and the results the reports are made from.
#pragma once

#include "codetools/MontadorFonte.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace kwarp16 {

// An address given by a test file: a number, or a label of the program plus an offset.
struct EnderecoTeste {
    std::string Rotulo; // empty: Deslocamento is the address itself
    int32_t Deslocamento = 0;
    std::string Texto() const; // as written: "resultado+2", "120"
};

// Bytes from an address: put into memory before a run, or expected there after it.
struct BlocoTeste {
    EnderecoTeste Em;
    std::vector<uint8_t> Bytes;
    bool Palavras = false; // given as words (big-endian): shown as words too
};

// A register (R0..R7, SP as R6, PC as R7) given a value, which may be a label.
struct RegistradorTeste {
    int Indice = 0;
    EnderecoTeste Valor;
};

// A flag (N, Z, V or C) and its value.
struct FlagTeste {
    char Nome = 'N';
    uint8_t Valor = 0;
};

// What the model answer's run is compared on.
struct FaixaTeste {
    EnderecoTeste Em;
    int32_t Tamanho = 1; // bytes
    bool Palavras = false; // given as a count of words: shown as words
};
struct ComparacaoModelo {
    bool Display = false;
    std::vector<int> Registradores;
    std::vector<char> Flags;
    std::vector<FaixaTeste> Memoria;
    bool Vazia() const {
        return !Display && Registradores.empty() && Flags.empty() && Memoria.empty();
    }
};

// How a case must end.
enum class ParadaEsperada {
    HltNoCodigo, // a HLT that is an instruction of the program (the default)
    Hlt,         // any HLT
    Breakpoint,
    Limite,      // the case's instruction limit
    Qualquer,
};

enum class MomentoEntrada { Inicio, PrimeiraLeitura };

struct CasoTeste {
    std::string Nome;
    double Pontos = 1;
    std::string Retorno; // shown when the case fails
    // The machine set up.
    std::optional<EnderecoTeste> Pc;
    std::optional<EnderecoTeste> Breakpoint;
    std::vector<RegistradorTeste> Registradores;
    std::vector<FlagTeste> Flags;
    std::vector<BlocoTeste> Dados;
    std::string Entrada;
    MomentoEntrada Momento = MomentoEntrada::Inicio;
    uint64_t PeriodoTimer = 100000;
    bool Compat = false;
    uint64_t Limite = 1000000;
    // What is expected.
    ParadaEsperada Parada = ParadaEsperada::HltNoCodigo;
    bool BreakpointPadrao() const { return !Breakpoint; } // 65535, the machine's own
    std::optional<uint64_t> MaximoInstrucoes;
    std::optional<std::string> Display;
    std::optional<std::string> PadraoDisplay;
    std::shared_ptr<const std::regex> Padrao; // PadraoDisplay compiled
    std::vector<RegistradorTeste> RegistradoresEsperados;
    std::vector<FlagTeste> FlagsEsperados;
    std::vector<BlocoTeste> MemoriaEsperada;
    ComparacaoModelo Modelo;
};

struct ArquivoTestes {
    std::string Titulo;
    std::string Caminho;       // the test file
    std::string CaminhoModelo; // the model answer, when there is one
    std::vector<CasoTeste> Casos;
    double Maximo() const;
};

// A program as graded: its bytes, and for a source its text, assembled on demand in the mode
// each case asks for.
struct Submissao {
    std::string Nome;    // as reported: the path given, or relative to a folder given
    std::string Caminho; // the file
    std::string ErroLeitura; // not empty: the file could not be read or is no image
    bool Fonte = false;
    std::string Texto;              // the source
    std::vector<uint8_t> Imagem;    // an image's 65536 bytes
    std::string AvisoImagem;        // an image one byte short (address 65535 := 63)
    std::unique_ptr<MontagemFonte> Montagens[2]; // per mode: normal, compatibility
    const MontagemFonte& Montagem(bool compat);
};

// Reads a submission: a memory image (.mem or the image signature) or a source.
Submissao LeSubmissao(const std::string& caminho, const std::string& nome);
// The same from bytes already in memory (the fuzzing entry and the tests).
Submissao SubmissaoDeBytes(const std::string& nome, const std::string& bytes, bool imagem);

enum class EstadoCaso { Passou, Falhou, Erro };

struct ResultadoCaso {
    std::string Nome;
    double Pontos = 0;
    double Obtidos = 0;
    EstadoCaso Estado = EstadoCaso::Erro;
    std::vector<std::string> Falhas; // one line each, in Portuguese
    std::string Retorno;             // the case's feedback, when it did not pass
    std::string Parada;              // "hlt", "limit", ... as run --json says; empty if not run
    uint64_t Instrucoes = 0;
    std::string Display;
};

struct NotaMontagem {
    int Linha = 0, Coluna = 0;
    std::string Texto;
};

struct ResultadoSubmissao {
    std::string Nome;
    double Pontos = 0, Maximo = 0;
    std::string Erro; // the submission could not be read or assembled: said once
    std::vector<NotaMontagem> ErrosMontagem, AvisosMontagem;
    bool MontagemTruncada = false;
    std::vector<ResultadoCaso> Casos;
    bool Passou() const;
};

// What a run of a case left, for comparison with the model answer.
struct FimCaso;

// The model answer's run of every case, made once before the submissions are graded.
class Modelo {
public:
    Modelo(const ArquivoTestes& testes, Submissao programa);
    ~Modelo();
    // Empty when the model answer ran every case; else why not (a test file error).
    const std::string& Erro() const { return FErro; }
    const FimCaso* Fim(size_t caso) const;
    const Submissao& Programa() const { return FPrograma; }

private:
    Submissao FPrograma;
    std::vector<std::unique_ptr<FimCaso>> FFins;
    std::string FErro;
};

// Runs every case of the file on one submission, each on a fresh machine.
ResultadoSubmissao AvaliaSubmissao(const ArquivoTestes& testes, Submissao& s, const Modelo* modelo);

// The "stop" word of a result, as run --json writes it.
const char* TextoEstadoCaso(EstadoCaso e);

} // namespace kwarp16
