// kwarp16-cli build: assembles a source file into a complete memory image, with an optional
// listing and symbol table.
#include "app/cli/Cli.h"
#include "codetools/MontadorFonte.h"
#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace kwarp16 {

namespace {

// The parser fills these fields after registration. An empty Imagem means the name made by
// ImagemPadrao, while an empty Listagem or Simbolos means that output is not produced.
struct OpcoesBuild {
    std::string Fonte;
    std::optional<std::string> Imagem;
    std::optional<std::string> Listagem;
    std::optional<std::string> Simbolos;
    bool Compat = false;
    bool Forca = false;
};

// The source's name with its extension replaced by ".mem".
std::string ImagemPadrao(const std::string& fonte) {
    // A dot counts as an extension only after at least one character of the file name.
    // "aulas/soma.txt" gives "aulas/soma.mem"; "v1.2/soma" has its dot at 2, before the slash at
    // 4, so it gives "v1.2/soma.mem"; ".soma" gives ".soma.mem". A source already ending in ".mem"
    // yields its own name, which Executa then refuses without --force.
    const size_t barra = fonte.find_last_of("/\\");
    const size_t ponto = fonte.find_last_of('.');
    const bool temExtensao = ponto != std::string::npos && ponto > 0 &&
                             (barra == std::string::npos || ponto > barra + 1);
    return (temExtensao ? fonte.substr(0, ponto) : fonte) + ".mem";
}

int Executa(const OpcoesBuild& o, ContextoCli& ctx) {
    const std::string imagem = o.Imagem.value_or(ImagemPadrao(o.Fonte));
    // Order matters: image, listing, symbols. conteudos and gravacoes are built in the same order
    // and matched by index. The image entry leaves Texto false, so rebuilding over an existing
    // image needs no --force.
    std::vector<SaidaCli> saidas{{"-o", imagem}};
    if (o.Listagem) saidas.push_back({"--listing", *o.Listagem, true});
    if (o.Simbolos) saidas.push_back({"--symbols", *o.Simbolos, true});
    if (!ConfereSaidasCli(o.Fonte, saidas, o.Forca, ctx)) return StatusUso;

    const LeituraFonte leitura = LeFonte(o.Fonte);
    if (!leitura.Ok) {
        ctx.Erro << "kwarp16-cli: " << leitura.Erro << "\n";
        return StatusUso;
    }
    const MontagemFonte m = MontaFonte(leitura.Texto, o.Compat);
    // Warnings are printed here even when the build goes on; errors end it before any output is
    // opened.
    if (!ImprimeErrosFonte(o.Fonte, m, ctx)) return 1;

    // Every output is written whole to a temporary first; only when all of them are does
    // any replace its file, so a failure leaves every old file as it was.
    std::vector<std::string> conteudos{ConteudoImagem(m.Imagem.data())};
    // These conditions must mirror the ones that filled saidas, or a text would be written under
    // another output's name.
    if (o.Listagem) conteudos.push_back(ListagemFonte(leitura.Texto, m));
    if (o.Simbolos) conteudos.push_back(TabelaSimbolosFonte(m));
    std::vector<std::unique_ptr<GravacaoSegura>> gravacoes;
    for (size_t i = 0; i < saidas.size(); ++i) {
        auto g = std::make_unique<GravacaoSegura>();
        // Abre and Escreve return an empty string on success and the reason otherwise; the write
        // is tried only if the opening worked.
        std::string razao = g->Abre(saidas[i].Nome);
        if (razao.empty()) razao = g->Escreve(conteudos[i].data(), conteudos[i].size());
        if (!razao.empty()) {
            ctx.Erro << "kwarp16-cli: não foi possível gravar " << TextoVisivel(saidas[i].Nome)
                     << ": " << razao << "; nada foi gravado\n";
            return StatusUso;
        }
        // Kept alive until every output has been written, since Conclui is called only in the next
        // loop. An early return destroys the pending ones without concluding them.
        gravacoes.push_back(std::move(g));
    }
    for (size_t i = 0; i < gravacoes.size(); ++i) {
        const std::string razao = gravacoes[i]->Conclui();
        if (!razao.empty()) {
            ctx.Erro << "kwarp16-cli: não foi possível gravar " << TextoVisivel(saidas[i].Nome)
                     << ": " << razao << "\n";
            return StatusUso;
        }
    }
    // Set only once all files are in place, because ConfereSaida uses it if the summary line
    // cannot be written.
    ctx.SaidaPerdida = "o resumo foi perdido, mas os arquivos foram gravados";
    ctx.Saida << NomeSemPasta(imagem) << ": " << m.BytesEscritos << " bytes, " << m.Simbolos.size()
              << " símbolos.\n";
    return 0;
}

} // namespace

// The result depends on m.Ok() alone, so warnings never make it false. The note about stopping
// early comes after the errors it refers to.
bool ImprimeErrosFonte(const std::string& arquivo, const MontagemFonte& m, ContextoCli& ctx) {
    for (const ErroFonte& a : m.Avisos)
        ctx.Erro << FormataAvisoFonte(TextoVisivel(arquivo), a) << "\n";
    for (const ErroFonte& e : m.Erros)
        ctx.Erro << FormataErroFonte(TextoVisivel(arquivo), e) << "\n";
    if (m.Interrompida)
        ctx.Erro << TextoVisivel(arquivo) << ": a montagem parou depois de " << MaximoErrosFonte
                 << " erros.\n";
    return m.Ok();
}

// The source is assembled in the machine's current mode, so ModoCompatibilidade must be set before
// the call. status is written only on failure; on success it keeps the caller's value.
bool CarregaFonteCli(const std::string& fonte, Maquina& m, ContextoCli& ctx, int& status,
                     MontagemFonte* saida) {
    const LeituraFonte leitura = LeFonte(fonte);
    if (!leitura.Ok) {
        ctx.Erro << "kwarp16-cli: " << leitura.Erro << "\n";
        status = StatusUso;
        return false;
    }
    MontagemFonte montagem = MontaFonte(leitura.Texto, m.ModoCompatibilidade);
    const bool ok = ImprimeErrosFonte(fonte, montagem, ctx);
    if (ok) {
        std::copy(montagem.Imagem.begin(), montagem.Imagem.end(), m.Memoria.begin());
        // The memory now equals the assembled image, so it counts as freshly loaded, with no
        // changes to save.
        m.MemoriaModificada = false;
    } else {
        status = 1;
    }
    // Must come after the copy into memory, as the move empties montagem. The caller gets the
    // assembly even when it has errors, but after a file error its object is left alone.
    if (saida) *saida = std::move(montagem);
    return ok;
}

bool LeTabelaSimbolosCli(const std::string& arquivo, MontagemFonte& tabela, ContextoCli& ctx) {
    const LeituraFonte leitura = LeFonte(arquivo);
    if (!leitura.Ok) {
        ctx.Erro << "kwarp16-cli: " << leitura.Erro << "\n";
        return false;
    }
    // A table line such as "NAME = $0078 ; 120" is itself valid source, a symbol definition
    // followed by a comment, so the assembler doubles as the table's parser. tabela is replaced
    // even when errors make the result false; only a file error leaves it as it was.
    tabela = MontaFonte(leitura.Texto, false);
    for (const ErroFonte& e : tabela.Erros) ctx.Erro << FormataErroFonte(arquivo, e) << '\n';
    return tabela.Ok();
}

std::function<int(ContextoCli&)> RegistraBuild(CLI::App& app) {
    // Shared ownership keeps the options alive after this function returns: the parser writes into
    // them later, and the returned function reads them after that.
    auto o = std::make_shared<OpcoesBuild>();
    auto* sub = app.add_subcommand(
        "build", "Assemble a source file (labels, expressions, directives, \";\" comments) into a "
                 "complete memory image; bytes the source does not write are 0. Errors go to "
                 "standard error as FILE:LINE:COLUMN: erro: message, and then nothing is "
                 "written; warnings (FILE:LINE:COLUMN: aviso: message) leave the image as it "
                 "would be without them. Exit status: 0 built, 1 source errors, 2 usage or file "
                 "errors.");
    sub->add_option("SOURCE", o->Fonte, "source file (UTF-8)")->required();
    sub->add_option("-o,--output", o->Imagem, "memory image to write (default: SOURCE with .mem)");
    sub->add_option(
        "--listing", o->Listagem,
        "write the listing: address, bytes and source line of every line, then the symbols");
    sub->add_option("--symbols", o->Simbolos,
                    "write the symbol table, one \"NAME = $XXXX ; decimal\" a line");
    sub->add_flag("--compat", o->Compat, "compatibility mode: there is no RTI");
    sub->add_flag("--force", o->Forca,
                  "write an output that is the source itself, or a listing or symbol table over "
                  "a memory image");
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
