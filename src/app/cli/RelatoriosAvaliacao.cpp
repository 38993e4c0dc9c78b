/*
 * Turns one graded Avaliacao into text in five shapes and reads the JSON shape back. NovaAvaliacao
 * copies the title and the cases out of the test file and leaves Submissoes empty, to be filled
 * before a report is asked for. The report functions only read their argument and return a string,
 * so they can be called in any order. They share helpers for writing points, for the lines of a
 * case and for escaping, one for each output syntax. RelatorioJson and LeRelatorioJson have to
 * change together, since the reader looks for the keys the writer puts down.
 */
#include "app/cli/RelatoriosAvaliacao.h"

#include "codetools/Utf8.h"
#include "files/ArquivoMemoria.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace kwarp16 {

namespace {

using Json = nlohmann::ordered_json;

// Written by RelatorioJson and compared by LeRelatorioJson: with another value here, reports saved
// earlier are refused.
constexpr const char* FormatoRelatorio = "kwarp16-test-report";

// Points as JSON: a whole number as an integer, so that "2" is not written "2.0".
Json Numero(double v) {
    // Below 1e15 the cast fits int64_t and a double still holds whole numbers exactly. 2.5 fails
    // the floor test and stays a double, as do infinity and NaN.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return static_cast<int64_t>(v);
    return v;
}

// Points for the text reports: 2.0 gives "2", while 2.5 gives "2.50".
std::string TextoNumero(double v) {
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<int64_t>(v));
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}

// By default dump throws on a string that is not valid UTF-8, which would end the whole report;
// the replace handler writes U+FFFD for the bad bytes instead.
std::string Dump(const Json& j, int recuo = 2) {
    return j.dump(recuo, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Text as XML 1.0 takes it: valid UTF-8 only (anything else as U+FFFD), no control character
// but tab and line breaks, and the five special characters escaped.
std::string Xml(std::string_view s) {
    std::string r;
    for (size_t i = 0; i < s.size();) {
        // ProximoCaractereUtf8 moves i on, so the start is kept to copy the character's own bytes
        // in the default branch. The loop has no step of its own and relies on that call to
        // advance i for refused bytes too.
        const size_t inicio = i;
        char32_t c = 0;
        // U+FFFE and U+FFFF have a valid UTF-8 form but are not XML characters, so they need their
        // own test besides the decoding one.
        if (!ProximoCaractereUtf8(s, i, c) || (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
            c == 0xFFFE || c == 0xFFFF) {
            r += "\xEF\xBF\xBD";
            continue;
        }
        switch (c) {
        case '&': r += "&amp;"; break;
        case '<': r += "&lt;"; break;
        case '>': r += "&gt;"; break;
        case '"': r += "&quot;"; break;
        case '\'': r += "&apos;"; break;
        default: r.append(s.substr(inicio, i - inicio));
        }
    }
    return r;
}

// A JSON string, which is also a YAML one: for the TAP diagnostics.
std::string Aspas(const std::string& s) { return Json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// A TAP description: one line, no directive character.
std::string DescricaoTap(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\n' || c == '\r') r += ' ';
        else if (c == '#') r += "\\#";
        else r += c;
    }
    return r;
}

// The lines a case shows when it did not pass: its failures, then its feedback.
std::string SaidaCaso(const ResultadoCaso& c) {
    // Each entry ends in a line break, so the text can be split into lines again. Without failures
    // and feedback it is empty.
    std::string t;
    for (const std::string& f : c.Falhas) t += f + "\n";
    if (!c.Retorno.empty()) t += "Dica: " + c.Retorno + "\n";
    return t;
}

Json JsonMensagens(const std::vector<NotaMontagem>& lista) {
    // Starting from an array makes an empty list come out as [] and not as null, which the reader
    // can then loop over.
    Json r = Json::array();
    for (const NotaMontagem& m : lista)
        r.push_back({{"line", m.Linha}, {"column", m.Coluna}, {"message", m.Texto}});
    return r;
}

// Gives the totals for the root element of RelatorioJunit, which have to agree with the counts
// made there for each suite.
size_t Contagem(const Avaliacao& a, EstadoCaso e) {
    size_t n = 0;
    for (const ResultadoSubmissao& s : a.Submissoes)
        n += static_cast<size_t>(std::count_if(s.Casos.begin(), s.Casos.end(),
                                               [&](const ResultadoCaso& c) { return c.Estado == e; }));
    return n;
}

} // namespace

// Added up from the cases of the test file at each call, not from the Maximo stored in each
// submission; 0 without cases.
double Avaliacao::Maximo() const {
    double t = 0;
    for (const Caso& c : Casos) t += c.Pontos;
    return t;
}

// The order of the cases is kept, and it matters: RelatorioTabela numbers both its heading and the
// failed cases by position, so the results of a submission must follow the same order.
Avaliacao NovaAvaliacao(const ArquivoTestes& testes, const std::string& nomeTestes) {
    Avaliacao a;
    a.Titulo = testes.Titulo;
    a.Testes = nomeTestes;
    for (const CasoTeste& c : testes.Casos) a.Casos.push_back({c.Nome, c.Pontos});
    return a;
}

std::string RelatorioTabela(const Avaliacao& a, bool detalhes) {
    // Width of the name column in bytes, from 10 to 48: a longest name of 30 gives 30, one of 60
    // gives 48.
    size_t largura = 10;
    for (const ResultadoSubmissao& s : a.Submissoes)
        largura = std::max(largura, std::min<size_t>(s.Nome.size(), 48));
    std::ostringstream o;
    if (!a.Titulo.empty()) o << a.Titulo << "\n";
    o << "Casos:";
    for (size_t i = 0; i < a.Casos.size(); ++i)
        o << (i ? ", " : " ") << i + 1 << " " << a.Casos[i].Nome << " (" << TextoNumero(a.Casos[i].Pontos) << ")";
    o << "\n";
    auto coluna = [&](const std::string& t) {
        std::string s = EncurtaNoMeio(t, largura);
        // Pads to largura plus two spaces. Should the shortened text still be longer, the last
        // term adds the excess, so that resize never cuts it: with largura 10, a text of 12 bytes
        // is resized to 14.
        s.resize(largura + 2 + (s.size() - std::min(s.size(), largura)), ' ');
        return s;
    };
    o << coluna("Submissão") << "Pontos    Casos (. passou, F falhou, E erro)\n";
    size_t aprovadas = 0;
    double soma = 0;
    for (const ResultadoSubmissao& s : a.Submissoes) {
        std::string pontos = TextoNumero(s.Pontos) + "/" + TextoNumero(s.Maximo);
        // At least one space follows the points: "2/4" is filled up to 10 bytes, a text of 12
        // grows to 13.
        pontos.resize(std::max<size_t>(pontos.size() + 1, 10), ' ');
        std::string marcas;
        for (const ResultadoCaso& c : s.Casos)
            marcas += c.Estado == EstadoCaso::Passou ? '.' : c.Estado == EstadoCaso::Falhou ? 'F' : 'E';
        o << coluna(s.Nome) << pontos << marcas;
        if (!s.Erro.empty()) o << "  " << s.Erro;
        o << "\n";
        if (detalhes) {
            for (const NotaMontagem& m : s.ErrosMontagem)
                o << "    linha " << m.Linha << ", coluna " << m.Coluna << ": " << m.Texto << "\n";
            for (size_t i = 0; i < s.Casos.size(); ++i) {
                const ResultadoCaso& c = s.Casos[i];
                // A case whose only failure repeats the submission's error is left out, because
                // that error already stands on the submission's own line.
                if (c.Estado == EstadoCaso::Passou || (!s.Erro.empty() && c.Falhas.size() == 1 && c.Falhas[0] == s.Erro))
                    continue;
                o << "    " << i + 1 << " " << c.Nome << ":\n";
                // A failure text may itself hold several lines; splitting it here indents each of
                // them.
                std::istringstream linhas(SaidaCaso(c));
                for (std::string l; std::getline(linhas, l);) o << "      " << l << "\n";
            }
        }
        aprovadas += s.Passou() ? 1 : 0;
        soma += s.Pontos;
    }
    // The mean is rounded before it is written, so 10 points over 3 submissions show 3.33, and
    // 2.999 shows as 3, without decimals. The test for an empty list avoids dividing by zero.
    o << a.Submissoes.size() << (a.Submissoes.size() == 1 ? " submissão" : " submissões") << ", "
      << aprovadas << " com todos os casos; média " << TextoNumero(a.Submissoes.empty() ? 0 : std::round(soma / static_cast<double>(a.Submissoes.size()) * 100) / 100)
      << " de " << TextoNumero(a.Maximo()) << "\n";
    return o.str();
}

// Keys come out in the order they are set here, because Json is ordered_json. Keys with nothing to
// say are left out, and the reader has a default or a contains test for each of those.
std::string RelatorioJson(const Avaliacao& a) {
    Json j;
    j["format"] = FormatoRelatorio;
    j["version"] = 1;
    j["title"] = a.Titulo;
    j["tests"] = a.Testes;
    j["cases"] = Json::array();
    for (const Avaliacao::Caso& c : a.Casos) j["cases"].push_back({{"name", c.Nome}, {"points", Numero(c.Pontos)}});
    j["max_score"] = Numero(a.Maximo());
    j["submissions"] = Json::array();
    for (const ResultadoSubmissao& s : a.Submissoes) {
        Json x;
        x["name"] = s.Nome;
        x["score"] = Numero(s.Pontos);
        x["max_score"] = Numero(s.Maximo);
        x["passed"] = s.Passou();
        if (!s.Erro.empty()) x["error"] = s.Erro;
        // Once this object is there, the reader demands all three of its keys, so an empty list is
        // still written.
        if (!s.ErrosMontagem.empty() || !s.AvisosMontagem.empty())
            x["assembly"] = {{"errors", JsonMensagens(s.ErrosMontagem)},
                             {"warnings", JsonMensagens(s.AvisosMontagem)},
                             {"truncated", s.MontagemTruncada}};
        x["cases"] = Json::array();
        for (const ResultadoCaso& c : s.Casos) {
            Json y;
            y["name"] = c.Nome;
            y["status"] = TextoEstadoCaso(c.Estado);
            y["score"] = Numero(c.Obtidos);
            y["max_score"] = Numero(c.Pontos);
            // The three keys go together: the reader tests only for "stop" and then requires the
            // other two.
            if (!c.Parada.empty()) {
                y["stop"] = c.Parada;
                y["instructions"] = c.Instrucoes;
                y["display"] = c.Display;
            }
            y["failures"] = c.Falhas;
            if (!c.Retorno.empty()) y["feedback"] = c.Retorno;
            x["cases"].push_back(std::move(y));
        }
        j["submissions"].push_back(std::move(x));
    }
    return Dump(j) + "\n";
}

// The target is reset first and filled along the way, so after false it may hold part of a report.
// Scores are taken as written, not added up again from the cases.
bool LeRelatorioJson(const std::string& texto, Avaliacao& a, std::string& erro) {
    a = Avaliacao{};
    try {
        const Json j = Json::parse(texto);
        // is_object comes first because value throws on anything but an object; this way a bare
        // number or list gets the plain message below.
        if (!j.is_object() || j.value("format", "") != FormatoRelatorio || j.value("version", 0) != 1) {
            erro = "não é um relatório JSON de kwarp16-cli test (versão 1)";
            return false;
        }
        a.Titulo = j.at("title").get<std::string>();
        a.Testes = j.at("tests").get<std::string>();
        for (const Json& c : j.at("cases")) a.Casos.push_back({c.at("name"), c.at("points").get<double>()});
        for (const Json& x : j.at("submissions")) {
            ResultadoSubmissao s;
            s.Nome = x.at("name");
            s.Pontos = x.at("score").get<double>();
            s.Maximo = x.at("max_score").get<double>();
            s.Erro = x.value("error", "");
            if (x.contains("assembly")) {
                const Json& m = x.at("assembly");
                for (const Json& e : m.at("errors")) s.ErrosMontagem.push_back({e.at("line"), e.at("column"), e.at("message")});
                for (const Json& e : m.at("warnings")) s.AvisosMontagem.push_back({e.at("line"), e.at("column"), e.at("message")});
                s.MontagemTruncada = m.at("truncated");
            }
            for (const Json& y : x.at("cases")) {
                ResultadoCaso c;
                c.Nome = y.at("name");
                const std::string estado = y.at("status");
                // Any word other than these two is read as Erro.
                c.Estado = estado == "passed" ? EstadoCaso::Passou : estado == "failed" ? EstadoCaso::Falhou : EstadoCaso::Erro;
                c.Obtidos = y.at("score").get<double>();
                c.Pontos = y.at("max_score").get<double>();
                if (y.contains("stop")) {
                    c.Parada = y.at("stop");
                    c.Instrucoes = y.at("instructions");
                    c.Display = y.at("display");
                }
                c.Falhas = y.at("failures").get<std::vector<std::string>>();
                c.Retorno = y.value("feedback", "");
                s.Casos.push_back(std::move(c));
            }
            a.Submissoes.push_back(std::move(s));
        }
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Broken syntax, missing keys and values of the wrong type all end here, since parse, at,
        // get and the implicit conversions throw from this one base.
        erro = std::string("relatório JSON inválido: ") + e.what();
        return false;
    }
}

std::string RelatorioJunit(const Avaliacao& a) {
    std::ostringstream o;
    // Three submissions and four cases give 12. This matches the sum of the suites only while each
    // submission holds one result per case.
    const size_t total = a.Submissoes.size() * a.Casos.size();
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    o << "<testsuites name=\"" << Xml(a.Titulo.empty() ? a.Testes : a.Titulo) << "\" tests=\"" << total
      << "\" failures=\"" << Contagem(a, EstadoCaso::Falhou) << "\" errors=\"" << Contagem(a, EstadoCaso::Erro) << "\">\n";
    for (const ResultadoSubmissao& s : a.Submissoes) {
        const auto falhas = std::count_if(s.Casos.begin(), s.Casos.end(), [](const ResultadoCaso& c) { return c.Estado == EstadoCaso::Falhou; });
        const auto erros = std::count_if(s.Casos.begin(), s.Casos.end(), [](const ResultadoCaso& c) { return c.Estado == EstadoCaso::Erro; });
        o << "  <testsuite name=\"" << Xml(s.Nome) << "\" tests=\"" << s.Casos.size() << "\" failures=\"" << falhas
          << "\" errors=\"" << erros << "\">\n";
        o << "    <properties>\n      <property name=\"score\" value=\"" << TextoNumero(s.Pontos)
          << "\"/>\n      <property name=\"max_score\" value=\"" << TextoNumero(s.Maximo) << "\"/>\n    </properties>\n";
        for (const ResultadoCaso& c : s.Casos) {
            o << "    <testcase classname=\"" << Xml(s.Nome) << "\" name=\"" << Xml(c.Nome) << "\"";
            if (c.Estado == EstadoCaso::Passou) {
                o << "/>\n";
                continue;
            }
            // The message attribute takes the first failure alone and the element's body takes
            // them all; a case without failures gets an empty message.
            const char* marca = c.Estado == EstadoCaso::Falhou ? "failure" : "error";
            o << ">\n      <" << marca << " message=\"" << Xml(c.Falhas.empty() ? "" : c.Falhas[0]) << "\">"
              << Xml(SaidaCaso(c)) << "</" << marca << ">\n    </testcase>\n";
        }
        o << "  </testsuite>\n";
    }
    o << "</testsuites>\n";
    return o.str();
}

std::string RelatorioTap(const Avaliacao& a) {
    std::ostringstream o;
    // The plan is printed before the results, so it is computed from the sizes; n runs on across
    // submissions and has to end at the same number.
    o << "TAP version 13\n1.." << a.Submissoes.size() * a.Casos.size() << "\n";
    size_t n = 0;
    for (const ResultadoSubmissao& s : a.Submissoes)
        for (const ResultadoCaso& c : s.Casos) {
            o << (c.Estado == EstadoCaso::Passou ? "ok " : "not ok ") << ++n << " - "
              << DescricaoTap(s.Nome + ": " + c.Nome) << "\n";
            if (c.Estado == EstadoCaso::Passou) continue;
            // The indented block from --- to ... is the YAML diagnostic of TAP 13. Free text goes
            // through Aspas, so a colon or line break in it cannot break the block.
            o << "  ---\n  status: " << TextoEstadoCaso(c.Estado) << "\n  score: " << TextoNumero(c.Obtidos)
              << "\n  max_score: " << TextoNumero(c.Pontos) << "\n  failures:\n";
            for (const std::string& f : c.Falhas) o << "    - " << Aspas(f) << "\n";
            if (!c.Retorno.empty()) o << "  feedback: " << Aspas(c.Retorno) << "\n";
            o << "  ...\n";
        }
    return o.str();
}

std::string RelatorioPlataforma(const ResultadoSubmissao& r) {
    Json j;
    j["score"] = Numero(r.Pontos);
    j["max_score"] = Numero(r.Maximo);
    // Collects what concerns the submission as a whole; warnings alone are enough to make "output"
    // appear.
    std::string saida = r.Erro.empty() ? "" : r.Erro + "\n";
    for (const NotaMontagem& m : r.ErrosMontagem)
        saida += "linha " + std::to_string(m.Linha) + ", coluna " + std::to_string(m.Coluna) + ": " + m.Texto + "\n";
    for (const NotaMontagem& m : r.AvisosMontagem)
        saida += "linha " + std::to_string(m.Linha) + ", coluna " + std::to_string(m.Coluna) + ": aviso: " + m.Texto + "\n";
    if (!saida.empty()) j["output"] = saida;
    j["tests"] = Json::array();
    for (const ResultadoCaso& c : r.Casos) {
        Json t;
        t["name"] = c.Nome;
        t["score"] = Numero(c.Obtidos);
        t["max_score"] = Numero(c.Pontos);
        // Only two states are written here: Erro becomes "failed" too, unlike in RelatorioJson.
        t["status"] = c.Estado == EstadoCaso::Passou ? "passed" : "failed";
        if (c.Estado != EstadoCaso::Passou) t["output"] = SaidaCaso(c);
        j["tests"].push_back(std::move(t));
    }
    return Dump(j) + "\n";
}

std::string NomeArquivoResultado(const std::string& submissao) {
    // Every leading "./" is dropped, so "././a/b.asm" and "a/b.asm" both end as "a__b.asm.json".
    std::string n = submissao;
    while (n.rfind("./", 0) == 0) n.erase(0, 2);
    std::string r;
    for (char c : n) {
        if (c == '/' || c == '\\') r += "__";
        else if (static_cast<unsigned char>(c) < 0x20) r += '_';
        else r += c;
    }
    // The result never starts with a dot and is never just the extension: "../x" has become
    // "..__x" and ends as "_..__x.json", and an empty name gives "_.json".
    if (r.empty() || r[0] == '.') r.insert(r.begin(), '_');
    return r + ".json";
}

} // namespace kwarp16
