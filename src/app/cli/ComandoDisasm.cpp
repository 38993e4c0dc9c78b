// kwarp16-cli disasm: the program lines of the text listing for a range of addresses.
#include "app/cli/Cli.h"
#include "codetools/DesmontadorFonte.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "files/Listagem.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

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
};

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

    const auto m = CarregaImagemCli(o.Imagem, dec, o.Compat, ctx);
    if (!m) return StatusUso;
    if (o.Fonte) {
        ctx.Saida << "; " << NomeSemPasta(o.Imagem) << ", bytes " << de << " a " << ate
                  << (o.Compat ? " (modo de compatibilidade)" : "") << "\n";
        if (de <= ate) ctx.Saida << DesmontaFonte(m->Memoria.data(), de, ate, o.Compat);
        return 0;
    }
    int32_t a = de;
    while (a <= ate && a <= 65535) {
        int32_t proximo = 0;
        ctx.Saida << LinhaPrograma(*m, static_cast<uint16_t>(a), proximo) << '\n';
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
                  "bytes A..B.");
    sub->add_option("IMAGE", o->Imagem, "memory image (.mem)")->required();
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
