// kwarp16-cli isa: the instruction set reference, whole or one entry, as text for a terminal,
// Markdown, JSON or a manual page.
#include "Cli.h"

#include "Versao.h"
#include "codetools/Referencia.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <ostream>

namespace kwarp16 {

namespace {

struct OpcoesIsa {
    std::string Item;
    std::string Formato = "text";
};

const char* NomeFlag(int k) {
    static constexpr const char* Nomes[] = {"N", "Z", "V", "C"};
    return Nomes[k];
}

std::string NomeEfeito(EfeitoFlag e) {
    switch (e) {
    case EfeitoFlag::Inalterado: return "inalterado";
    case EfeitoFlag::Zera: return "zera";
    case EfeitoFlag::Liga: return "liga";
    case EfeitoFlag::Resultado: return "resultado";
    case EfeitoFlag::Calculado: return "calculado";
    case EfeitoFlag::Letras: return "letras";
    case EfeitoFlag::Pilha: return "pilha";
    }
    return {};
}

nlohmann::ordered_json JsonEntrada(const EntradaInstrucao& e) {
    nlohmann::ordered_json flags = nlohmann::ordered_json::object();
    for (int k = 0; k < 4; ++k) flags[NomeFlag(k)] = NomeEfeito(e.Flags[k]);
    return {{"mnemonico", e.Mnemonico},       {"grupo", e.Grupo},
            {"descricao", e.Descricao},       {"sintaxe", e.Sintaxe},
            {"operacao", e.Operacao},         {"flags", flags},
            {"nota_flags", e.NotaFlags},      {"codificacao", e.Codificacao},
            {"bytes_opcode", e.BytesOpcode},  {"tamanho", e.Tamanho},
            {"operandos", e.Modos},           {"acessos", e.Acessos},
            {"exemplo", e.Exemplo},           {"explica_exemplo", e.ExplicaExemplo},
            {"so_modo_normal", e.SoModoNormal}};
}

nlohmann::ordered_json JsonSecao(const SecaoReferencia& s) {
    nlohmann::ordered_json blocos = nlohmann::ordered_json::array();
    for (const BlocoReferencia& b : s.Blocos) {
        if (b.Tabela.empty()) blocos.push_back({{"paragrafo", b.Paragrafo}});
        else blocos.push_back({{"tabela", b.Tabela}});
    }
    return {{"id", s.Id}, {"titulo", s.Titulo}, {"blocos", blocos}};
}

int Executa(const OpcoesIsa& o, ContextoCli& ctx) {
    const EntradaInstrucao* entrada = o.Item.empty() ? nullptr : EntradaDe(o.Item);
    const SecaoReferencia* secao = o.Item.empty() || entrada ? nullptr : SecaoDe(o.Item);
    if (!o.Item.empty() && !entrada && !secao) {
        ctx.Erro << "kwarp16-cli: isa: " << o.Item
                 << " não é uma instrução nem uma seção da referência (seções: ";
        bool primeira = true;
        for (const SecaoReferencia& s : SecoesReferencia()) {
            ctx.Erro << (primeira ? "" : ", ") << s.Id;
            primeira = false;
        }
        ctx.Erro << ").\n";
        return StatusUso;
    }
    if (o.Formato == "json") {
        nlohmann::ordered_json j;
        if (entrada) j = JsonEntrada(*entrada);
        else if (secao) j = JsonSecao(*secao);
        else {
            j["instrucoes"] = nlohmann::ordered_json::array();
            for (const EntradaInstrucao& e : ReferenciaInstrucoes()) j["instrucoes"].push_back(JsonEntrada(e));
            j["secoes"] = nlohmann::ordered_json::array();
            for (const SecaoReferencia& s : SecoesReferencia()) j["secoes"].push_back(JsonSecao(s));
        }
        ctx.Saida << j.dump(2) << '\n';
    } else if (o.Formato == "markdown" || o.Formato == "man") {
        if (!o.Item.empty()) {
            ctx.Erro << "kwarp16-cli: isa: --format " << o.Formato
                     << " escreve a referência inteira: não nomeie uma instrução.\n";
            return StatusUso;
        }
        ctx.Saida << (o.Formato == "man" ? ReferenciaMan(VersaoKwarp16)
                                         : ReferenciaMarkdown());
    } else {
        ctx.Saida << (entrada ? EntradaTexto(*entrada) : secao ? SecaoTexto(*secao) : ReferenciaTexto());
    }
    return 0;
}

} // namespace

std::function<int(ContextoCli&)> RegistraIsa(CLI::App& app) {
    auto o = std::make_shared<OpcoesIsa>();
    auto* sub = app.add_subcommand(
        "isa", "Print the instruction set reference (in Portuguese): every instruction with what it "
               "does, its flags, bytes, length, operands, memory accesses and an example, then the "
               "addressing modes, conditions, memory map, devices and interrupts, source language "
               "and compatibility mode; or one instruction or page. Exit status: 0 printed; 2 for "
               "an unknown name or usage errors.");
    sub->add_option("MNEMONIC", o->Item,
                    "one instruction (any letter case), or a page: modos, condicoes, memoria, "
                    "dispositivos, fonte, compatibilidade");
    sub->add_option("--format", o->Formato, "text (default), markdown, json, or man (a manual page)")
        ->check(CLI::IsMember({"text", "markdown", "json", "man"}));
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
