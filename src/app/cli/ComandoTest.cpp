// kwarp16-cli test: runs the cases of a test file on every submission, on all cores, and
// reports; kwarp16-cli merge: joins the JSON reports of several shards into one.
#include "app/cli/Avaliacao.h"
#include "app/cli/Cli.h"
#include "app/cli/RelatoriosAvaliacao.h"
#include "app/cli/TestesToml.h"
#include "files/ArquivoSistema.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kwarp16 {

namespace {

namespace fs = std::filesystem;

// CLI11 fills these fields during parsing through references taken in RegistraTest, and
// ExecutaTest reads them afterwards. An empty optional means the option was not given, which is
// not the same as an empty value.
struct OpcoesTest {
    std::string Testes;
    std::vector<std::string> Submissoes;
    // Zero can only be the default, since the option's range check starts at 1.
    unsigned Tarefas = 0; // 0: one per core
    std::string Formato = "table";
    std::optional<std::string> Saida;
    std::optional<std::string> PastaResultados;
    // Kept as raw text; ExecutaTest has LeFatia parse it, so a malformed share is reported in this
    // program's own words.
    std::optional<std::string> Fatia;
    bool Detalhes = false;
};

// The merge counterpart of OpcoesTest, with json as the default format so that a merged report can
// itself be given to merge again.
struct OpcoesMerge {
    std::vector<std::string> Relatorios;
    std::string Formato = "json";
    std::optional<std::string> Saida;
};

// The files of a folder that are programs (.asm, .s, .mem), hidden ones left out, at any depth.
bool ArquivoPrograma(const fs::path& p) {
    const std::string nome = p.filename().string();
    return !nome.empty() && nome[0] != '.' &&
           (TemExtensao(nome, ".asm") || TemExtensao(nome, ".s") || TemExtensao(nome, ".mem"));
}

// Turns the given paths into a sorted list without repeats. Folders are expanded and filtered by
// ArquivoPrograma; anything else goes in as it stands, whatever its extension. Returns false, with
// the message already written, when a folder cannot be walked.
bool JuntaSubmissoes(const std::vector<std::string>& dados, std::vector<std::string>& lista,
                     ContextoCli& ctx) {
    for (const std::string& d : dados) {
        std::error_code ec;
        if (!fs::is_directory(d, ec)) {
            lista.push_back(d); // a file that cannot be read is a result of its own
            continue;
        }
        std::vector<std::string> achados;
        // Subfolders closed to this user are passed over rather than ending the walk with an
        // error.
        fs::recursive_directory_iterator it(d, fs::directory_options::skip_permission_denied, ec), fim;
        for (; !ec && it != fim; it.increment(ec)) {
            const std::string nome = it->path().filename().string();
            // A hidden folder is not entered, and the recursion has to be switched off before the
            // increment that would descend into it. The folder named by the user is not tested, so
            // a hidden one given explicitly is still walked.
            if (!nome.empty() && nome[0] == '.' && it->is_directory(ec)) {
                it.disable_recursion_pending();
                continue;
            }
            if (it->is_regular_file(ec) && ArquivoPrograma(it->path())) achados.push_back(it->path().string());
        }
        // An error opening the folder or advancing the iterator ends the loop with ec set. The
        // whole run then stops, because a partial list would silently leave submissions ungraded.
        if (ec) {
            ctx.Erro << "kwarp16-cli: não foi possível ler a pasta " << TextoVisivel(d) << ": "
                     << RazaoErro(ec.value()) << "\n";
            return false;
        }
        lista.insert(lista.end(), achados.begin(), achados.end());
    }
    // One order whatever the file system's: the reports are the same bytes on every machine.
    std::sort(lista.begin(), lista.end());
    // Removes only neighbours, so it depends on the sort above. It covers a file named twice, or
    // named and also found in a given folder under the same path text.
    lista.erase(std::unique(lista.begin(), lista.end()), lista.end());
    return true;
}

// --shard K/N: the Kth of N shares of the sorted list, 1 <= K <= N.
bool LeFatia(const std::string& texto, size_t& k, size_t& n, ContextoCli& ctx) {
    const size_t barra = texto.find('/');
    auto numero = [](const std::string& t, size_t& v) {
        // At most six digits keeps stoul from throwing on overflow, and the digits-only test
        // rejects signs, spaces and a second slash: in "2/4/6" the right part is "4/6", which
        // fails.
        if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        v = std::stoul(t);
        return true;
    };
    // k and n may already be overwritten when this fails, so the caller must not use them after a
    // false return.
    if (barra != std::string::npos && numero(texto.substr(0, barra), k) &&
        numero(texto.substr(barra + 1), n) && k >= 1 && k <= n)
        return true;
    ctx.Erro << "kwarp16-cli: --shard espera K/N, com 1 <= K <= N (como 2/4), e não \""
             << TextoVisivel(texto) << "\"\n";
    return false;
}

// The table is the fallback for any other name; the options admit only the four known formats.
// Only the table uses detalhes.
std::string Relatorio(const Avaliacao& a, const std::string& formato, bool detalhes) {
    if (formato == "json") return RelatorioJson(a);
    if (formato == "junit") return RelatorioJunit(a);
    if (formato == "tap") return RelatorioTap(a);
    return RelatorioTabela(a, detalhes);
}

// The report to standard output or, with -o, to a file written whole or not at all.
bool EscreveRelatorio(const std::string& texto, const std::optional<std::string>& saida, ContextoCli& ctx) {
    if (!saida || *saida == "-") {
        ctx.Saida << texto;
        return true;
    }
    const std::string erro = GravaArquivoSeguro(*saida, texto.data(), texto.size());
    if (erro.empty()) return true;
    ctx.Erro << "kwarp16-cli: não foi possível gravar " << TextoVisivel(*saida) << ": " << erro << "\n";
    return false;
}

// Checks everything that can be checked before grading starts (test file, share, list, model,
// results folder), so a usage error costs no grading time. Returns 0 when every submission passed,
// 1 when some did not, and StatusUso for usage, input or output errors.
int ExecutaTest(const OpcoesTest& o, ContextoCli& ctx) {
    ArquivoTestes testes;
    std::string erro;
    if (!LeArquivoTestes(o.Testes, testes, erro)) {
        ctx.Erro << "kwarp16-cli: " << erro << "\n";
        return StatusUso;
    }
    // The default share 1/1 keeps the whole list, as i % 1 is always 0.
    size_t fatia = 1, fatias = 1;
    if (o.Fatia && !LeFatia(*o.Fatia, fatia, fatias, ctx)) return StatusUso;

    // Submissions named on the command line, or one a line on standard input.
    std::vector<std::string> dados = o.Submissoes;
    // "-" stands for standard input only when it is the sole argument. The lines read go through
    // JuntaSubmissoes like arguments, so they may name folders too.
    if (dados.empty() || (dados.size() == 1 && dados[0] == "-")) {
        dados.clear();
        for (std::string linha; std::getline(ctx.Entrada, linha);) {
            // Lists with CRLF line ends would otherwise leave a carriage return at the end of each
            // path.
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            if (!linha.empty()) dados.push_back(linha);
        }
    }
    std::vector<std::string> lista;
    if (!JuntaSubmissoes(dados, lista, ctx)) return StatusUso;
    if (lista.empty()) {
        ctx.Erro << "kwarp16-cli: nenhuma submissão para avaliar (arquivos .asm, .s ou .mem)\n";
        return StatusUso;
    }
    // Deals the list out in turn: with 2/4 and ten submissions, this keeps indices 1, 5 and 9.
    // Shares of the same list are disjoint and together cover it, so every machine must be given
    // the same submissions. A share may be empty when N exceeds the list's length.
    std::vector<std::string> minhas;
    for (size_t i = 0; i < lista.size(); ++i)
        if (i % fatias == fatia - 1) minhas.push_back(lista[i]);

    // Built once, before any thread starts, and then shared by all of them. It stays null when the
    // test file names no model.
    std::unique_ptr<Modelo> modelo;
    if (!testes.CaminhoModelo.empty()) {
        modelo = std::make_unique<Modelo>(testes, LeSubmissao(testes.CaminhoModelo, testes.CaminhoModelo));
        if (!modelo->Erro().empty()) {
            ctx.Erro << "kwarp16-cli: " << TextoVisivel(o.Testes) << ": " << modelo->Erro() << "\n";
            return StatusUso;
        }
    }
    if (o.PastaResultados) {
        std::error_code ec;
        fs::create_directories(*o.PastaResultados, ec);
        // If no error code was set but the path is still not a folder, ENOTDIR supplies the reason
        // to print.
        if (ec || !fs::is_directory(*o.PastaResultados, ec)) {
            ctx.Erro << "kwarp16-cli: não foi possível criar a pasta " << TextoVisivel(*o.PastaResultados)
                     << ": " << RazaoErro(ec ? ec.value() : ENOTDIR) << "\n";
            return StatusUso;
        }
    }

    // Each submission on its own, on as many threads as asked; the results kept in the
    // list's order.
    Avaliacao a = NovaAvaliacao(testes, o.Testes);
    // Sized before the threads start, so each one writes to its own element and the vector never
    // reallocates under them.
    a.Submissoes.resize(minhas.size());
    std::atomic<size_t> proxima{0};
    auto trabalha = [&] {
        // fetch_add hands out each index exactly once, so a thread that draws quick submissions
        // simply takes more of them. A thread ends at its first index past the end.
        for (size_t i; (i = proxima.fetch_add(1)) < minhas.size();) {
            Submissao s = LeSubmissao(minhas[i], minhas[i]);
            a.Submissoes[i] = AvaliaSubmissao(testes, s, modelo.get());
        }
    };
    // hardware_concurrency may return 0, hence the floor of 1. There are never more workers than
    // submissions: 8 cores and 3 submissions give 3.
    const unsigned tarefas = static_cast<unsigned>(std::min<size_t>(
        o.Tarefas ? o.Tarefas : std::max(1u, std::thread::hardware_concurrency()), minhas.size()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is a worker too, so with 3 workers two threads are
    // created.
    for (unsigned t = 1; t < tarefas; ++t) threads.emplace_back(trabalha);
    trabalha();
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads) t.join();

    bool ok = true;
    if (o.PastaResultados) {
        std::set<std::string> usados;
        for (const ResultadoSubmissao& r : a.Submissoes) {
            std::string nome = NomeArquivoResultado(r.Nome);
            // Different submissions may map to one file name. The loop then tries the name with
            // "-2", "-3" and so on until the insert succeeds, which also reserves the name found.
            for (int n = 2; !usados.insert(nome).second; ++n)
                nome = NomeArquivoResultado(r.Nome + "-" + std::to_string(n));
            const std::string texto = RelatorioPlataforma(r);
            const std::string caminho = (fs::path(*o.PastaResultados) / nome).string();
            const std::string e = GravaArquivoSeguro(caminho, texto.data(), texto.size());
            if (!e.empty()) {
                ctx.Erro << "kwarp16-cli: não foi possível gravar " << TextoVisivel(caminho) << ": " << e << "\n";
                // The remaining files are still written; the failure shows in the exit status.
                ok = false;
            }
        }
    }
    // The report is written first and ok tested after, so a failed results file does not suppress
    // the report.
    if (!EscreveRelatorio(Relatorio(a, o.Formato, o.Detalhes), o.Saida, ctx) || !ok) return StatusUso;
    // An empty share counts as passed, since all_of is true on an empty range.
    return std::all_of(a.Submissoes.begin(), a.Submissoes.end(),
                       [](const ResultadoSubmissao& r) { return r.Passou(); })
               ? 0
               : 1;
}

// Nothing is written until every report has been read and accepted; the first bad one ends the
// merge with StatusUso.
int ExecutaMerge(const OpcoesMerge& o, ContextoCli& ctx) {
    Avaliacao junta;
    std::map<std::string, std::string> origem; // submission -> report
    for (size_t i = 0; i < o.Relatorios.size(); ++i) {
        const std::string& nome = o.Relatorios[i];
        const LeituraArquivo l = LeArquivoRegular(nome, 1u << 30);
        Avaliacao a;
        std::string erro;
        if (!l.Ok) {
            ctx.Erro << "kwarp16-cli: não foi possível ler " << TextoVisivel(nome) << ": " << l.Razao << "\n";
            return StatusUso;
        }
        if (!LeRelatorioJson(l.Dados, a, erro)) {
            ctx.Erro << "kwarp16-cli: " << TextoVisivel(nome) << ": " << erro << "\n";
            return StatusUso;
        }
        // The first report supplies the title, test file and cases, and each later one must have
        // equal cases.
        if (i == 0) {
            junta.Titulo = a.Titulo;
            junta.Testes = a.Testes;
            junta.Casos = a.Casos;
        } else if (a.Casos != junta.Casos) {
            ctx.Erro << "kwarp16-cli: " << TextoVisivel(nome) << " tem outros casos que "
                     << TextoVisivel(o.Relatorios[0]) << ": os relatórios não são do mesmo arquivo de testes\n";
            return StatusUso;
        }
        for (ResultadoSubmissao& s : a.Submissoes) {
            // origem remembers which report brought each submission, so the message can name both.
            // A submission repeated inside a single report is refused too.
            if (auto [pos, nova] = origem.emplace(s.Nome, nome); !nova) {
                ctx.Erro << "kwarp16-cli: a submissão " << TextoVisivel(s.Nome) << " está em "
                         << TextoVisivel(pos->second) << " e em " << TextoVisivel(nome) << "\n";
                return StatusUso;
            }
            junta.Submissoes.push_back(std::move(s));
        }
    }
    // Shares interleave (1/2 holds indices 0 and 2, 2/2 holds 1 and 3), so joining them end to end
    // loses the order. Sorting by name also makes the order of submissions independent of the
    // order of the arguments.
    std::sort(junta.Submissoes.begin(), junta.Submissoes.end(),
              [](const ResultadoSubmissao& a, const ResultadoSubmissao& b) { return a.Nome < b.Nome; });
    if (!EscreveRelatorio(Relatorio(junta, o.Formato, false), o.Saida, ctx)) return StatusUso;
    return std::all_of(junta.Submissoes.begin(), junta.Submissoes.end(),
                       [](const ResultadoSubmissao& r) { return r.Passou(); })
               ? 0
               : 1;
}

} // namespace

// CLI11 keeps references to the fields of *o, and after this returns only the returned function
// owns them. It must therefore be kept alive through parsing, and called only after it.
std::function<int(ContextoCli&)> RegistraTest(CLI::App& app) {
    auto o = std::make_shared<OpcoesTest>();
    auto* sub = app.add_subcommand(
        "test", "Grade submissions: run every case of a test file (TOML) on every submission (a "
                "source or a memory image), each case on a fresh machine, on all cores, and "
                "print a summary table or a report. Runs are deterministic: the same files give "
                "the same report, byte for byte. Exit status: 0 every case of every submission "
                "passed; 1 some did not; 2 usage, test file or output errors.");
    sub->add_option("TESTS", o->Testes, "test file (TOML); see the README for its keys")->required();
    sub->add_option("SUBMISSION", o->Submissoes,
                    "source or image files, or folders (their .asm, .s and .mem files at any "
                    "depth); none or \"-\": one path a line on standard input");
    sub->add_option("-j,--jobs", o->Tarefas, "submissions graded at once (default: one per core)")
        ->check(CLI::Range(1u, 1024u));
    sub->add_option("--format", o->Formato,
                    "report: table (default), json, junit (JUnit XML) or tap")
        ->check(CLI::IsMember({"table", "json", "junit", "tap"}));
    sub->add_option("-o,--output", o->Saida, "write the report to FILE instead of standard output");
    sub->add_option("--results-dir", o->PastaResultados,
                    "also write one JSON per submission into DIR (score, max_score, tests), as "
                    "autograding platforms read it");
    sub->add_option("--shard", o->Fatia,
                    "grade only the Kth of N shares of the sorted submissions, as K/N, to "
                    "spread a course over machines; join the JSON reports with merge");
    sub->add_flag("-v,--verbose", o->Detalhes, "under each row of the table, why each case failed");
    return [o](ContextoCli& ctx) { return ExecutaTest(*o, ctx); };
}

std::function<int(ContextoCli&)> RegistraMerge(CLI::App& app) {
    auto o = std::make_shared<OpcoesMerge>();
    auto* sub = app.add_subcommand(
        "merge", "Join JSON reports of kwarp16-cli test (the shards of one test file) into one "
                 "report. Exit status: 0 every case passed; 1 some did not; 2 usage or file errors.");
    // Being required guarantees at least one report, so ExecutaMerge always has a first one to
    // compare with.
    sub->add_option("REPORT", o->Relatorios, "JSON reports written by test --format json")->required();
    sub->add_option("--format", o->Formato, "report: json (default), table, junit or tap")
        ->check(CLI::IsMember({"table", "json", "junit", "tap"}));
    sub->add_option("-o,--output", o->Saida, "write the report to FILE instead of standard output");
    return [o](ContextoCli& ctx) { return ExecutaMerge(*o, ctx); };
}

} // namespace kwarp16
