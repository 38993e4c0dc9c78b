/*
 * Parses the runner's command line with CLI11, runs the subcommand it selects and turns every
 * outcome into an exit status. ExecutaCli registers each subcommand, parses, then calls the
 * function stored at the same index as the parsed one; parse errors are reworded in Portuguese by
 * MensagemErroCli. A run that ends normally, help and version included, passes through
 * ConfereSaida, so lost standard output changes the status. The remaining functions are helpers
 * for subcommands: they read a number, load an image, draw the display as text and check output
 * files before anything is written.
 */
#include "app/cli/Cli.h"

#include "Versao.h"
#include "app/cli/PainelRunner.h"
#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "machine/Maquina.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <regex>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>

namespace kwarp16 {

namespace {

int MemoriaInsuficiente(ContextoCli& ctx);

// A device (the null device, a terminal) may take several outputs at once.
bool EhDispositivo(const std::string& caminho) {
    // The error_code overload makes a path that does not exist or cannot be queried give false
    // instead of throwing.
    std::error_code ec;
    return std::filesystem::is_character_file(caminho, ec);
}

} // namespace

// valor is assigned before the check, so after a false return it holds a value that must not be
// used. The range test is the same in both bases; only the wording of the message changes.
bool LeNumeroCli(const std::string& texto, bool decimal, int32_t& valor, std::ostream& erro,
                 const std::string& opcao) {
    valor = LeNumero(texto, decimal);
    if (valor >= 0 && valor <= 65535) return true;
    erro << "kwarp16-cli: número inválido em " << opcao << ": \"" << TextoVisivel(texto)
         << "\" (esperado 0.."
         << (decimal ? "65535 em decimal" : "FFFF em hexadecimal") << ")\n";
    return false;
}

std::unique_ptr<Maquina> CarregaImagemCli(const std::string& imagem, bool decimal, bool compat,
                                          ContextoCli& ctx) {
    // Base and mode are set on the new machine before the reset, and the reset comes before the
    // load, because resetting afterwards would act on a machine that already holds the image.
    auto m = std::make_unique<Maquina>();
    PainelRunner painel(*m);
    DialogosRunner dialogos(ctx.Erro);
    m->BaseDecimal = decimal;
    DefineModoCompatibilidade(*m, compat);
    ReiniciaMaquina(*m, painel);
    const ResultadoCarga carga = CarregaArquivo(*m, painel, dialogos, imagem);
    // Falha prints nothing here, since the dialogs object already writes to ctx.Erro. The two
    // refusals below are reported through the panel, so their last message is copied to the error
    // stream.
    if (carga == ResultadoCarga::Falha) return nullptr;
    if (carga == ResultadoCarga::AssinaturaInvalida || carga == ResultadoCarga::Curto) {
        ctx.Erro << "kwarp16-cli: " << painel.Mensagens.back() << '\n';
        return nullptr;
    }
    return m;
}

// The result has exactly TamanhoDisplay characters, trailing blanks included, so column i is cell
// i. With c unsigned, code 200 is compared as 200 and becomes a blank, while 65 gives "A".
std::string LinhaDisplay(const Maquina& m) {
    std::string s;
    for (int i = 0; i < TamanhoDisplay; ++i) {
        const uint8_t c = m.Memoria[EndDisplay + i];
        s += (c >= 33 && c <= 126) ? static_cast<char>(c) : ' ';
    }
    return s;
}

namespace {

// The command-line library's errors, said in Portuguese like the rest of the runner: each kind
// of error the subcommands can meet, with the names and values it carries.
std::string MensagemErroCli(const CLI::ParseError& erro, const std::vector<std::string>& argumentos,
                            const std::vector<CLI::App*>& subcomandos) {
    // The library's details are available only in its English text, so the exception type picks
    // the case and a regex takes the names out of the text. Text that fits no pattern falls
    // through to the general sentences at the end, so a change in the library's wording gives a
    // vaguer message, not a wrong one.
    const std::string texto = erro.what();
    std::smatch m;
    std::string nomes;
    for (const CLI::App* sub : subcomandos) nomes += (nomes.empty() ? "" : ", ") + sub->get_name();
    if (dynamic_cast<const CLI::RequiredError*>(&erro)) {
        // A mistyped subcommand also arrives as "A subcommand is required", because none was
        // recognised. The first argument that is not an option is therefore named as the culprit;
        // with only options or nothing at all, the subcommand is simply missing.
        if (texto.rfind("A subcommand", 0) == 0) {
            for (const std::string& a : argumentos)
                if (!a.empty() && a[0] != '-') return a + " não é um subcomando (" + nomes + ").";
            return "falta o subcomando (" + nomes + ").";
        }
        if (std::regex_match(texto, m, std::regex("(.*) is required"))) return "falta " + m[1].str() + ".";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&erro)) {
        if (std::regex_match(texto, m, std::regex("(.*): \\d+ required .* missing")))
            return m[1].str() + " precisa de um valor.";
        if (std::regex_search(texto, m, std::regex("arguments to (\\S+), got")))
            return "número errado de valores para " + m[1].str() + ".";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&erro) &&
        std::regex_match(texto, m, std::regex("The following arguments? (?:was|were) not expected: (.*)"))) {
        const std::string extra = m[1].str();
        return (extra[0] == '-' ? "opção desconhecida: " : "argumento a mais: ") + extra + ".";
    }
    if (dynamic_cast<const CLI::ValidationError*>(&erro) &&
        std::regex_match(texto, m, std::regex("(.*): (.*) not in \\{(.*)\\}"))) {
        std::string aceitos = m[3].str();
        // Stepping by 2 passes the comma and the space just inserted; otherwise the same comma
        // would be found forever. "a,b,c" has commas at 1 and, after the first change, at 4, and
        // ends as "a, b, c".
        for (size_t p = 0; (p = aceitos.find(',', p)) != std::string::npos; p += 2) aceitos.replace(p, 1, ", ");
        return m[1].str() + ": " + m[2].str() + " não é um dos valores aceitos (" + aceitos + ").";
    }
    if (dynamic_cast<const CLI::RequiresError*>(&erro) &&
        std::regex_match(texto, m, std::regex("(.*) requires (.*)")))
        return m[1].str() + " só vale junto com " + m[2].str() + ".";
    if (dynamic_cast<const CLI::ExcludesError*>(&erro) &&
        std::regex_match(texto, m, std::regex("(.*) excludes (.*)")))
        return m[1].str() + " não pode ser usada com " + m[2].str() + ".";
    if (dynamic_cast<const CLI::ConversionError*>(&erro)) return "valor inválido na linha de comando.";
    return "a linha de comando não pôde ser lida.";
}

} // namespace

int ExecutaCli(const std::vector<std::string>& argumentos, std::istream& entrada,
               std::ostream& saida, std::ostream& erro) {
    CLI::App app{"kwarp16-cli: runs, disassembles and assembles Kwarp 16i memory images without "
                 "a window.\nNumbers on the command line are decimal unless --hex is given, and "
                 "then bare hexadecimal digits.",
                 "kwarp16-cli"};
    // Exactly one subcommand must be given, which is why the dispatch loop below can keep a single
    // status.
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("kwarp16-cli ") + VersaoKwarp16,
                         "Print the version and exit");
    std::vector<std::function<int(ContextoCli&)>> comandos;
    std::vector<CLI::App*> subcomandos;
    const RegistroComando registros[] = {RegistraRun, RegistraDisasm, RegistraAsm, RegistraListing,
                                         RegistraPatch, RegistraBuild, RegistraIsa, RegistraTest,
                                         RegistraMerge};
    // comandos and subcomandos are filled in step, so index i means the same subcommand in both.
    // Taking back() as the one just added relies on each registration adding exactly one
    // subcommand to app.
    for (const RegistroComando& registra : registros) {
        comandos.push_back(registra(app));
        subcomandos.push_back(app.get_subcommands([](CLI::App*) { return true; }).back());
    }

    // CLI11's vector overload of parse consumes arguments from the back, so it needs them in
    // reverse order.
    std::vector<std::string> invertidos(argumentos.rbegin(), argumentos.rend());
    try {
        // Help and version requests are thrown as exceptions derived from ParseError, so their
        // handlers must stay ahead of the general one, or asking for help would be reported as a
        // usage error.
        app.parse(invertidos);
    } catch (const CLI::CallForHelp&) {
        ContextoCli ctx{entrada, saida, erro};
        saida << app.help(); // delegates to the subcommand asked about
        return ConfereSaida(ctx, 0);
    } catch (const CLI::CallForVersion& versao) {
        ContextoCli ctx{entrada, saida, erro};
        saida << versao.what() << "\n";
        return ConfereSaida(ctx, 0);
    } catch (const CLI::CallForAllHelp&) {
        ContextoCli ctx{entrada, saida, erro};
        saida << app.help("", CLI::AppFormatMode::All);
        return ConfereSaida(ctx, 0);
    } catch (const CLI::ParseError& e) {
        erro << "kwarp16-cli: " << MensagemErroCli(e, argumentos, subcomandos) << "\n";
        erro << "Use kwarp16-cli --help para ver os subcomandos e as opções.\n";
        return StatusUso;
    }
    ContextoCli ctx{entrada, saida, erro};
    // Replaced by the status of the subcommand that was parsed.
    int status = StatusUso;
    // Memory running out anywhere in a subcommand is an error like any other, never an abort.
    try {
        for (size_t i = 0; i < subcomandos.size(); ++i)
            if (subcomandos[i]->parsed()) status = comandos[i](ctx);
    } catch (const std::bad_alloc&) {
        // Returns without ConfereSaida, as the status is already StatusUso. length_error is caught
        // too because a container asked for more than its maximum size throws that instead of
        // bad_alloc.
        return MemoriaInsuficiente(ctx);
    } catch (const std::length_error&) {
        return MemoriaInsuficiente(ctx);
    }
    return ConfereSaida(ctx, status);
}

namespace {

// Flushing standard output first keeps what was already produced ahead of the message when both
// streams reach the same terminal.
int MemoriaInsuficiente(ContextoCli& ctx) {
    ctx.Saida.flush();
    ctx.Erro << "kwarp16-cli: memória insuficiente\n";
    ctx.Erro.flush();
    return StatusUso;
}

} // namespace

// Stops at the first problem, so at most one message is printed. forca lifts the input and memory
// image checks only; the standard output check and the duplicate check hold even with it.
bool ConfereSaidasCli(const std::string& entrada, const std::vector<SaidaCli>& saidas, bool forca,
                      ContextoCli& ctx) {
    for (size_t i = 0; i < saidas.size(); ++i) {
        const SaidaCli& s = saidas[i];
        const std::string nome = TextoVisivel(s.Nome);
        if (s.NuncaPadrao) {
            if (EhSaidaPadrao(s.Nome)) {
                ctx.Erro << "kwarp16-cli: " << s.Opcao << " " << nome
                         << " é a saída padrão ou a de erros, que levam o resultado e as "
                            "mensagens; nada foi escrito\n";
                return false;
            }
        }
        if (!forca && MesmoArquivo(s.Nome, entrada)) {
            ctx.Erro << "kwarp16-cli: a saída de " << s.Opcao << " (" << nome
                     << ") é o arquivo de entrada " << TextoVisivel(entrada)
                     << "; nada foi escrito (use --force para substituí-lo)\n";
            return false;
        }
        if (!forca && s.Texto && EhImagemMemoria(s.Nome)) {
            ctx.Erro << "kwarp16-cli: a saída de " << s.Opcao << " (" << nome
                     << ") é uma imagem de memória; nada foi escrito (use --force para "
                        "substituí-la)\n";
            return false;
        }
        // Comparing only with earlier entries tests each pair once. Devices are exempt, so two
        // outputs may both go to the null device.
        for (size_t j = 0; j < i; ++j) {
            if (!MesmoArquivo(s.Nome, saidas[j].Nome) || EhDispositivo(s.Nome)) continue;
            ctx.Erro << "kwarp16-cli: as saídas de " << saidas[j].Opcao << " ("
                     << TextoVisivel(saidas[j].Nome) << ") e de " << s.Opcao << " (" << nome
                     << ") são o mesmo arquivo; nada foi escrito\n";
            return false;
        }
    }
    return true;
}

// Output is buffered, so a full device may show up only at the flush; testing the stream before it
// could miss the loss. A subcommand that has already done lasting work changes SaidaPerdida
// beforehand so that the message tells what survived.
int ConfereSaida(ContextoCli& ctx, int status) {
    // What could not be written is lost: that is never a success.
    ctx.Saida.flush();
    if (ctx.Saida) return status;
    ctx.Erro << "kwarp16-cli: erro na escrita da saída padrão: " << ctx.SaidaPerdida << ".\n";
    return StatusUso;
}

} // namespace kwarp16
