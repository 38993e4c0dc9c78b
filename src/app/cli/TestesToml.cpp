// The test file of `kwarp16-cli test`, in TOML: every key checked, every error with its line.
#include "app/cli/TestesToml.h"

#include "files/ArquivoSistema.h"

#include <toml++/toml.h>

#include <filesystem>
#include <set>
#include <stdexcept>

namespace kwarp16 {

namespace {

// A mistake in the test file: where it is and what is wrong.
struct ErroTestes : std::runtime_error {
    // Only the start of the region is kept. what() carries the bare message, and LeTextoTestes
    // puts path, line and column in front of it.
    ErroTestes(const toml::source_region& onde, const std::string& texto)
        : std::runtime_error(texto), Linha(static_cast<int>(onde.begin.line)),
          Coluna(static_cast<int>(onde.begin.column)) {}
    int Linha, Coluna;
};

// Walks the parsed TOML tree and fills an ArquivoTestes, checking and converting in one go. The
// small readers (Texto, Inteiro, Endereco, Tabela, Lista) return a value of the right type or
// throw ErroTestes at the node's position, so their callers need no error paths. The calls nest as
// the file does: Le, then Preparo and Expectativas for a case, then Blocos and Modelo below them.
class Leitor {
public:
    // pasta is the base for relative paths, and an empty one leaves them as given; with arquivos
    // false, LeDados refuses to read.
    Leitor(std::string pasta, bool arquivos) : FPasta(std::move(pasta)), FArquivos(arquivos) {}

    // [defaults] has to be read before the cases, since each case starts as a copy of it. Cases
    // are appended one by one, so after an exception t keeps those already read.
    void Le(const toml::table& raiz, ArquivoTestes& t) {
        // Keys are checked before values are read, so a misspelled optional key is reported and
        // not silently passed over.
        Chaves(raiz, {"title", "model", "defaults", "case"}, "no arquivo");
        if (auto x = raiz["title"]) t.Titulo = Texto(*x.node(), "title");
        if (auto x = raiz["model"]) {
            t.CaminhoModelo = Caminho(Texto(*x.node(), "model"));
        }
        CasoTeste padrao;
        if (auto x = raiz["defaults"]) {
            const toml::table& d = Tabela(*x.node(), "defaults");
            Chaves(d, ChavesPreparo(), "em [defaults]");
            Preparo(d, padrao);
        }
        auto casos = raiz["case"];
        // A missing key gives an empty view, which is told apart from a key of the wrong kind:
        // [case] in single brackets is a table, so as_array returns null and the second message
        // applies, as it does for case = [].
        if (!casos) throw ErroTestes(raiz.source(), "o arquivo não tem nenhum caso ([[case]])");
        const toml::array* lista = casos.as_array();
        if (!lista || lista->empty())
            throw ErroTestes(casos.node()->source(), "case deve ser uma lista de tabelas ([[case]])");
        // Names seen so far; insert reports a repeated one through its second member.
        std::set<std::string> nomes;
        for (const toml::node& n : *lista) {
            const toml::table& tc = Tabela(n, "case");
            std::vector<std::string> chaves = ChavesPreparo();
            chaves.insert(chaves.end(), {"name", "feedback", "data", "expect"});
            Chaves(tc, chaves, "em [[case]]");
            // Preparo then overwrites only the fields whose key the case has. A list is replaced
            // whole, not merged: with R0 and R1 in the defaults and registers = { R1 = 5 } in the
            // case, R0 is no longer set.
            CasoTeste c = padrao;
            const toml::node* nome = tc.get("name");
            if (!nome) throw ErroTestes(tc.source(), "o caso não tem nome (name = \"...\")");
            c.Nome = Texto(*nome, "name");
            if (c.Nome.empty()) throw ErroTestes(nome->source(), "name não pode ser vazio");
            if (!nomes.insert(c.Nome).second)
                throw ErroTestes(nome->source(), "há dois casos com o nome \"" + c.Nome + "\"");
            Preparo(tc, c);
            if (const toml::node* x = tc.get("feedback")) c.Retorno = Texto(*x, "feedback");
            // The last argument lets a block take its bytes from a file; Expectativas passes false
            // for expected memory.
            if (const toml::node* x = tc.get("data")) c.Dados = Blocos(*x, "data", true);
            if (const toml::node* x = tc.get("expect")) Expectativas(Tabela(*x, "expect"), c);
            t.Casos.push_back(std::move(c));
        }
    }

private:
    // The keys accepted both in [defaults] and in [[case]]. Each has its reader in Preparo; one
    // added there but not here would be refused as unknown.
    static std::vector<std::string> ChavesPreparo() {
        return {"points", "limit", "timer", "compat", "pc", "breakpoint", "registers", "flags",
                "input", "input_at"};
    }

    // Stops at the first key not in the list and points at the key, not at its value. The
    // comparison is exact, so "Title" is not "title".
    static void Chaves(const toml::table& t, const std::vector<std::string>& aceitas,
                       const std::string& onde) {
        for (const auto& [chave, valor] : t) {
            bool conhecida = false;
            for (const std::string& a : aceitas) conhecida = conhecida || a == chave.str();
            if (conhecida) continue;
            std::string lista;
            for (const std::string& a : aceitas) lista += (lista.empty() ? "" : ", ") + a;
            throw ErroTestes(chave.source(), "chave desconhecida \"" + TextoVisivel(chave.str()) +
                                                 "\" " + onde + " (aceitas: " + lista + ")");
        }
    }

    // The reference points into the parsed tree and is good only while the root table lives.
    static const toml::table& Tabela(const toml::node& n, const std::string& chave) {
        if (const toml::table* t = n.as_table()) return *t;
        throw ErroTestes(n.source(), chave + " deve ser uma tabela");
    }

    static std::string Texto(const toml::node& n, const std::string& chave) {
        if (const auto* s = n.as_string()) return s->get();
        throw ErroTestes(n.source(), chave + " deve ser um texto entre aspas");
    }

    static bool Booleano(const toml::node& n, const std::string& chave) {
        if (const auto* b = n.as_boolean()) return b->get();
        throw ErroTestes(n.source(), chave + " deve ser true ou false");
    }

    // Both bounds are included. A float such as 2.0 is refused, not rounded. Callers narrow the
    // result with a cast, which keeps the value only because the range was checked here.
    static int64_t Inteiro(const toml::node& n, const std::string& chave, int64_t minimo,
                           int64_t maximo) {
        const auto* i = n.as_integer();
        if (!i) throw ErroTestes(n.source(), chave + " deve ser um número inteiro");
        if (i->get() < minimo || i->get() > maximo)
            throw ErroTestes(n.source(), chave + " deve ir de " + std::to_string(minimo) + " a " +
                                             std::to_string(maximo));
        return i->get();
    }

    // A number, or a label with +N or -N after it.
    static EnderecoTeste Endereco(const toml::node& n, const std::string& chave) {
        // A number goes into Deslocamento and leaves Rotulo as it was constructed; a label goes
        // into Rotulo with its distance in Deslocamento. "vetor-10" gives fim 5, resto "10" and a
        // Deslocamento of -10. The label itself is not looked up here.
        EnderecoTeste e;
        if (n.is_integer()) {
            e.Deslocamento = static_cast<int32_t>(Inteiro(n, chave, 0, 65535));
            return e;
        }
        const std::string t = Texto(n, chave);
        size_t fim = 0;
        while (fim < t.size() && (std::isalnum(static_cast<unsigned char>(t[fim])) || t[fim] == '_')) ++fim;
        // A quoted number such as "100" is refused as well, because a label cannot start with a
        // digit; addresses in figures are written without quotes.
        if (fim == 0 || std::isdigit(static_cast<unsigned char>(t[0])))
            throw ErroTestes(n.source(), chave + ": esperado um número ou um rótulo (como \"vetor\" ou "
                                                 "\"vetor+2\"), e não \"" + TextoVisivel(t) + "\"");
        e.Rotulo = t.substr(0, fim);
        if (fim == t.size()) return e;
        const std::string resto = t.substr(fim + 1);
        // Five digits at most keep std::stoi within int, so it cannot throw below, and the empty
        // test turns away "vetor+".
        const bool digitos = !resto.empty() && resto.size() <= 5 &&
                             resto.find_first_not_of("0123456789") == std::string::npos;
        if ((t[fim] != '+' && t[fim] != '-') || !digitos)
            throw ErroTestes(n.source(), chave + ": depois do rótulo, só +N ou -N (em decimal): \"" +
                                             TextoVisivel(t) + "\"");
        e.Deslocamento = std::stoi(resto) * (t[fim] == '-' ? -1 : 1);
        return e;
    }

    // Upper and lower case are the same here. SP and PC are second names for 6 and 7, so "sp" and
    // "R6" give one index, while "R8" and "R10" are refused.
    static int Registrador(const std::string& texto, const toml::source_region& onde) {
        std::string nome = texto;
        for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (nome == "SP") return 6;
        if (nome == "PC") return 7;
        if (nome.size() == 2 && nome[0] == 'R' && nome[1] >= '0' && nome[1] <= '7') return nome[1] - '0';
        throw ErroTestes(onde, "registrador desconhecido \"" + TextoVisivel(texto) +
                                         "\" (esperado R0..R7, SP ou PC)");
    }

    // Returns the letter in upper case, so "z" and "Z" mean one flag. Without the size test,
    // "zero" would pass on its first letter.
    static char NomeFlag(const std::string& texto, const toml::source_region& onde) {
        if (texto.size() == 1 && std::string("NZVCnzvc").find(texto[0]) != std::string::npos)
            return static_cast<char>(std::toupper(static_cast<unsigned char>(texto[0])));
        throw ErroTestes(onde, "flag desconhecido \"" + TextoVisivel(texto) + "\" (esperado N, Z, V ou C)");
    }

    // Values are read by Endereco, so a register can be given a label such as "vetor+2" as well as
    // a number from 0 to 65535. The key joins the name used in messages, as in "registers.R1".
    static std::vector<RegistradorTeste> Registradores(const toml::node& n, const std::string& chave) {
        std::vector<RegistradorTeste> r;
        for (const auto& [k, v] : Tabela(n, chave)) r.push_back({Registrador(std::string(k.str()), k.source()), Endereco(v, chave + "." + std::string(k.str()))});
        return r;
    }

    // A flag's value is the integer 0 or 1; true and false are refused by Inteiro.
    static std::vector<FlagTeste> Flags(const toml::node& n, const std::string& chave) {
        std::vector<FlagTeste> r;
        for (const auto& [k, v] : Tabela(n, chave))
            r.push_back({NomeFlag(std::string(k.str()), k.source()),
                         static_cast<uint8_t>(Inteiro(v, chave + "." + std::string(k.str()), 0, 1))});
        return r;
    }

    // Serves [defaults] and each case alike. A field whose key is absent must stay untouched, or
    // the values copied from the defaults would be lost.
    void Preparo(const toml::table& t, CasoTeste& c) {
        if (const toml::node* x = t.get("points")) {
            // Points may be a float or an integer; anything else gets the message Inteiro gives.
            if (const auto* d = x->as_floating_point()) c.Pontos = d->get();
            else c.Pontos = static_cast<double>(Inteiro(*x, "points", 0, 1000000));
            // Written as a negated range so that nan, which TOML allows, is refused too:
            // comparisons with it are false.
            if (!(c.Pontos >= 0 && c.Pontos <= 1000000))
                throw ErroTestes(x->source(), "points deve ir de 0 a 1000000");
        }
        // The upper bound does not fit in 32 bits, so the value has to stay 64-bit all the way to
        // the field.
        if (const toml::node* x = t.get("limit"))
            c.Limite = static_cast<uint64_t>(Inteiro(*x, "limit", 0, 10'000'000'000));
        if (const toml::node* x = t.get("timer"))
            c.PeriodoTimer = static_cast<uint64_t>(Inteiro(*x, "timer", 1, 1'000'000'000));
        if (const toml::node* x = t.get("compat")) c.Compat = Booleano(*x, "compat");
        if (const toml::node* x = t.get("pc")) c.Pc = Endereco(*x, "pc");
        if (const toml::node* x = t.get("breakpoint")) c.Breakpoint = Endereco(*x, "breakpoint");
        if (const toml::node* x = t.get("registers")) c.Registradores = Registradores(*x, "registers");
        if (const toml::node* x = t.get("flags")) c.Flags = Flags(*x, "flags");
        if (const toml::node* x = t.get("input")) c.Entrada = Texto(*x, "input");
        if (const toml::node* x = t.get("input_at")) {
            const std::string m = Texto(*x, "input_at");
            if (m == "start") c.Momento = MomentoEntrada::Inicio;
            else if (m == "first-read") c.Momento = MomentoEntrada::PrimeiraLeitura;
            else throw ErroTestes(x->source(), "input_at deve ser \"start\" ou \"first-read\"");
        }
    }

    // Bytes given one of four ways: bytes, words (big-endian, as the machine stores them),
    // text (its bytes) or file (read whole; only where the data is put into memory).
    BlocoTeste Bloco(const toml::table& t, const std::string& chave, bool arquivo) {
        std::vector<std::string> aceitas = {"at", "bytes", "words", "text"};
        // Without arquivo, "file" is missing from the accepted keys, so Chaves throws before the
        // branch that reads a file can be reached.
        if (arquivo) aceitas.push_back("file");
        Chaves(t, aceitas, "em " + chave);
        BlocoTeste b;
        const toml::node* em = t.get("at");
        if (!em) throw ErroTestes(t.source(), chave + " precisa de at = endereço ou rótulo");
        b.Em = Endereco(*em, chave + ".at");
        int formas = 0;
        // The range takes signed and unsigned notation alike: -1 and 255 both store 0xFF.
        if (const toml::node* x = t.get("bytes")) {
            ++formas;
            for (const toml::node& v : Lista(*x, chave + ".bytes"))
                b.Bytes.push_back(static_cast<uint8_t>(Inteiro(v, chave + ".bytes", -128, 255)));
        }
        if (const toml::node* x = t.get("words")) {
            ++formas;
            // Remembers that the data was given as words; Bytes still counts single bytes, two for
            // each word.
            b.Palavras = true;
            for (const toml::node& v : Lista(*x, chave + ".words")) {
                // The cast wraps negative numbers, so -1 becomes 0xFFFF. The high byte goes first:
                // 258 is stored as 1 and then 2.
                const auto w = static_cast<uint16_t>(Inteiro(v, chave + ".words", -32768, 65535));
                b.Bytes.push_back(static_cast<uint8_t>(w >> 8));
                b.Bytes.push_back(static_cast<uint8_t>(w));
            }
        }
        if (const toml::node* x = t.get("text")) {
            ++formas;
            const std::string s = Texto(*x, chave + ".text");
            // TOML text is UTF-8, so a character outside ASCII takes more than one byte here.
            b.Bytes.assign(s.begin(), s.end());
        }
        if (const toml::node* x = t.get("file")) {
            ++formas;
            b.Bytes = LeDados(*x, chave + ".file");
        }
        // The forms are counted rather than taken by precedence; bytes and words together would
        // otherwise run on into one block.
        if (formas != 1)
            throw ErroTestes(t.source(), chave + " leva exatamente um de bytes, words, text" +
                                             std::string(arquivo ? " ou file" : ""));
        // An empty list or text counts as a form and is caught only here. The limit is in bytes,
        // so 32768 words just fit.
        if (b.Bytes.empty() || b.Bytes.size() > 65536)
            throw ErroTestes(t.source(), chave + ": de 1 a 65536 bytes");
        return b;
    }

    static const toml::array& Lista(const toml::node& n, const std::string& chave) {
        if (const toml::array* a = n.as_array()) return *a;
        throw ErroTestes(n.source(), chave + " deve ser uma lista [ ... ]");
    }

    // Takes an array of tables even for a single block, so [case.data] in single brackets is
    // refused. An empty array gives an empty result.
    std::vector<BlocoTeste> Blocos(const toml::node& n, const std::string& chave, bool arquivo) {
        std::vector<BlocoTeste> r;
        if (const toml::array* a = n.as_array()) {
            for (const toml::node& x : *a) r.push_back(Bloco(Tabela(x, chave), chave, arquivo));
            return r;
        }
        throw ErroTestes(n.source(), chave + " deve ser uma lista de tabelas ([[..." + chave + "]])");
    }

    // With the test file in "t", "dados.bin" becomes "t/dados.bin". An absolute name stays as it
    // is, and so does any name when the folder is empty, as for a test file given without a
    // folder.
    std::string Caminho(const std::string& nome) const {
        const std::filesystem::path p(nome);
        return p.is_absolute() || FPasta.empty() ? nome : (std::filesystem::path(FPasta) / p).string();
    }

    std::vector<uint8_t> LeDados(const toml::node& n, const std::string& chave) const {
        const std::string nome = Texto(n, chave);
        // Refused before a path is built or the disk is touched.
        if (!FArquivos) throw ErroTestes(n.source(), chave + ": arquivos não são lidos aqui");
        const std::string caminho = Caminho(nome);
        // The same limit as the one Bloco puts on its bytes, applied while reading; the message
        // names the file as the test file wrote it, not the joined path.
        const LeituraArquivo l = LeArquivoRegular(caminho, 65536);
        if (!l.Ok)
            throw ErroTestes(n.source(), "não foi possível ler " + TextoVisivel(nome) + ": " +
                                             (l.Grande ? "passa de 65536 bytes" : l.Razao));
        return {l.Dados.begin(), l.Dados.end()};
    }

    // Only the keys present set an expectation; the other fields keep what the case already had.
    void Expectativas(const toml::table& t, CasoTeste& c) {
        Chaves(t, {"stop", "max_instructions", "display", "display_pattern", "registers", "flags",
                   "memory", "model"},
               "em [case.expect]");
        if (const toml::node* x = t.get("stop")) {
            const std::string p = Texto(*x, "stop");
            // The plain "hlt" maps to HltNoCodigo, and the looser spelling "hlt-anywhere" to Hlt.
            if (p == "hlt") c.Parada = ParadaEsperada::HltNoCodigo;
            else if (p == "hlt-anywhere") c.Parada = ParadaEsperada::Hlt;
            else if (p == "breakpoint") c.Parada = ParadaEsperada::Breakpoint;
            else if (p == "limit") c.Parada = ParadaEsperada::Limite;
            else if (p == "any") c.Parada = ParadaEsperada::Qualquer;
            else
                throw ErroTestes(x->source(), "stop deve ser \"hlt\", \"hlt-anywhere\", "
                                              "\"breakpoint\", \"limit\" ou \"any\"");
        }
        if (const toml::node* x = t.get("max_instructions"))
            c.MaximoInstrucoes = static_cast<uint64_t>(Inteiro(*x, "max_instructions", 0, 10'000'000'000));
        if (const toml::node* x = t.get("display")) {
            c.Display = Texto(*x, "display");
            if (c.Display->size() > 36) throw ErroTestes(x->source(), "display: o display tem 36 caracteres");
        }
        if (const toml::node* x = t.get("display_pattern")) {
            c.PadraoDisplay = Texto(*x, "display_pattern");
            // The pattern is compiled while its node is at hand, so a bad one is reported at its
            // place in the file. Copies of the case can share the compiled object through the
            // pointer, as it is const.
            try {
                c.Padrao = std::make_shared<const std::regex>(*c.PadraoDisplay, std::regex::ECMAScript);
            } catch (const std::regex_error& e) {
                throw ErroTestes(x->source(), std::string("display_pattern não é uma expressão regular válida: ") + e.what());
            }
        }
        if (const toml::node* x = t.get("registers")) c.RegistradoresEsperados = Registradores(*x, "expect.registers");
        if (const toml::node* x = t.get("flags")) c.FlagsEsperados = Flags(*x, "expect.flags");
        if (const toml::node* x = t.get("memory")) c.MemoriaEsperada = Blocos(*x, "expect.memory", false);
        if (const toml::node* x = t.get("model")) Modelo(Tabela(*x, "expect.model"), c.Modelo);
    }

    // Here registers and flags are lists of names, not tables with values as elsewhere in a case,
    // and a memory range has a length in place of data.
    static void Modelo(const toml::table& t, ComparacaoModelo& m) {
        Chaves(t, {"display", "registers", "flags", "memory"}, "em [case.expect.model]");
        if (const toml::node* x = t.get("display")) m.Display = Booleano(*x, "expect.model.display");
        if (const toml::node* x = t.get("registers"))
            for (const toml::node& v : Lista(*x, "expect.model.registers")) {
                const std::string nome = Texto(v, "expect.model.registers");
                m.Registradores.push_back(Registrador(nome, v.source()));
            }
        if (const toml::node* x = t.get("flags"))
            for (const toml::node& v : Lista(*x, "expect.model.flags"))
                m.Flags.push_back(NomeFlag(Texto(v, "expect.model.flags"), v.source()));
        if (const toml::node* x = t.get("memory"))
            for (const toml::node& v : Lista(*x, "expect.model.memory")) {
                const toml::table& f = Tabela(v, "expect.model.memory");
                Chaves(f, {"at", "size", "words"}, "em expect.model.memory");
                const toml::node* em = f.get("at");
                if (!em) throw ErroTestes(f.source(), "expect.model.memory precisa de at = endereço ou rótulo");
                FaixaTeste faixa;
                faixa.Em = Endereco(*em, "expect.model.memory.at");
                const toml::node* bytes = f.get("size");
                const toml::node* palavras = f.get("words");
                // With neither key, the range keeps the default Tamanho of FaixaTeste.
                if (bytes && palavras)
                    throw ErroTestes(f.source(), "expect.model.memory leva size (bytes) ou words, não os dois");
                if (bytes) faixa.Tamanho = static_cast<int32_t>(Inteiro(*bytes, "expect.model.memory.size", 1, 65536));
                if (palavras) {
                    // Tamanho is in bytes whichever key was used: words = 3 gives 6, and the most
                    // words, 32768, give the same 65536 that size allows.
                    faixa.Tamanho = 2 * static_cast<int32_t>(Inteiro(*palavras, "expect.model.memory.words", 1, 32768));
                    faixa.Palavras = true;
                }
                m.Memoria.push_back(faixa);
            }
        // Checked last, when every key has been read: a table that is there but selects nothing is
        // an error, not a comparison that passes.
        if (m.Vazia()) throw ErroTestes(t.source(), "[case.expect.model] não compara nada");
    }

    std::string FPasta;
    bool FArquivos;
};

// Both catch branches of LeTextoTestes use this prefix, so mistakes in syntax and in content look
// alike: "casos.toml:12:5: erro: ".
std::string Posicao(const std::string& caminho, int linha, int coluna) {
    return TextoVisivel(caminho) + ":" + std::to_string(linha) + ":" + std::to_string(coluna) + ": erro: ";
}

} // namespace

// t is reset at once and may be partly filled when the answer is false. caminho names the source
// in messages and, with arquivos true, also gives the folder that relative paths start from; the
// text itself comes only from texto.
bool LeTextoTestes(std::string_view texto, const std::string& caminho, bool arquivos,
                   ArquivoTestes& t, std::string& erro) {
    t = ArquivoTestes{};
    t.Caminho = caminho;
    try {
        const toml::table raiz = toml::parse(texto, caminho);
        Leitor(arquivos ? std::filesystem::path(caminho).parent_path().string() : std::string(),
               arquivos)
            .Le(raiz, t);
        // A comparison with the model answer needs the top-level model key. This ties a case to
        // the file's head, so it is checked once everything is read.
        for (const CasoTeste& c : t.Casos)
            if (!c.Modelo.Vazia() && t.CaminhoModelo.empty())
                throw ErroTestes(toml::source_region{}, "o caso \"" + c.Nome +
                                                            "\" compara com a resposta modelo, mas "
                                                            "falta model = \"arquivo\" no início");
        return true;
    } catch (const toml::parse_error& e) {
        // Mistakes in TOML syntax arrive here from toml::parse, before Leitor has started; the
        // branch below takes what Leitor and the check above throw.
        erro = Posicao(caminho, static_cast<int>(e.source().begin.line),
                       static_cast<int>(e.source().begin.column)) +
               std::string(e.description());
    } catch (const ErroTestes& e) {
        erro = Posicao(caminho, e.Linha, e.Coluna) + e.what();
    }
    // Reached only after one of the catch branches has filled erro.
    return false;
}

bool LeArquivoTestes(const std::string& caminho, ArquivoTestes& t, std::string& erro) {
    // The limit is 16 * 1048576 = 16777216 bytes.
    const LeituraArquivo l = LeArquivoRegular(caminho, 16u << 20);
    if (!l.Ok) {
        erro = "não foi possível ler o arquivo de testes " + TextoVisivel(caminho) + ": " + l.Razao;
        return false;
    }
    // arquivos is true here, so blocks of data may name files, looked up from the folder of
    // caminho.
    return LeTextoTestes(l.Dados, caminho, true, t, erro);
}

} // namespace kwarp16
