// kwarp16-cli asm: assembles lines, from the command line or one per line of standard input,
// with the one-line assembler, optionally into a memory image.
#include "app/cli/Cli.h"
#include "app/cli/PainelRunner.h"
#include "codetools/Montador.h"
#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

namespace kwarp16 {

namespace {

struct OpcoesAsm {
    bool Hexa = false;
    bool Compat = false;
    std::string Inicio = "0";
    std::optional<std::string> Imagem;
    std::vector<std::string> Linhas;
};

// Assembles one line at the current address: on success prints the address and the bytes and
// moves past them; on error prints the messages and stays. False after an error.
class TMontagem {
  public:
    TMontagem(Maquina& m, PainelRunner& painel, std::ostream& saida, int32_t inicio)
        : FMaquina(m), FPainel(painel), FSaida(saida), FEndereco(inicio) {}

    bool Monta(const std::string& linha) {
        if (FEndereco > 65535) {
            FSaida << "ERRO: Fim da memória atingido.\n";
            return false;
        }
        // Each line's messages are printed and forgotten: the input may be endless.
        FPainel.Mensagens.clear();
        const int n = MontaInstrucao(FMaquina, FPainel, linha, static_cast<uint16_t>(FEndereco));
        if (n == 0) {
            for (const std::string& mensagem : FPainel.Mensagens)
                FSaida << mensagem << '\n';
            FPainel.Mensagens.clear();
            return false;
        }
        static constexpr char Digitos[] = "0123456789ABCDEF";
        FSaida << FormataNumero(FEndereco, FMaquina.BaseDecimal) << ':';
        for (int i = 0; i < n; ++i) {
            const uint8_t b = FMaquina.Memoria[FEndereco + i];
            FSaida << ' ' << Digitos[b >> 4] << Digitos[b & 15];
        }
        FSaida << '\n';
        FEndereco += n;
        return true;
    }

  private:
    Maquina& FMaquina;
    PainelRunner& FPainel;
    std::ostream& FSaida;
    int32_t FEndereco; // may reach 65536 after a line that ends at 65535
};

int Executa(const OpcoesAsm& o, ContextoCli& ctx) {
    const bool dec = !o.Hexa;
    int32_t inicio = 0;
    if (!LeNumeroCli(o.Inicio, dec, inicio, ctx.Erro, "--at")) return StatusUso;

    auto m = std::make_unique<Maquina>();
    PainelRunner painel(*m);
    DialogosRunner dialogos(ctx.Erro);
    m->BaseDecimal = dec;
    DefineModoCompatibilidade(*m, o.Compat);
    ReiniciaMaquina(*m, painel);

    // An image that is not there yet starts from zeroed memory; one that cannot be read is
    // never overwritten.
    std::error_code falha;
    if (o.Imagem && std::filesystem::exists(*o.Imagem, falha)) {
        const ResultadoCarga carga = CarregaArquivo(*m, painel, dialogos, *o.Imagem);
        if (carga == ResultadoCarga::Falha) return StatusUso;
        if (carga == ResultadoCarga::AssinaturaInvalida || carga == ResultadoCarga::Curto) {
            ctx.Erro << "kwarp16-cli: " << NomeVisivel(*o.Imagem) << ": " << painel.Mensagens.back()
                     << '\n';
            return StatusUso;
        }
    }

    TMontagem montagem(*m, painel, ctx.Saida, inicio);
    bool algumaFalhou = false;
    if (!o.Linhas.empty()) {
        for (const std::string& linha : o.Linhas)
            algumaFalhou |= !montagem.Monta(linha);
    } else {
        std::string linha;
        while (std::getline(ctx.Entrada, linha))
            algumaFalhou |= !montagem.Monta(linha);
    }

    if (o.Imagem && !SalvaArquivo(*m, painel, dialogos, *o.Imagem)) return StatusUso;
    return algumaFalhou ? 1 : 0;
}

} // namespace

std::function<int(ContextoCli&)> RegistraAsm(CLI::App& app) {
    auto o = std::make_shared<OpcoesAsm>();
    auto* sub = app.add_subcommand(
        "asm", "Assemble lines with the one-line assembler, from the arguments or, when there are "
               "none, one per line of standard input. Each line goes to the current address "
               "(from A on): a success prints \"ADDRESS: BYTES\" and moves past the bytes, an "
               "error prints its messages and the address stays. Exit status: 0 when every "
               "line was assembled, 1 when any failed, 2 for usage or file errors.");
    sub->add_option("LINE", o->Linhas,
                    "a line as typed in the program window: numbers or one instruction "
                    "(use -- before lines that begin with '-')");
    sub->add_flag("--hex", o->Hexa, "hexadecimal base for every number read and shown");
    sub->add_flag("--compat", o->Compat, "compatibility mode: there is no RTI");
    sub->add_option("--at", o->Inicio, "address of the first line (default 0)");
    sub->add_option("--into", o->Imagem,
                    "memory image to assemble into: loaded when it exists (else zeroed memory) "
                    "and saved back as a complete image");
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
