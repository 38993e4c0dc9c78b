/*
 * Assembles a whole source into a 65536-byte image, with its errors, warnings, statements and
 * symbols. Pass 1 goes line by line: it defines names, fixes each statement's address and length,
 * and encodes at once what it can, while a statement that names something undefined keeps its
 * tokens and waits. Constants that waited are settled next, and then pass 2 encodes the waiting
 * statements and copies the bytes into the image. The order works because a statement's length is
 * known in pass 1 even when its values are not.
 */
#include "codetools/MontadorFonte.h"

#include "codetools/Caracteres.h"
#include "codetools/CodificadorFonte.h"
#include "codetools/ExpressaoFonte.h"
#include "machine/InstrucaoDecodificada.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <unordered_map>

namespace kwarp16 {

namespace {

// The operand forms that Operando accepts, as the error messages quote them.
const std::string FormasOperando =
    "Rn, (Rn)+, -(Rn), X(Rn), (Rn), ((Rn)+), (-(Rn)), (X(Rn)), #X ou X";

// Nada is a line that holds a label alone.
enum class TipoComando : uint8_t { Nada, Instrucao, Byte, Word, Ascii, Space, Org, Equ };

// The order of the values matters: Pior takes the larger one, so Falha outranks Pendente and
// Pendente outranks Ok.
enum class Resultado : uint8_t { Ok, Pendente, Falha };

// Joins the results of several operands: one pending value makes the statement pending, and one
// failure makes it fail.
Resultado Pior(Resultado a, Resultado b) {
    return std::max(a, b);
}

// A statement as pass 1 leaves it for pass 2.
struct Comando {
    int Linha = 0;
    TipoComando Tipo = TipoComando::Nada;
    bool Asciz = false;
    int32_t Endereco = 0;
    // Fixed in pass 1, because the addresses of the following statements are counted from it. Pass
    // 2 must arrive at the same length.
    int32_t Tamanho = 0;
    // Falha keeps pass 2 away from the statement; Pendente makes pass 2 encode it again.
    Resultado Estado = Resultado::Ok;
    const MnemonicoFonte* Mnemonico = nullptr;
    int Coluna = 0;    // of the mnemonic or directive
    int ColunaFim = 0; // just past the line's last token
    // The operands: in pass 1 the line's tokens from Primeiro on; a statement still pending
    // at the end of its line keeps a copy of them (Guardados).
    size_t Primeiro = 0;
    // While this is false, Primeiro is an index into FTokens, which holds just the line being
    // read, so it loses its meaning once the next line is tokenized.
    bool Guardados = false;
    std::vector<Token> Tokens;
    // Stays empty for .space, whose bytes are all Preenchimento.
    std::vector<uint8_t> Bytes;
    int Preenchimento = 0; // .space: the fill byte
};

// An operand list split at its commas.
struct Faixa {
    // Points into a token vector that it does not own, so the vector must not change while the
    // piece is in use.
    const Token* Inicio;
    const Token* Fim;
    int ColunaFim; // where a missing value is reported: the next comma, or the line's end
    bool Vazia() const { return Inicio == Fim; }
    size_t Tamanho() const { return static_cast<size_t>(Fim - Inicio); }
};

using ListaTokens = std::span<const Token>;

// At most maximo + 1 pieces: one more than maximo is enough to tell that there are too many,
// and the list stays small however many commas a line holds.
std::vector<Faixa> Divide(ListaTokens tokens, int colunaFim, size_t maximo) {
    std::vector<Faixa> faixas;
    // No tokens give no pieces, but a comma always separates two: "1,,2" gives three with the
    // middle one empty, and "1," gives two with the last one empty. Callers can so tell a missing
    // operand from no operands at all.
    if (tokens.empty()) return faixas;
    const Token* inicio = tokens.data();
    const Token* fim = tokens.data() + tokens.size();
    for (const Token* p = inicio; p != fim; ++p) {
        if (p->Tipo == TipoToken::Sinal && p->Sinal == ',') {
            faixas.push_back({inicio, p, p->Coluna});
            inicio = p + 1;
            // The piece beyond the limit is already in the list, so the caller's count fails
            // without the rest being read.
            if (faixas.size() > maximo) return faixas;
        }
    }
    faixas.push_back({inicio, fim, colunaFim});
    return faixas;
}

// The most values a .byte, .word or .ascii line can hold: one byte each, all of memory.
constexpr size_t MaximoValores = 65536;

// The source from the start of the first token to the end of the last, with the blanks between
// them. This needs tokens whose texts are views into the same line.
std::string TextoDe(const Token* inicio, const Token* fim) {
    if (inicio == fim) return {};
    const Token& ultimo = *(fim - 1);
    return std::string(
        inicio->Texto.data(),
        static_cast<size_t>(ultimo.Texto.data() + ultimo.Texto.size() - inicio->Texto.data()));
}

bool EhSinal(const Token* t, char sinal) {
    return t->Tipo == TipoToken::Sinal && t->Sinal == sinal;
}

// The register's number, or -1 for any other token, a number or sign included.
int Registrador(const Token* t) {
    return t->Tipo == TipoToken::Nome ? NumeroRegistrador(t->Texto) : -1;
}

// Whether a name consists of condition letters alone, in either case and with repeats, such as
// "NZ" or "cc". Define refuses such names as symbols, so an operand of CCC cannot mean both.
bool GrupoCondicoes(std::string_view nome) {
    if (nome.empty()) return false;
    for (char c : nome)
        if (std::string_view("NZVCnzvc").find(c) == std::string_view::npos) return false;
    return true;
}

// The bit of a condition letter (N, Z, V or C) in CCC and SCC.
uint8_t BitCondicao(char letra) {
    // N gives 8, Z 4, V 2 and C 1. The letter must be one of these in upper case, or the position
    // found would be no valid shift.
    return static_cast<uint8_t>(8 >> std::string_view("NZVC").find(letra));
}

// Four digits filled from the right: 255 gives "$00FF".
std::string Hexa4(int32_t v) {
    static constexpr char Digitos[] = "0123456789ABCDEF";
    std::string s = "$0000";
    for (int i = 4; i >= 1; --i, v >>= 4)
        s[static_cast<size_t>(i)] = Digitos[v & 15];
    return s;
}

// The distance of a branch target from the end of the instruction, the way the machine
// counts it: modulo 65536, as a signed 16-bit number.
int32_t Distancia(int64_t alvo, int32_t endereco) {
    // An instruction takes 2 bytes here, so the count starts at endereco + 2. From 65520 to 4 the
    // difference is 4 - 65522 = -65518, which modulo 65536 is 18: the branch goes forward past the
    // end of memory.
    int32_t d = static_cast<int32_t>((alvo - (endereco + 2)) & 0xFFFF);
    return d > 32767 ? d - 65536 : d;
}

// Holds the state of one assembly and is its own name resolver: the expression evaluator calls
// back into ValorDe. Monta moves the results out, so an object serves for one source.
class TMontadorFonte final : public ResolveNomes {
  public:
    TMontadorFonte(bool compatibilidade) : FCompatibilidade(compatibilidade) {}

    MontagemFonte Monta(std::string_view fonte);

    std::optional<int64_t> ValorDe(const std::string& chave) const override {
        const auto i = FIndice.find(chave);
        // A name that is absent and a constant still waiting for its value both give nothing. Code
        // that must tell them apart looks into FIndice.
        if (i == FIndice.end()) return std::nullopt;
        return FSimbolos[i->second].Valor;
    }

  private:
    struct Simbolo {
        std::string Nome;
        int Linha;
        bool Rotulo;
        // Empty while a constant waits for names defined further down.
        std::optional<int64_t> Valor;
    };
    // A constant that waits. It holds indices and not pointers, because both vectors may still
    // grow and move their elements.
    struct Equ {
        size_t Simbolo;
        size_t Comando;
        // The address at the constant's line, so that "." keeps that meaning when the value is
        // worked out later.
        int32_t Ponto;
    };

    ListaTokens Operandos(const Comando& c) const {
        // Lets the same encoding code run in both passes: on the current line's tokens in pass 1,
        // and on the statement's own copy afterwards.
        return c.Guardados ? ListaTokens(c.Tokens) : ListaTokens(FTokens).subspan(c.Primeiro);
    }
    // Copies the tokens but not their text, which remains a view into the source. The source must
    // therefore stay alive until Monta returns.
    static void Guarda(Comando& c, ListaTokens operandos) {
        c.Tokens.assign(operandos.begin(), operandos.end());
        c.Guardados = true;
    }

    void Erro(int linha, int coluna, std::string mensagem) {
        FErros.push_back({linha, coluna, std::move(mensagem)});
    }
    // Reports at FLinha, which Passo1 inherits from the reading loop and Passo2 sets for each
    // statement.
    void Erro(int coluna, std::string mensagem) { Erro(FLinha, coluna, std::move(mensagem)); }
    void Aviso(int coluna, std::string mensagem) { FAvisos.push_back({FLinha, coluna, std::move(mensagem)}); }

    void Passo1(std::string_view linha);
    bool Define(const Token& nome, bool rotulo, std::optional<int64_t> valor,
                size_t* indice = nullptr);
    void Diretiva(Comando& c, const Token& diretiva);
    void ResolveEquivalencias();
    void Passo2();

    // Evaluates one expression; errors are reported, a name not yet defined makes it
    // pending, or an error when final.
    Resultado Valor(const Faixa& f, int32_t ponto, bool final, int64_t& v,
                    bool* endereco = nullptr);
    Resultado ValorNaFaixa(const Faixa& f, int32_t ponto, bool final, int64_t minimo,
                           int64_t maximo, const std::string& oque, int64_t& v);
    Resultado Codifica(Comando& c, bool final);
    Resultado DadosFinais(Comando& c, bool final);
    Resultado Operando(const Faixa& f, int32_t ponto, bool final, OperandoInstrucao& o);
    Resultado Alvo(const Faixa& f, const Comando& c, bool final, uint8_t& deslocamento);
    Resultado RegistradorSo(const Faixa& f, uint8_t& registrador);

    bool FCompatibilidade;
    std::vector<ErroFonte> FErros;
    std::vector<ErroFonte> FAvisos;
    std::vector<Simbolo> FSimbolos;
    // From the upper-case key to the index in FSimbolos.
    std::unordered_map<std::string, size_t> FIndice;
    std::vector<Comando> FComandos;
    std::vector<Equ> FEquivalencias;
    // The tokens of the line being read, replaced by each call of Tokeniza.
    std::vector<Token> FTokens;
    int FLinha = 0;
    int32_t FEndereco = 0; // 65536 once the bytes reached the end of memory
    // The error limit cut the work short, so the result is incomplete.
    bool FParou = false;
    MontagemFonte FSaida;
};

MontagemFonte TMontadorFonte::Monta(std::string_view fonte) {
    // A UTF-8 byte order mark would otherwise be read as part of the first line.
    if (fonte.substr(0, 3) == "\xEF\xBB\xBF") fonte.remove_prefix(3);
    size_t inicio = 0;
    // The <= lets a source without a final line end finish normally: its last line sets inicio to
    // size + 1, which ends the loop.
    while (inicio <= fonte.size() && !FParou) {
        size_t fim = fonte.find('\n', inicio);
        if (fim == std::string_view::npos) fim = fonte.size();
        std::string_view linha = fonte.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        ++FLinha;
        // After a final line end an empty piece remains, which is no line of the source.
        if (!(fim == fonte.size() && linha.empty())) Passo1(linha);
        if (static_cast<int>(FErros.size()) >= MaximoErrosFonte) {
            // Reaching the limit on the last line leaves nothing unread, so the assembly still
            // goes on to the second pass.
            FParou = fim < fonte.size();
            break;
        }
        inicio = fim + 1;
    }
    // The image has its full size even after an early stop, so it can be indexed by any 16-bit
    // address.
    FSaida.Imagem.assign(65536, 0);
    if (!FParou) {
        // Must come before Passo2, where a name without a value becomes an error.
        ResolveEquivalencias();
        Passo2();
    }

    // Errors of the second pass were added after those of the first. Sorting by line and column
    // puts them in reading order, and the stable sort keeps the order of those at the same place.
    std::stable_sort(FErros.begin(), FErros.end(), [](const ErroFonte& a, const ErroFonte& b) {
        return a.Linha != b.Linha ? a.Linha < b.Linha : a.Coluna < b.Coluna;
    });
    // The second pass can add errors beyond the limit. The list is cut after sorting, so the ones
    // that stay are the earliest in the source.
    if (static_cast<int>(FErros.size()) > MaximoErrosFonte) {
        FErros.resize(MaximoErrosFonte);
        FParou = true;
    }
    // A message quotes the source: what it quotes is shown, never sent to the terminal.
    for (ErroFonte& e : FErros)
        e.Mensagem = TextoVisivelUtf8(e.Mensagem);
    FSaida.Erros = std::move(FErros);
    std::stable_sort(FAvisos.begin(), FAvisos.end(), [](const ErroFonte& a, const ErroFonte& b) {
        return a.Linha != b.Linha ? a.Linha < b.Linha : a.Coluna < b.Coluna;
    });
    for (ErroFonte& a : FAvisos) a.Mensagem = TextoVisivelUtf8(a.Mensagem);
    FSaida.Avisos = std::move(FAvisos);
    FSaida.Interrompida = FParou;
    // A constant that never got a value is listed as 0.
    for (const Simbolo& s : FSimbolos)
        FSaida.Simbolos.push_back(
            {s.Nome, static_cast<int32_t>(s.Valor.value_or(0)), s.Linha, s.Rotulo});
    // Sorted by the upper-case key, so the case in which a name was written does not affect its
    // place.
    std::sort(FSaida.Simbolos.begin(), FSaida.Simbolos.end(),
              [](const SimboloFonte& a, const SimboloFonte& b) {
                  return ChaveNome(a.Nome) < ChaveNome(b.Nome);
              });
    return std::move(FSaida);
}

// Adds a label or constant at the current line. Names that the syntax already uses are refused
// first, then duplicates. The comparison ignores case, so "Laco" and "LACO" collide. After a
// refusal nothing has been added.
bool TMontadorFonte::Define(const Token& nome, bool rotulo, std::optional<int64_t> valor,
                            size_t* indice) {
    const std::string chave = ChaveNome(nome.Texto);
    const std::string escrito(nome.Texto);
    if (NumeroRegistrador(nome.Texto) >= 0) {
        Erro(nome.Coluna, "Nome reservado para registrador (" + escrito + "): escolha outro nome.");
        return false;
    }
    if (ProcuraMnemonicoFonte(nome.Texto)) {
        Erro(nome.Coluna, "Nome reservado para instrução (" + escrito + "): escolha outro nome.");
        return false;
    }
    if (GrupoCondicoes(nome.Texto)) {
        Erro(nome.Coluna, "Nome reservado para as condições de CCC e SCC (" + escrito +
                              "): escolha outro nome.");
        return false;
    }
    // The index stored is the one the push_back below will fill, so nothing may be added to
    // FSimbolos in between.
    const auto [i, novo] = FIndice.try_emplace(chave, FSimbolos.size());
    if (!novo) {
        Erro(nome.Coluna, "Rótulo duplicado (" + escrito + "): já definido na linha " +
                              std::to_string(FSimbolos[i->second].Linha) + ".");
        return false;
    }
    FSimbolos.push_back({escrito, FLinha, rotulo, valor});
    if (indice) *indice = i->second;
    return true;
}

// Handles one line: an optional label, then a constant, a directive or an instruction. A line that
// fails adds its error and does not advance the address, but a label in front of it stays defined.
void TMontadorFonte::Passo1(std::string_view linha) {
    ErroFonteLinha erroLinha;
    if (!Tokeniza(linha, FTokens, erroLinha)) {
        Erro(erroLinha.Coluna, std::move(erroLinha.Mensagem));
        return;
    }
    if (FTokens.empty()) return;
    // Just past the last token, where a missing operand is reported.
    const int colunaFim = FTokens.back().Coluna + static_cast<int>(FTokens.back().Texto.size());

    size_t i = 0;
    bool rotulo = false;
    if (FTokens.size() >= 2 && FTokens[0].Tipo == TipoToken::Nome && EhSinal(&FTokens[1], ':')) {
        // The label takes the address before the statement moves it. When the name is refused, the
        // rest of the line is still assembled and can report its own errors.
        rotulo = Define(FTokens[0], true, FEndereco);
        i = 2;
    }

    Comando c;
    c.Linha = FLinha;
    c.Endereco = FEndereco;
    c.ColunaFim = colunaFim;
    if (i == FTokens.size()) {
        // Kept as a statement without bytes, so that the listing can show the label's address.
        if (rotulo) FComandos.push_back(std::move(c));
        return;
    }
    const Token& cabeca = FTokens[i];
    c.Coluna = cabeca.Coluna;
    // Tested before the mnemonics, so a line such as "MOV = 3" reaches Define and is told that the
    // name is reserved.
    if (cabeca.Tipo == TipoToken::Nome && i + 1 < FTokens.size() && EhSinal(&FTokens[i + 1], '=')) {
        // NAME = value is .equ NAME, value.
        c.Tipo = TipoComando::Equ;
        c.Primeiro = i;
        // Turning "=" into a comma makes both ways of writing a constant split into the same two
        // pieces.
        FTokens[i + 1].Sinal = ',';
        Diretiva(c, cabeca);
    } else if (cabeca.Tipo == TipoToken::Diretiva) {
        c.Primeiro = i + 1;
        Diretiva(c, cabeca);
    } else if (cabeca.Tipo == TipoToken::Nome) {
        c.Mnemonico = ProcuraMnemonicoFonte(cabeca.Texto);
        if (!c.Mnemonico) {
            std::string dica;
            // In "laco MOV R1,R2" the unknown name is followed by a mnemonic, which suggests a
            // label without its colon.
            if (i + 1 < FTokens.size() && FTokens[i + 1].Tipo == TipoToken::Nome &&
                ProcuraMnemonicoFonte(FTokens[i + 1].Texto))
                dica = " Falta ':' depois do rótulo?";
            Erro(cabeca.Coluna,
                 "Instrução desconhecida (" + std::string(cabeca.Texto) + ")." + dica);
            return;
        }
        c.Tipo = TipoComando::Instrucao;
        c.Primeiro = i + 1;
        // Encoded right away even when a name is unknown, because the length is needed to place
        // the next line.
        c.Estado = Codifica(c, false);
        if (c.Estado == Resultado::Falha) return;
    } else {
        Erro(cabeca.Coluna, "Esperado um rótulo, uma instrução ou uma diretiva, e não '" +
                                std::string(cabeca.Texto) +
                                "' (dados vão em .byte, .word ou .ascii).");
        return;
    }
    if (c.Estado == Resultado::Falha) return;

    if (c.Tamanho > 0) {
        // The last byte may be at 65535, so an end of exactly 65536 is accepted: 2 bytes from
        // 65534 fit, and from 65535 they do not. This check is what lets the second pass index the
        // image without a test of its own.
        if (FEndereco + c.Tamanho > 65536) {
            Erro(c.Coluna, "Os bytes passam do fim da memória: " + std::to_string(c.Tamanho) +
                               " bytes a partir do endereço " + std::to_string(FEndereco) +
                               " vão além de 65535.");
            // Marks memory as full, so later statements with bytes fail as well until an .org
            // moves the address.
            FEndereco = 65536;
            return;
        }
        FEndereco += c.Tamanho;
    }
    // Must happen before the next line replaces FTokens.
    if (c.Estado == Resultado::Pendente) Guarda(c, Operandos(c));
    // An .org and a constant without a label have no bytes and no address to show. A constant
    // behind a label is kept for the label's address.
    if (c.Tipo == TipoComando::Org || (c.Tipo == TipoComando::Equ && !rotulo)) return;
    FComandos.push_back(std::move(c));
}

void TMontadorFonte::Diretiva(Comando& c, const Token& diretiva) {
    const std::string nome = ChaveNome(diretiva.Texto);
    const std::vector<Faixa> faixas = Divide(Operandos(c), c.ColunaFim, MaximoValores);
    // Checks the number of pieces and on failure also marks the statement, so the callers just
    // return.
    auto quantos = [&](size_t minimo, size_t maximo, const char* forma) {
        if (faixas.size() >= minimo && faixas.size() <= maximo) return true;
        Erro(diretiva.Coluna, std::string("Operandos errados em ") + forma + ".");
        c.Estado = Resultado::Falha;
        return false;
    };
    if (c.Tipo == TipoComando::Equ || nome == ".EQU") {
        c.Tipo = TipoComando::Equ;
        if (!quantos(2, 2, ".equ: esperado .equ NOME, valor (ou NOME = valor)")) return;
        if (faixas[0].Tamanho() != 1 || faixas[0].Inicio->Tipo != TipoToken::Nome) {
            const Token& t = faixas[0].Vazia() ? diretiva : *faixas[0].Inicio;
            Erro(t.Coluna, "Esperado um nome antes do valor em .equ.");
            c.Estado = Resultado::Falha;
            return;
        }
        int64_t v = 0;
        // Evaluated before the name is defined. In "X = X + 1" the X on the right is therefore
        // still unknown, and the constant waits instead of reading itself.
        const Resultado r = Valor(faixas[1], FEndereco, false, v);
        if (r == Resultado::Falha) {
            c.Estado = r;
            return;
        }
        size_t simbolo = 0;
        if (!Define(*faixas[0].Inicio, false,
                    r == Resultado::Ok ? std::optional<int64_t>(v) : std::nullopt, &simbolo)) {
            c.Estado = Resultado::Falha;
            return;
        }
        if (r == Resultado::Pendente) {
            // Its value is found once every label is known; the tokens stay with the equ.
            Comando& equ = FComandos.emplace_back();
            equ.Linha = c.Linha;
            equ.Tipo = TipoComando::Equ;
            // Passo2 skips failed statements, and this entry exists just to hold the tokens for
            // ResolveEquivalencias.
            equ.Estado = Resultado::Falha; // nothing to place
            equ.Coluna = c.Coluna;
            equ.ColunaFim = c.ColunaFim;
            Guarda(equ, Operandos(c));
            FEquivalencias.push_back({simbolo, FComandos.size() - 1, FEndereco});
        }
        return;
    }
    if (nome == ".ORG") {
        c.Tipo = TipoComando::Org;
        if (!quantos(1, 1, ".org: esperado .org ENDEREÇO")) return;
        int64_t v = 0;
        const ValorExpressao e =
            AvaliaExpressao(faixas[0].Inicio, faixas[0].Fim, FEndereco, *this, faixas[0].ColunaFim);
        if (e.Estado == ValorExpressao::Erro) {
            Erro(e.Coluna, e.Mensagem);
        } else if (e.Estado == ValorExpressao::Indefinido) {
            // The address of every line that follows depends on this value, so it cannot wait for
            // a later definition.
            Erro(e.Coluna, "O endereço de .org precisa ser conhecido nesta linha, mas " +
                               e.Mensagem + " ainda não foi definido.");
        } else if ((v = e.Numero) < 0 || v > 65535) {
            Erro(faixas[0].Inicio->Coluna,
                 "Endereço fora da memória (" + std::to_string(v) + "): esperado de 0 a 65535.");
        } else {
            FEndereco = static_cast<int32_t>(v);
            return;
        }
        c.Estado = Resultado::Falha;
        return;
    }
    if (nome == ".SPACE") {
        c.Tipo = TipoComando::Space;
        if (!quantos(1, 2, ".space: esperado .space N ou .space N, byte")) return;
        const ValorExpressao e =
            AvaliaExpressao(faixas[0].Inicio, faixas[0].Fim, FEndereco, *this, faixas[0].ColunaFim);
        if (e.Estado == ValorExpressao::Erro) {
            Erro(e.Coluna, e.Mensagem);
        } else if (e.Estado == ValorExpressao::Indefinido) {
            Erro(e.Coluna, "O tamanho de .space precisa ser conhecido nesta linha, mas " +
                               e.Mensagem + " ainda não foi definido.");
        } else if (e.Numero < 0 || e.Numero > 65536) {
            // 65536 is allowed because it is the whole memory, which fits when it starts at 0.
            Erro(faixas[0].Inicio->Coluna, "Tamanho fora do intervalo (" +
                                               std::to_string(e.Numero) +
                                               "): esperado de 0 a 65536.");
        } else {
            // The size is settled here even if the fill byte names something defined later; just
            // the fill then waits.
            c.Tamanho = static_cast<int32_t>(e.Numero);
            c.Estado = DadosFinais(c, false);
            return;
        }
        c.Estado = Resultado::Falha;
        return;
    }
    if (nome == ".BYTE" || nome == ".WORD") {
        c.Tipo = nome == ".BYTE" ? TipoComando::Byte : TipoComando::Word;
        if (!quantos(1, MaximoValores,
                     nome == ".BYTE" ? ".byte: esperado .byte valor, valor..."
                                     : ".word: esperado .word valor, valor..."))
            return;
        // The length follows from the number of values alone, so it is right even while some of
        // them are unknown.
        c.Tamanho = static_cast<int32_t>(faixas.size()) * (c.Tipo == TipoComando::Byte ? 1 : 2);
        c.Estado = DadosFinais(c, false);
        return;
    }
    if (nome == ".ASCII" || nome == ".ASCIZ") {
        c.Tipo = TipoComando::Ascii;
        c.Asciz = nome == ".ASCIZ";
        if (!quantos(1, MaximoValores, "texto: esperado .ascii \"texto\"")) return;
        for (const Faixa& f : faixas) {
            if (f.Tamanho() != 1 || f.Inicio->Tipo != TipoToken::Texto) {
                Erro(f.Vazia() ? f.ColunaFim : f.Inicio->Coluna,
                     "Esperado um texto entre aspas (\"...\") em " + std::string(diretiva.Texto) +
                         ".");
                c.Estado = Resultado::Falha;
                return;
            }
            const std::string bytes = BytesTexto(*f.Inicio);
            c.Bytes.insert(c.Bytes.end(), bytes.begin(), bytes.end());
            // Each text gets its own zero: .asciz "A","B" gives the bytes 65, 0, 66, 0.
            if (c.Asciz) c.Bytes.push_back(0);
        }
        c.Tamanho = static_cast<int32_t>(c.Bytes.size());
        return;
    }
    Erro(diretiva.Coluna, "Diretiva desconhecida (" + std::string(diretiva.Texto) +
                              "): esperado .org, .byte, .word, .ascii, .asciz, .space ou .equ.");
    c.Estado = Resultado::Falha;
}

// Turns the evaluator's three outcomes into a Resultado. With final false an unknown name gives
// Pendente and no message; with final true it is an error.
Resultado TMontadorFonte::Valor(const Faixa& f, int32_t ponto, bool final, int64_t& v,
                                bool* endereco) {
    const ValorExpressao e = AvaliaExpressao(f.Inicio, f.Fim, ponto, *this, f.ColunaFim);
    if (endereco) *endereco = e.UsaEndereco;
    switch (e.Estado) {
    case ValorExpressao::Valor: v = e.Numero; return Resultado::Ok;
    case ValorExpressao::Indefinido:
        v = 0;
        if (!final) return Resultado::Pendente;
        Erro(e.Coluna, "Rótulo indefinido (" + e.Mensagem + ").");
        return Resultado::Falha;
    case ValorExpressao::Erro: break;
    }
    Erro(e.Coluna, e.Mensagem);
    return Resultado::Falha;
}

Resultado TMontadorFonte::ValorNaFaixa(const Faixa& f, int32_t ponto, bool final, int64_t minimo,
                                       int64_t maximo, const std::string& oque, int64_t& v) {
    const Resultado r = Valor(f, ponto, final, v);
    // A pending value is not checked against the range yet. That happens when the statement is
    // encoded again with the value known.
    if (r != Resultado::Ok) return r;
    if (v < minimo || v > maximo) {
        Erro(f.Inicio->Coluna, "Valor fora do intervalo (" + std::to_string(v) + "): " + oque +
                                   " vai de " + std::to_string(minimo) + " a " +
                                   std::to_string(maximo) + ".");
        return Resultado::Falha;
    }
    return Resultado::Ok;
}

// .byte, .word and the fill of .space: pending while a name is not yet defined.
Resultado TMontadorFonte::DadosFinais(Comando& c, bool final) {
    // Used in both passes. "." is the start of the statement for each value in the list, not the
    // address of that value.
    const std::vector<Faixa> faixas = Divide(Operandos(c), c.ColunaFim, MaximoValores);
    Resultado r = Resultado::Ok;
    std::vector<uint8_t> bytes;
    if (c.Tipo == TipoComando::Space) {
        int64_t v = 0;
        // Without a second operand the fill stays 0.
        if (faixas.size() > 1)
            r = ValorNaFaixa(faixas[1], c.Endereco, final, -128, 255, "um byte", v);
        c.Preenchimento = static_cast<int>(v & 0xFF);
        return r;
    }
    for (const Faixa& f : faixas) {
        int64_t v = 0;
        const Resultado rf =
            c.Tipo == TipoComando::Byte
                ? ValorNaFaixa(f, c.Endereco, final, -128, 255, "um byte", v)
                : ValorNaFaixa(f, c.Endereco, final, -32768, 65535, "uma palavra", v);
        // The loop goes on after a failure, so one line reports each of its bad values.
        r = Pior(r, rf);
        // High byte first: -2 becomes $FFFE and is stored as $FF, $FE. Negative values and their
        // unsigned forms give the same bytes.
        if (c.Tipo == TipoComando::Word) bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    }
    // Kept just when every value is final, since pending ones stand as 0 in the list.
    if (r == Resultado::Ok) c.Bytes = std::move(bytes);
    return r;
}

// One general operand: its mode, its register, and its value as a word, when it has one.
Resultado TMontadorFonte::Operando(const Faixa& f, int32_t ponto, bool final,
                                   OperandoInstrucao& o) {
    // Recognizes the form by the number of tokens and the signs at fixed places, counted from the
    // start or, when an expression of any length comes first, from the end. Forms with a register
    // alone are tried before the ones with an expression.
    const Token* t = f.Inicio;
    const size_t n = f.Tamanho();
    // Both helpers accept an index past the end, which lets the tests below be written without
    // bounds checks.
    auto s = [&](size_t i, char sinal) { return i < n && EhSinal(t + i, sinal); };
    auto r = [&](size_t i) { return i < n ? Registrador(t + i) : -1; };
    auto forma = [&](int modo, size_t i) {
        o = {static_cast<uint8_t>(modo), static_cast<uint8_t>(r(i)), std::nullopt};
    };
    // The word of X(Rn), (X(Rn)), #X and X.
    auto valor = [&](const Token* inicio, const Token* fim, int colunaFim) {
        int64_t v = 0;
        const Resultado res = ValorNaFaixa({inicio, fim, colunaFim}, ponto, final, -32768, 65535,
                                           "um valor de 16 bits", v);
        // The word is set even while the value is pending, because its presence decides the length
        // of the instruction.
        o.Palavra = static_cast<uint16_t>(v & 0xFFFF);
        return res;
    };

    if (n == 0) {
        Erro(f.ColunaFim, "Operando ausente: esperado " + FormasOperando + ".");
        return Resultado::Falha;
    }
    // (R7)+ and ((R7)+) written out own no word: #X and X are the forms that give one.
    if (n == 1 && r(0) >= 0) {
        forma(0, 0);
    } else if (n == 4 && s(0, '(') && r(1) >= 0 && s(2, ')') && s(3, '+')) {
        forma(1, 1);
    } else if (n == 4 && s(0, '-') && s(1, '(') && r(2) >= 0 && s(3, ')')) {
        forma(2, 2);
    } else if (n == 3 && s(0, '(') && r(1) >= 0 && s(2, ')')) {
        forma(4, 1);
    } else if (n == 6 && s(0, '(') && s(1, '(') && r(2) >= 0 && s(3, ')') && s(4, '+') &&
               s(5, ')')) {
        forma(5, 2);
    } else if (n == 6 && s(0, '(') && s(1, '-') && s(2, '(') && r(3) >= 0 && s(4, ')') &&
               s(5, ')')) {
        forma(6, 3);
    } else if (n >= 6 && s(0, '(') && s(n - 1, ')') && s(n - 2, ')') && r(n - 3) >= 0 &&
               s(n - 4, '(')) {
        forma(7, n - 3);
        // In "(X(R1))" there are 6 tokens, and the expression runs from index 1 up to the inner
        // parenthesis at n - 4 = 2. An empty expression is reported at that parenthesis.
        return valor(t + 1, t + n - 4, t[n - 4].Coluna);
    } else if (n >= 4 && s(n - 1, ')') && r(n - 2) >= 0 && s(n - 3, '(')) {
        forma(3, n - 2);
        return valor(t, t + n - 3, t[n - 3].Coluna);
    } else if (s(0, '#')) {
        // An immediate is mode 1 on register 7: the value is the word that the PC points at, and
        // reading it moves the PC past it.
        o = {1, 7, std::nullopt};
        return valor(t + 1, t + n, f.ColunaFim);
    } else {
        // What remains should be a plain expression. A register inside it, or R8 or R9, gets the
        // list of valid forms here instead of a message about an undefined name.
        for (size_t i = 0; i < n; ++i) {
            if (r(i) >= 0 ||
                (t[i].Tipo == TipoToken::Nome && (t[i].Texto[0] == 'R' || t[i].Texto[0] == 'r') &&
                 t[i].Texto.size() == 2 && t[i].Texto[1] >= '8' && t[i].Texto[1] <= '9')) {
                Erro(t->Coluna, "Operando inválido (" + TextoDe(t, t + n) + "): esperado " +
                                    FormasOperando + ".");
                return Resultado::Falha;
            }
        }
        if (s(0, '(')) {
            // Find the parenthesis that closes the first one: an operand wholly inside
            // parentheses would read as indirect, and there is no indirect absolute address.
            int profundidade = 0;
            size_t i = 0;
            for (; i < n; ++i) {
                if (s(i, '(')) ++profundidade;
                if (s(i, ')') && --profundidade == 0) break;
            }
            // "(X)" closes at its last token and is refused, while "(X)+2" closes earlier and is
            // an ordinary expression.
            if (i == n - 1) {
                Erro(t->Coluna, "Modo inválido (" + TextoDe(t, t + n) +
                                    "): não há endereço absoluto indireto; escreva X ou (X(Rn)).");
                return Resultado::Falha;
            }
        }
        // A plain address is mode 5 on register 7: the word after the instruction holds the
        // address of the operand.
        o = {5, 7, std::nullopt};
        return valor(t, t + n, f.ColunaFim);
    }
    return Resultado::Ok;
}

// The register of SOB, JSR and RTS: Rn, SP or PC alone.
Resultado TMontadorFonte::RegistradorSo(const Faixa& f, uint8_t& registrador) {
    if (f.Tamanho() == 1 && Registrador(f.Inicio) >= 0) {
        registrador = static_cast<uint8_t>(Registrador(f.Inicio));
        return Resultado::Ok;
    }
    // An empty piece has no token to point at, so its error goes to the place where the register
    // should stand.
    const int coluna = f.Vazia() ? f.ColunaFim : f.Inicio->Coluna;
    Erro(coluna,
         "Registrador inválido (" + TextoDe(f.Inicio, f.Fim) + "): esperado R0..R7, SP ou PC.");
    return Resultado::Falha;
}

// A branch or SOB operand: "A X" or a bare label is the target's address; a number alone is
// the raw displacement, as the one-line assembler reads it. The result is the displacement
// byte.
Resultado TMontadorFonte::Alvo(const Faixa& f, const Comando& c, bool final, uint8_t& resultado) {
    const bool sob = c.Mnemonico->Tipo == SintaxeFonte::Sob;
    resultado = 0; // while the target is not known
    if (f.Vazia()) {
        Erro(f.ColunaFim,
             "Deslocamento requerido: esperado um rótulo, A endereço ou um deslocamento.");
        return Resultado::Falha;
    }
    Faixa expressao = f;
    bool alvo = false;
    Token numero;
    const Token& primeiro = *f.Inicio;
    if (primeiro.Tipo == TipoToken::Nome &&
        (primeiro.Texto[0] == 'A' || primeiro.Texto[0] == 'a')) {
        // "A" followed by more tokens is the target prefix and is left out of the expression. "A"
        // alone goes on as an ordinary name.
        if (primeiro.Texto.size() == 1 && f.Tamanho() > 1) {
            expressao.Inicio = f.Inicio + 1;
            alvo = true;
        } else if (f.Tamanho() == 1 && primeiro.Texto.size() > 1 &&
                   std::all_of(primeiro.Texto.begin() + 1, primeiro.Texto.end(),
                               [](char d) { return d >= '0' && d <= '9'; })) {
            // "A90" is the one-line form of a target, unless a label has that name.
            if (!ValorDe(ChaveNome(primeiro.Texto))) {
                // A label called A90 may still be defined further down, so pass 1 cannot choose
                // between the two readings yet.
                if (!final) return Resultado::Pendente;
                // A name that exists but never got a value is not read as a number; it goes on to
                // the evaluation below.
                if (FIndice.find(ChaveNome(primeiro.Texto)) == FIndice.end()) {
                    numero.Tipo = TipoToken::Numero;
                    numero.Coluna = primeiro.Coluna + 1;
                    numero.Texto = primeiro.Texto.substr(1);
                    // Ten digits at most keep the conversion within 64 bits. The token is a local,
                    // which is enough because the expression is evaluated before the function
                    // returns.
                    numero.Valor = std::stoll(std::string(numero.Texto.substr(0, 10)));
                    expressao = {&numero, &numero + 1, f.ColunaFim};
                    alvo = true;
                }
            }
        }
    }
    int64_t v = 0;
    bool endereco = false;
    const Resultado r = Valor(expressao, c.Endereco, final, v, &endereco);
    if (r != Resultado::Ok) return r;
    const int coluna = expressao.Inicio->Coluna;
    int32_t deslocamento;
    // The expression itself decides: a name or "." in it makes the value an address, while numbers
    // alone are a displacement.
    if (alvo || endereco) {
        // Negative values down to -32768 stand for the upper half of memory, since the distance is
        // taken modulo 65536: -2 is address 65534.
        if (v < -32768 || v > 65535) {
            Erro(coluna,
                 "Endereço fora da memória (" + std::to_string(v) + "): esperado de 0 a 65535.");
            return Resultado::Falha;
        }
        const int32_t d = Distancia(v, c.Endereco);
        // SOB subtracts its displacement, so its reach is the mirror image of a branch's. For a
        // target at 90 and an instruction at 100, d is 90 - 102 = -12: a branch stores -12 as the
        // byte 244, and SOB stores 12.
        const int32_t minimo = sob ? -127 : -128, maximo = sob ? 128 : 127;
        if (d < minimo || d > maximo) {
            Erro(coluna, "Desvio fora do alcance: o alvo está a " + std::to_string(d) +
                             " bytes do fim da instrução, e " + std::string(c.Mnemonico->Nome) +
                             " alcança de " + std::to_string(minimo) + " a " +
                             std::to_string(maximo) + ".");
            return Resultado::Falha;
        }
        deslocamento = sob ? -d : d;
    } else if (sob) {
        // A 16-bit number from 32768 up counts as negative, so $FFFE is -2 and is accepted.
        const int64_t d = v > 32767 ? v - 65536 : v;
        if (d < -128 || d > 127) {
            Erro(coluna, "Deslocamento fora do intervalo (" + std::to_string(v) +
                             "): SOB leva de -128 a 127.");
            return Resultado::Falha;
        }
        deslocamento = static_cast<int32_t>(d);
    } else {
        if (v < -128 || v > 255) {
            Erro(coluna, "Deslocamento fora do intervalo (" + std::to_string(v) +
                             "): um desvio leva de -128 a 255.");
            return Resultado::Falha;
        }
        // 128 to 255 are the unsigned way to write a negative byte: 255 becomes -1, and the byte
        // stored is 255 again.
        deslocamento = static_cast<int32_t>(v > 127 ? v - 256 : v);
    }
    resultado = static_cast<uint8_t>(deslocamento);
    return Resultado::Ok;
}

// Fills the instruction's fields from its operands and encodes it. Before pass 2 a name not
// yet defined stands as 0: no value changes the length.
Resultado TMontadorFonte::Codifica(Comando& c, bool final) {
    const ListaTokens operandos = Operandos(c);
    // Two operands are the most any instruction takes, so the list holds three pieces at the most.
    const std::vector<Faixa> faixas = Divide(operandos, c.ColunaFim, 2);
    const MnemonicoFonte& mn = *c.Mnemonico;
    const std::string nome(mn.Nome);
    auto quantos = [&](size_t esperados) {
        if (faixas.size() <= esperados) return true;
        // Points at the comma before the surplus operand. The callers expect at least one operand,
        // so there is always such a comma.
        Erro(faixas[esperados].Inicio[-1].Coluna, "Operandos demais: " + nome + " leva " +
                                                      (esperados == 0   ? "nenhum operando."
                                                       : esperados == 1 ? "um operando."
                                                                        : "dois operandos."));
        return false;
    };
    // Two operands, no more, with the comma between them. The message shows the form.
    auto doisOperandos = [&] {
        if (!quantos(2)) return false;
        if (faixas.size() >= 2) return true;
        std::string forma;
        switch (mn.Tipo) {
        case SintaxeFonte::Jsr:
            forma = " JSR leva o registrador de ligação e o destino: JSR Rn, destino (a chamada "
                    "comum é JSR R7, rotina, que volta com RTS R7).";
            break;
        case SintaxeFonte::Sob: forma = " SOB leva o registrador e o alvo: SOB Rn, alvo."; break;
        default: forma = " " + nome + " leva dois operandos: " + nome + " fonte, destino."; break;
        }
        Erro(faixas.empty() ? c.ColunaFim : faixas[0].Inicio->Coluna, "Esperado ','." + forma);
        return false;
    };
    InstrucaoDecodificada ins = InstrucaoDaLinha(LinhaDoMnemonico(mn.Nome));
    // SOB and JSR: two operands, the first a register alone.
    auto registradorPrimeiro = [&] {
        return doisOperandos() && RegistradorSo(faixas[0], ins.Registrador) == Resultado::Ok;
    };
    // JMP and JSR go to an address, which a register is not.
    auto endereco = [&](const Faixa& f) {
        // Looks at the mode that Operando filled in, so it must run after the operand has been
        // read successfully.
        if (!OperandoEhEndereco(ins.Operandos) || ins.Destino.Modo != 0) return true;
        Erro(f.Inicio->Coluna, "Modo ilegal (0): " + nome +
                                   " vai a um endereço, e um registrador não é um (escreva um "
                                   "rótulo, um endereço ou (Rn) para o endereço em Rn).");
        return false;
    };
    Resultado r = Resultado::Ok;
    switch (mn.Tipo) {
    case SintaxeFonte::SemOperando:
        if (!operandos.empty()) {
            Erro(operandos[0].Coluna, nome + " não leva operando.");
            return Resultado::Falha;
        }
        // Compatibility mode has no RTI: 78..7F are RTS there.
        if (FCompatibilidade && ConjuntoInstrucoes[static_cast<size_t>(ins.Linha)].SoModoNormal) {
            Erro(c.Coluna, "Instrução desconhecida (" + nome + ").");
            return Resultado::Falha;
        }
        break;
    case SintaxeFonte::Condicao: {
        if (!quantos(1)) return Resultado::Falha;
        if (operandos.empty()) break;
        // Letters may stand together or apart, as in "NZ" or "N Z". Anything else is evaluated as
        // a number from 0 to 15.
        const bool letras = std::all_of(operandos.begin(), operandos.end(), [](const Token& t) {
            return t.Tipo == TipoToken::Nome && GrupoCondicoes(t.Texto);
        });
        if (letras) {
            for (const Token& t : operandos)
                for (char letra : ChaveNome(t.Texto))
                    ins.Condicoes |= BitCondicao(letra);
        } else {
            int64_t v = 0;
            r = ValorNaFaixa(faixas[0], c.Endereco, final, 0, 15, "o operando de " + nome, v);
            ins.Condicoes = static_cast<uint8_t>(v);
        }
        break;
    }
    case SintaxeFonte::Desvio:
        if (!quantos(1)) return Resultado::Falha;
        if (faixas.empty()) {
            Erro(c.Coluna, "Deslocamento requerido.");
            return Resultado::Falha;
        }
        r = Alvo(faixas[0], c, final, ins.Deslocamento);
        break;
    case SintaxeFonte::Sob:
        if (!registradorPrimeiro()) return Resultado::Falha;
        r = Alvo(faixas[1], c, final, ins.Deslocamento);
        break;
    case SintaxeFonte::Jsr:
        if (!registradorPrimeiro()) return Resultado::Falha;
        r = Operando(faixas[1], c.Endereco, final, ins.Destino);
        if (r == Resultado::Falha || !endereco(faixas[1])) return Resultado::Falha;
        break;
    case SintaxeFonte::Rts:
        if (!quantos(1)) return Resultado::Falha;
        if (faixas.empty()) {
            Erro(c.Coluna, "Registrador requerido: RTS Rn, com o registrador da chamada (RTS R7 "
                           "volta de JSR R7, rotina).");
            return Resultado::Falha;
        }
        r = RegistradorSo(faixas[0], ins.Registrador);
        break;
    case SintaxeFonte::UmOperando:
        if (!quantos(1)) return Resultado::Falha;
        if (faixas.empty()) {
            Erro(c.ColunaFim, "Operando ausente: esperado " + FormasOperando + ".");
            return Resultado::Falha;
        }
        r = Operando(faixas[0], c.Endereco, final, ins.Destino);
        if (r == Resultado::Falha || !endereco(faixas[0])) return Resultado::Falha;
        break;
    case SintaxeFonte::DoisOperandos:
        if (!doisOperandos()) return Resultado::Falha;
        // Both operands are read even if one fails, so both can report. The order in which the two
        // calls run does not matter, because the errors are sorted by column at the end.
        r = Pior(Operando(faixas[0], c.Endereco, final, ins.Fonte),
                 Operando(faixas[1], c.Endereco, final, ins.Destino));
        break;
    }
    if (r == Resultado::Falha) return r;
    // An immediate destination is the word after the instruction: writing it changes the
    // program, not a variable. Said once, when the instruction is settled.
    const bool escreveDestino = mn.Tipo == SintaxeFonte::DoisOperandos
                                    ? ins.Operacao != Operacao::Cmp
                                    : mn.Tipo == SintaxeFonte::UmOperando && ins.Familia == Familia::UmOperando &&
                                          ins.Operacao != Operacao::Tst;
    // The test for Ok prevents a second warning: a pending statement gets it in pass 2, and one
    // settled in pass 1 is not encoded again.
    if (r == Resultado::Ok && escreveDestino && ins.Destino.Modo == 1 && ins.Destino.Registrador == 7)
        Aviso(faixas.back().Inicio->Coluna,
              "Destino imediato: " + nome + " escreve na palavra que segue a própria instrução, "
              "não numa variável. Para escrever num endereço, tire o '#' (" + nome +
              (mn.Tipo == SintaxeFonte::DoisOperandos ? " fonte, rotulo)." : " rotulo)."));

    // For a pending statement these bytes are provisional, but their number is final. Pass 2
    // replaces them.
    const BytesInstrucao b = CodificaInstrucao(ins);
    c.Bytes.assign(b.Bytes.begin(), b.Bytes.begin() + b.Tamanho);
    c.Tamanho = b.Tamanho;
    return r;
}

// Equivalences whose values named later labels: each pass over them settles those whose
// names are all known by now, until none is left or none moves.
void TMontadorFonte::ResolveEquivalencias() {
    std::vector<Equ> pendentes = std::move(FEquivalencias);
    bool mudou = true;
    // With INI = MEIO + 1, MEIO = FIM and a label FIM at 20, the first round settles MEIO as 20
    // and the second INI as 21. A round that settles nothing ends the loop, so a cycle cannot keep
    // it running.
    while (!pendentes.empty() && mudou) {
        mudou = false;
        std::vector<Equ> restantes;
        for (const Equ& e : pendentes) {
            const Comando& c = FComandos[e.Comando];
            const std::vector<Faixa> faixas = Divide(c.Tokens, c.ColunaFim, 2);
            const ValorExpressao v = AvaliaExpressao(faixas[1].Inicio, faixas[1].Fim, e.Ponto,
                                                     *this, faixas[1].ColunaFim);
            if (v.Estado == ValorExpressao::Valor) {
                // Stored at once, so constants later in the same round can already use it.
                FSimbolos[e.Simbolo].Valor = v.Numero;
                mudou = true;
            } else {
                restantes.push_back(e);
            }
        }
        pendentes = std::move(restantes);
    }
    // What is left either names a label that does not exist (reported where it is named),
    // or depends on itself.
    auto primeiroIndefinido = [&](const Equ& e) {
        const Comando& c = FComandos[e.Comando];
        const std::vector<Faixa> faixas = Divide(c.Tokens, c.ColunaFim, 2);
        return AvaliaExpressao(faixas[1].Inicio, faixas[1].Fim, e.Ponto, *this,
                               faixas[1].ColunaFim);
    };
    // From a symbol to its waiting constant. The pointers stay good because pendentes no longer
    // changes from here on.
    std::unordered_map<size_t, const Equ*> porSimbolo;
    for (const Equ& e : pendentes)
        porSimbolo[e.Simbolo] = &e;
    for (const Equ& e : pendentes) {
        const ValorExpressao v = primeiroIndefinido(e);
        const int linha = FComandos[e.Comando].Linha;
        const auto s = FIndice.find(ChaveNome(v.Mensagem));
        if (s == FIndice.end()) {
            Erro(linha, v.Coluna, "Rótulo indefinido (" + v.Mensagem + ").");
            continue;
        }
        size_t atual = s->second;
        // Follows the first unknown name from constant to constant until it comes back to the
        // start. The limit on the steps ends a walk that enters a cycle this constant is not part
        // of; such a constant gets no message here. One that names itself directly is found before
        // the first step.
        for (size_t passos = 0; passos <= pendentes.size() && atual != e.Simbolo; ++passos) {
            const auto proximo = porSimbolo.find(atual);
            if (proximo == porSimbolo.end()) break;
            const auto n = FIndice.find(ChaveNome(primeiroIndefinido(*proximo->second).Mensagem));
            if (n == FIndice.end()) break;
            atual = n->second;
        }
        if (atual == e.Simbolo)
            Erro(linha, v.Coluna,
                 "Definição circular: o valor de " + FSimbolos[e.Simbolo].Nome +
                     " depende dele mesmo.");
    }
}

void TMontadorFonte::Passo2() {
    // 0 means free, which works because lines are numbered from 1.
    std::vector<int> dono(65536, 0); // the line that wrote each address
    for (Comando& c : FComandos) {
        if (c.Estado == Resultado::Falha) continue;
        // The errors and warnings raised while encoding take their line from here.
        FLinha = c.Linha;
        if (c.Estado == Resultado::Pendente) {
            c.Estado = c.Tipo == TipoComando::Instrucao ? Codifica(c, true) : DadosFinais(c, true);
            if (c.Estado == Resultado::Falha) continue;
        }
        // Recorded in source order, with statements without bytes included, as the listing needs
        // them.
        FSaida.Comandos.push_back({c.Linha, c.Endereco, c.Tamanho, c.Tipo == TipoComando::Instrucao});
        if (c.Tamanho == 0) continue;
        const int32_t fim = c.Endereco + c.Tamanho;
        for (int32_t a = c.Endereco; a < fim; ++a) {
            if (dono[static_cast<size_t>(a)] != 0) {
                Erro(c.Coluna, "O endereço " + std::to_string(a) + " (" + Hexa4(a) +
                                   ") já foi escrito pela linha " +
                                   std::to_string(dono[static_cast<size_t>(a)]) + ".");
                // One message for each overlapping statement is enough, however many bytes
                // overlap.
                break;
            }
        }
        // The first statement with bytes in the order of the source, which need not be the lowest
        // address.
        if (FSaida.PrimeiroEndereco < 0) FSaida.PrimeiroEndereco = c.Endereco;
        for (int32_t a = c.Endereco; a < fim; ++a) {
            const auto i = static_cast<size_t>(a);
            // On an overlap the line that came first keeps its bytes, and BytesEscritos counts
            // each address once.
            if (dono[i] != 0) continue;
            dono[i] = c.Linha;
            FSaida.Imagem[i] = c.Tipo == TipoComando::Space
                                   ? static_cast<uint8_t>(c.Preenchimento)
                                   : c.Bytes[static_cast<size_t>(a - c.Endereco)];
            ++FSaida.BytesEscritos;
        }
    }
}

} // namespace

MontagemFonte MontaFonte(std::string_view fonte, bool compatibilidade) {
    return TMontadorFonte(compatibilidade).Monta(fonte);
}

} // namespace kwarp16
