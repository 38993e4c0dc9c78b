// kwarp16-cli patch: the batch mode without a window. Copies a region of SOURCE into every
// other memory image of the folder and writes "LogP.txt", as the program's -p command line
// does; what the program shows in its boxes goes to standard output, errors to standard error.
#include "app/cli/Cli.h"
#include "codetools/Numeros.h"
#include "files/Lote.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>

namespace kwarp16 {

namespace {

struct OpcoesPatch {
    std::string Fonte, Inicio, Fim, Destino;
    std::optional<std::string> Pasta;
    bool Hexa = false;
};

// The boxes of the batch, without a screen.
class DialogosPatch final : public Dialogos {
  public:
    DialogosPatch(std::ostream& saida, std::ostream& erro) : FSaida(saida), FErro(erro) {}
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    std::string InputBox(const std::string&, const std::string&,
                         const std::string& inicial) override {
        return inicial;
    }
    bool ConfirmaSimNao(const std::string&) override { return false; }
    Resposta ConfirmaSimNaoCancela(const std::string&) override { return Resposta::Cancelar; }
    void MostraErro(const std::string& texto) override {
        FErro << "kwarp16-cli: " << texto << '\n';
    }
    void MostraInformacao(const std::string& texto) override { Linhas(FSaida, texto); }
    void MostraAviso(const std::string& texto) override { Linhas(FSaida, texto); }
    std::optional<std::string> EscolheArquivoAbrir(const DialogoArquivo&) override { return {}; }
    std::optional<std::string> EscolheArquivoSalvar(const DialogoArquivo&) override { return {}; }

  private:
    // A box's CR LF line breaks become the stream's own.
    static void Linhas(std::ostream& s, const std::string& texto) {
        for (char c : texto)
            if (c != '\r') s << c;
        s << '\n';
    }
    std::ostream& FSaida;
    std::ostream& FErro;
};

// An address as the -p command line reads it: the integer reader (decimal digits, or
// hexadecimal ones after "$", "x" or "0x"); with --hex, bare hexadecimal digits.
std::optional<int32_t> LeEndereco(const std::string& texto, bool hexa) {
    if (!hexa) return LeInteiro(texto);
    std::string_view t = Apara(texto);
    const bool negativo = !t.empty() && t.front() == '-';
    if (negativo) t.remove_prefix(1);
    const auto v = LeInteiro("$" + std::string(t));
    if (!v) return std::nullopt;
    return negativo ? static_cast<int32_t>(0u - static_cast<uint32_t>(*v)) : *v;
}

int Executa(const OpcoesPatch& o, ContextoCli& ctx) {
    int32_t enderecos[3];
    const std::string* textos[3] = {&o.Inicio, &o.Fim, &o.Destino};
    for (int i = 2; i >= 0; --i) { // read from the last one back, as the command line is
        const auto v = LeEndereco(*textos[i], o.Hexa);
        if (!v) {
            ctx.Erro << "kwarp16-cli: " << MensagemInteiroInvalido(*textos[i]) << '\n';
            return StatusUso;
        }
        enderecos[i] = *v;
    }
    auto m = std::make_unique<Maquina>(); // memory all zero, as at the program's start
    DialogosPatch dialogos(ctx.Saida, ctx.Erro);
    const ResultadoLote r =
        o.Pasta ? ProcessaLote(*m, dialogos, o.Fonte, enderecos[0], enderecos[1], enderecos[2],
                               *o.Pasta)
                : ProcessaLote(*m, dialogos, o.Fonte, enderecos[0], enderecos[1], enderecos[2]);
    if (!r.Concluido) return StatusUso;
    return r.Erros > 0 || r.FonteOuRegiaoInvalida ? 1 : 0;
}

} // namespace

std::function<int(ContextoCli&)> RegistraPatch(CLI::App& app) {
    auto o = std::make_shared<OpcoesPatch>();
    auto* sub = app.add_subcommand(
        "patch",
        "Batch mode, as the program's -p command line: copy bytes START..END of SOURCE to DEST "
        "in every other memory image (*.mem, any letter case) of the folder, rewriting them, "
        "and write LogP.txt there. The summary goes to standard output. Exit status: 0 done; "
        "1 done, with errors in some targets, or nothing processed because the source is "
        "missing or not an image or an address is invalid (see LogP.txt); 2 for usage or file "
        "errors (the batch stopped).");
    sub->add_option("SOURCE", o->Fonte, "source image, relative to the folder unless it has a path")
        ->required();
    sub->add_option("START", o->Inicio, "first address of the region")->required();
    sub->add_option("END", o->Fim, "last address of the region")->required();
    sub->add_option("DEST", o->Destino, "destination address")->required();
    sub->add_option("--dir", o->Pasta, "the folder to work in (default: the current folder)");
    sub->add_flag("--hex", o->Hexa,
                  "addresses as bare hexadecimal digits (without it: decimal, or hexadecimal "
                  "after $, x or 0x)");
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
