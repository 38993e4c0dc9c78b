// kwarp16-cli listing: the text listing of an image, exactly as Salvar Texto writes it
// (Windows-1252, CR LF), to a file or to standard output.
#include "app/cli/Cli.h"
#include "app/cli/PainelRunner.h"
#include "files/ArquivoMemoria.h"
#include "files/SalvaTexto.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

namespace kwarp16 {

namespace {

struct OpcoesListing {
    std::string Imagem;
    std::optional<std::string> Saida;      // OUT, as a second argument
    std::optional<std::string> SaidaOpcao; // --out FILE
    std::vector<std::string> Programa;     // A B
    std::vector<std::string> Dados;        // C D
    bool Hexa = false;
    bool Compat = false;
    bool Forca = false;
};

// A listing never replaces its own input or another memory image unless told to: a swapped
// argument would otherwise cost a program.
bool SaidaPermitida(const OpcoesListing& o, const std::string& arquivo, std::ostream& erro) {
    if (o.Forca) return true;
    std::error_code ec;
    if (std::filesystem::equivalent(arquivo, o.Imagem, ec)) {
        erro << "kwarp16-cli: a saída " << TextoVisivel(arquivo)
             << " é a própria imagem lida; use --force para substituí-la\n";
        return false;
    }
    if (EhImagemMemoria(arquivo)) {
        erro << "kwarp16-cli: a saída " << TextoVisivel(arquivo)
             << " é uma imagem de memória; use --force para substituí-la\n";
        return false;
    }
    return true;
}

bool LeRegiao(const std::vector<std::string>& textos, bool dec, int32_t& inicio, int32_t& fim,
              std::ostream& erro, const std::string& opcao) {
    if (textos.empty()) return true;
    return LeNumeroCli(textos[0], dec, inicio, erro, opcao) &&
           LeNumeroCli(textos[1], dec, fim, erro, opcao);
}

int Executa(const OpcoesListing& o, ContextoCli& ctx) {
    const bool dec = !o.Hexa;
    if (o.Saida && o.SaidaOpcao) {
        ctx.Erro << "kwarp16-cli: give the output file once, as OUT or with --out\n";
        return StatusUso;
    }
    RegioesTexto r; // the region dialog's defaults
    if (!LeRegiao(o.Programa, dec, r.IniP, r.FimP, ctx.Erro, "--program") ||
        !LeRegiao(o.Dados, dec, r.IniD, r.FimD, ctx.Erro, "--data"))
        return StatusUso;

    const std::optional<std::string>& arquivo = o.Saida ? o.Saida : o.SaidaOpcao;
    if (arquivo && !SaidaPermitida(o, *arquivo, ctx.Erro)) return StatusUso;

    const auto m = CarregaImagemCli(o.Imagem, dec, o.Compat, ctx);
    if (!m) return StatusUso;
    PainelRunner painel(*m);
    DialogosRunner dialogos(ctx.Erro);

    if (arquivo) {
        painel.Mensagens.clear();
        if (SalvaTexto(*m, painel, dialogos, *arquivo, r)) return 0;
        for (const std::string& msg : painel.Mensagens)
            ctx.Erro << "kwarp16-cli: " << msg << '\n';
        return StatusUso;
    }
    const bool ok = GeraListagem(*m, r, [&](const std::string& linha) {
        ctx.Saida.write(linha.data(), static_cast<std::streamsize>(linha.size()));
        return static_cast<bool>(ctx.Saida);
    });
    if (!ok) ctx.Erro << "kwarp16-cli: Erro na gravacao. Verifique disco.\n";
    return ok ? 0 : StatusUso;
}

} // namespace

std::function<int(ContextoCli&)> RegistraListing(CLI::App& app) {
    auto o = std::make_shared<OpcoesListing>();
    auto* sub = app.add_subcommand(
        "listing",
        "Write the text listing of a memory image as the program's Salvar Texto does: program "
        "lines (address, bytes, disassembly) for A..B, an empty line, data lines for C..D; "
        "Windows-1252 text with CR LF line ends. An output file that is IMAGE itself or another "
        "memory image is refused unless --force is given. Exit status: 0 written; 2 for usage "
        "or file errors.");
    sub->add_option("IMAGE", o->Imagem, "memory image (.mem)")->required();
    sub->add_option("OUT", o->Saida, "text file to write (default: standard output)");
    sub->add_option("--out", o->SaidaOpcao, "text file to write, as OUT");
    sub->add_option("--program", o->Programa, "program region A B (default 0 1023)")
        ->expected(2)
        ->type_name("A B");
    sub->add_option("--data", o->Dados, "data region C D (default 65000 65535)")
        ->expected(2)
        ->type_name("C D");
    sub->add_flag("--hex", o->Hexa, "hexadecimal base for the numbers read and written");
    sub->add_flag("--compat", o->Compat, "compatibility mode: 78..7F are RTS, not RTI");
    sub->add_flag("--force", o->Forca,
                  "write the listing even over IMAGE itself or another memory image");
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
