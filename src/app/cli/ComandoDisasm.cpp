// kwarp16-cli disasm: the program lines of the text listing for a range of addresses.
#include "app/cli/Cli.h"
#include "codetools/DesmontadorFonte.h"
#include "codetools/MapaFonte.h"
#include "files/ArquivoFonte.h"
#include "machine/InstrucaoDecodificada.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "files/Listagem.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

namespace kwarp16 {

namespace {

struct OpcoesDisasm {
    std::string Imagem;
    std::string De = "0";
    std::optional<std::string> Ate;
    bool Hexa = false;
    bool Compat = false;
    bool Fonte = false;
    std::optional<std::string> Simbolos; // --symbols FILE, beside an image
};

// The names an instruction's addresses have: its branch or jump target, and an absolute
// operand's address; "" when none has one.
std::string NomesDaInstrucao(const Maquina& m, uint16_t a, const MapaFonte& mapa) {
    uint8_t b[6];
    LeSeisBytes(m, a, b);
    const InstrucaoDecodificada d = DecodificaInstrucao(b, m.ModoCompatibilidade);
    std::string r;
    auto junta = [&](std::optional<uint16_t> alvo) {
        if (!alvo) return;
        const std::string nome = mapa.NomeOperando(*alvo);
        if (!nome.empty() && r.find(nome) == std::string::npos) r += (r.empty() ? "" : ", ") + nome;
    };
    junta(AlvoDesvio(d, a));
    junta(AlvoSalto(d));
    for (const OperandoInstrucao* o : {&d.Fonte, &d.Destino})
        if (o->Registrador == 7 && o->Modo == 5 && o->Palavra) junta(*o->Palavra);
    return r;
}

int Executa(const OpcoesDisasm& o, ContextoCli& ctx) {
    const bool dec = !o.Hexa;
    int32_t de = 0, ate = o.Fonte ? 65535 : 1023;
    if (!LeNumeroCli(o.De, dec, de, ctx.Erro, "--from")) return StatusUso;
    if (o.Ate && !LeNumeroCli(*o.Ate, dec, ate, ctx.Erro, "--to")) return StatusUso;
    if (ate < de) {
        ctx.Erro << "kwarp16-cli: intervalo inválido: o fim ("
                 << (o.Ate ? "--to " + TextoVisivel(*o.Ate)
                           : std::string("o padrão, ") + std::to_string(ate))
                 << ") vem antes do início (--from " << TextoVisivel(o.De) << ")\n";
        return StatusUso;
    }

    // An image, or a source assembled first; the labels of the source or of --symbols.
    std::unique_ptr<Maquina> m;
    MapaFonte mapa;
    if (TemExtensaoImagem(o.Imagem) || TemAssinaturaImagem(o.Imagem)) {
        m = CarregaImagemCli(o.Imagem, dec, o.Compat, ctx);
        if (!m) return StatusUso;
    } else {
        if (o.Simbolos) {
            ctx.Erro << "kwarp16-cli: --symbols vale só com uma imagem: os rótulos de um fonte vêm dele mesmo\n";
            return StatusUso;
        }
        m = std::make_unique<Maquina>();
        m->BaseDecimal = dec;
        DefineModoCompatibilidade(*m, o.Compat);
        MontagemFonte montagem;
        int status = 0;
        if (!CarregaFonteCli(o.Imagem, *m, ctx, status, &montagem)) return status;
        mapa = MapaFonte(montagem);
    }
    if (o.Simbolos) {
        MontagemFonte simbolos;
        if (!LeTabelaSimbolosCli(*o.Simbolos, simbolos, ctx)) return StatusUso;
        mapa = MapaFonte::DeTabela(simbolos.Simbolos);
    }
    if (o.Fonte) {
        ctx.Saida << "; " << NomeSemPasta(o.Imagem) << ", bytes " << de << " a " << ate
                  << (o.Compat ? " (modo de compatibilidade)" : "") << "\n";
        if (de <= ate) ctx.Saida << DesmontaFonte(m->Memoria.data(), de, ate, o.Compat, mapa.Vazio() ? nullptr : &mapa);
        return 0;
    }
    // With labels: a line "name:" before each labelled address, and the names of what an
    // instruction branches to or addresses after it, as a comment.
    int32_t a = de;
    while (a <= ate && a <= 65535) {
        int32_t proximo = 0;
        const auto endereco = static_cast<uint16_t>(a);
        std::string linha = LinhaPrograma(*m, endereco, proximo);
        if (!mapa.Vazio()) {
            const std::string nome = mapa.Nome(endereco);
            if (!nome.empty() && nome.find('+') == std::string::npos) ctx.Saida << nome << ":\n";
            if (const std::string alvos = NomesDaInstrucao(*m, endereco, mapa); !alvos.empty()) {
                linha.resize(std::max<size_t>(linha.size() + 2, 60), ' ');
                linha += "; " + alvos;
            }
        }
        ctx.Saida << linha << '\n';
        a = proximo;
    }
    return 0;
}

} // namespace

std::function<int(ContextoCli&)> RegistraDisasm(CLI::App& app) {
    auto o = std::make_shared<OpcoesDisasm>();
    auto* sub = app.add_subcommand(
        "disasm", "Print the program lines of the text listing (address, bytes, disassembly) for "
                  "every instruction that starts from A up to B, or with --source a source of "
                  "bytes A..B. With the labels of a source (or of --symbols), a line \"name:\" "
                  "comes before each labelled address, and the names of branch targets and "
                  "absolute operands follow an instruction as a comment.");
    sub->add_option("IMAGE", o->Imagem,
                    "memory image (.mem, or any file with the image signature), or a source to "
                    "assemble first (any other file)")
        ->required();
    sub->add_option("--symbols", o->Simbolos,
                    "the symbol table of an image (as build --symbols writes it): its labels are "
                    "shown, as for a source");
    sub->add_option("--from", o->De, "first address A (default 0)");
    sub->add_option("--to", o->Ate, "last address B at which an instruction may start (default 1023)");
    sub->add_flag("--hex", o->Hexa, "hexadecimal base");
    sub->add_flag("--compat", o->Compat, "compatibility mode: 78..7F are RTS, not RTI");
    sub->add_flag("--source", o->Fonte,
                  "write a source that kwarp16-cli build turns back into the same bytes A..B "
                  "(default 0..65535): labels L<address> for targets, .byte for what is no "
                  "instruction");
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
