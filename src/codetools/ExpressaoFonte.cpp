/*
 * Splits a source line into tokens and computes the value of a range of those tokens. The reader
 * makes one left-to-right pass and stops at the first fault; the evaluator then walks its range by
 * recursive descent, asking the caller's resolver for the value of names. Both give error columns
 * in characters, not bytes. The decoding of quoted characters is shared by the reader and by the
 * later extraction of a text's bytes, so a text accepted by the first is decoded the same way by
 * the second.
 */
#include "codetools/ExpressaoFonte.h"

#include "codetools/Utf8.h"
#include "codetools/Windows1252.h"

#include <algorithm>

namespace kwarp16 {

namespace {

constexpr int64_t MaiorNumero = 0xFFFFFFFF;
// Sums and products must stay strictly between -2^32 and 2^32, which leaves int64_t ample room for
// the next step.
constexpr int64_t LimiteConta = int64_t{1} << 32; // beyond this an expression is nonsense

bool Letra(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool Digito(char c) {
    return c >= '0' && c <= '9';
}
bool ParteNome(char c) {
    return Letra(c) || Digito(c);
}
int ValorHexa(char c) {
    if (Digito(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

enum class FalhaCaractere : uint8_t { Nenhuma, Escape, Utf8, SemCodigo };

// One character of a character literal or a text at linha[i], escapes included: its
// Windows-1252 code, and i moved past it; on a failure i stays and fim is where the faulty
// piece ends.
FalhaCaractere LeCaractere(std::string_view linha, size_t& i, int& codigo, size_t& fim) {
    if (linha[i] == '\\') {
        // A backslash that ends the line reads as NUL, which matches no case (the one above is the
        // digit '0'), so it ends as an invalid escape with fim cut back to the line's end.
        const char e = i + 1 < linha.size() ? linha[i + 1] : '\0';
        switch (e) {
        case 'n': codigo = '\n'; break;
        case 'r': codigo = '\r'; break;
        case 't': codigo = '\t'; break;
        case '0': codigo = 0; break;
        case '\\': codigo = '\\'; break;
        case '"': codigo = '"'; break;
        case '\'': codigo = '\''; break;
        default:
            fim = i + 2;
            // Takes in the rest of a multi-byte character after the backslash, so that the message
            // quotes it whole.
            while (fim < linha.size() && ContinuacaoUtf8(linha[fim]))
                ++fim;
            fim = std::min(fim, linha.size());
            return FalhaCaractere::Escape;
        }
        i += 2;
        return FalhaCaractere::Nenhuma;
    }
    size_t j = i;
    char32_t c;
    // Here fim is left as it was, so a caller has no faulty piece to quote for this failure.
    if (!ProximoCaractereUtf8(linha, j, c)) return FalhaCaractere::Utf8;
    codigo = CodigoWindows1252(c);
    if (codigo < 0) {
        fim = j;
        return FalhaCaractere::SemCodigo;
    }
    i = j;
    return FalhaCaractere::Nenhuma;
}

// Walks a line byte by byte while counting columns in characters. Without a token list it
// only counts the tokens, so that a long line's list can be made at its exact size.
class TLeitor {
  public:
    TLeitor(std::string_view linha, std::vector<Token>* tokens, ErroFonteLinha& erro)
        : FLinha(linha), FTokens(tokens), FErro(erro) {}

    bool Le();
    size_t Contados() const { return FContados; }

  private:
    // Past the end it gives NUL, which is neither a digit nor part of a name, so lookahead loops
    // stop there without a bounds test of their own.
    char Em(size_t i) const { return i < FLinha.size() ? FLinha[i] : '\0'; }
    // The characters in the bytes [de, ate).
    int Caracteres(size_t de, size_t ate) const {
        int n = 0;
        // Continuation bytes are skipped, so the two bytes of "é" count as one column.
        for (size_t k = de; k < ate; ++k)
            if (!ContinuacaoUtf8(FLinha[k])) ++n;
        return n;
    }
    // Moves position and column together; changing FPos alone would shift the columns of all later
    // tokens and errors.
    void Avanca(size_t ate) {
        FColuna += Caracteres(FPos, ate);
        FPos = ate;
    }
    // Returns false so that a caller can report and give up in one return statement.
    bool Falha(int coluna, std::string mensagem) {
        FErro.Coluna = coluna;
        FErro.Mensagem = std::move(mensagem);
        return false;
    }
    // Takes the token's start from FPos and FColuna, so it must run before they advance. When only
    // counting, the same scratch token is overwritten each time, which lets callers set Valor or
    // Sinal in either mode.
    Token& Novo(TipoToken tipo, size_t fim) {
        ++FContados;
        Token& t = FTokens ? FTokens->emplace_back() : FRascunho;
        t.Tipo = tipo;
        t.Coluna = FColuna;
        t.Texto = FLinha.substr(FPos, fim - FPos);
        return t;
    }
    bool Numero();
    bool Caractere();
    bool Texto();
    // One character of a character literal or a text at column coluna; its code.
    bool UmCaractere(size_t& i, int coluna, int& codigo);

    std::string_view FLinha;
    std::vector<Token>* FTokens;
    ErroFonteLinha& FErro;
    size_t FPos = 0;
    int FColuna = 1;
    size_t FContados = 0;
    Token FRascunho;
};

// Each branch must either advance FPos or return, or the loop would not end.
bool TLeitor::Le() {
    while (FPos < FLinha.size()) {
        const char c = FLinha[FPos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            Avanca(FPos + 1);
        } else if (c == ';') {
            // The rest of the line is a comment. A ';' inside quotes does not get here, because
            // the literal is consumed whole.
            return true;
        } else if (Letra(c)) {
            size_t fim = FPos + 1;
            while (ParteNome(Em(fim)))
                ++fim;
            Novo(TipoToken::Nome, fim);
            Avanca(fim);
        } else if (Digito(c) || c == '$') {
            if (!Numero()) return false;
        } else if (c == '\'') {
            if (!Caractere()) return false;
        } else if (c == '"') {
            if (!Texto()) return false;
        } else if (c == '.') {
            size_t fim = FPos + 1;
            while (ParteNome(Em(fim)))
                ++fim;
            // A letter or underscore must follow the dot: ".byte" is a directive, while ".5" gives
            // a dot token and then the number 5.
            if (fim > FPos + 1 && Letra(FLinha[FPos + 1])) {
                Novo(TipoToken::Diretiva, fim);
                Avanca(fim);
            } else {
                Novo(TipoToken::Ponto, FPos + 1);
                Avanca(FPos + 1);
            }
        } else if (std::string_view("+-*/()#,:=").find(c) != std::string_view::npos) {
            Novo(TipoToken::Sinal, FPos + 1).Sinal = c;
            Avanca(FPos + 1);
        } else {
            size_t fim = FPos + 1;
            while (fim < FLinha.size() && ContinuacaoUtf8(FLinha[fim]))
                ++fim;
            return Falha(FColuna, "Caractere inesperado (" +
                                      std::string(FLinha.substr(FPos, fim - FPos)) + ").");
        }
    }
    return true;
}

// Decimal digits, "$" or "0x" and hexadecimal digits; a letter or digit right after the
// number makes the whole word invalid.
bool TLeitor::Numero() {
    size_t i = FPos;
    int base = 10;
    if (FLinha[i] == '$') {
        base = 16;
        // The prefix counts only with a hexadecimal digit after it. A bare "0x" is read as decimal
        // 0 followed by a letter, and so is refused as an invalid word.
        ++i;
    } else if (FLinha[i] == '0' && (Em(i + 1) == 'x' || Em(i + 1) == 'X') &&
               ValorHexa(Em(i + 2)) >= 0) {
        base = 16;
        i += 2;
    }
    const size_t inicioDigitos = i;
    int64_t valor = 0;
    bool grande = false;
    for (;; ++i) {
        const int d = base == 16 ? ValorHexa(Em(i)) : (Digito(Em(i)) ? Em(i) - '0' : -1);
        if (d < 0) break;
        valor = valor * base + d;
        // Holding the value at the maximum keeps it from overflowing while the remaining digits
        // are still consumed. For 4294967296, the nine digits 429496729 fit, and the last one
        // gives 4294967296, one above the limit.
        if (valor > MaiorNumero) {
            grande = true;
            valor = MaiorNumero;
        }
    }
    size_t fim = i;
    while (ParteNome(Em(fim)))
        ++fim;
    // Three faults meet here: a '$' without digits, a word such as "12ab", where the digits stop
    // before the word does, and a value too large. The size message is kept for words that are
    // otherwise well formed.
    if (i == inicioDigitos || fim != i || grande) {
        const std::string palavra(FLinha.substr(FPos, fim - FPos));
        if (grande && fim == i) return Falha(FColuna, "Número grande demais (" + palavra + ").");
        return Falha(FColuna, "Número inválido (" + palavra + ").");
    }
    Novo(TipoToken::Numero, fim).Valor = valor;
    Avanca(fim);
    return true;
}

// Turns a decoding failure into a message at the given column; on success i has moved past the
// character, its escape included.
bool TLeitor::UmCaractere(size_t& i, int coluna, int& codigo) {
    const size_t inicio = i;
    size_t fim = i;
    switch (LeCaractere(FLinha, i, codigo, fim)) {
    case FalhaCaractere::Nenhuma: return true;
    case FalhaCaractere::Escape:
        return Falha(coluna, "Escape inválido (" +
                                 std::string(FLinha.substr(inicio, fim - inicio)) +
                                 "); use \\n \\r \\t \\0 \\\\ \\\" ou \\'.");
    case FalhaCaractere::Utf8: return Falha(coluna, "Texto UTF-8 inválido.");
    case FalhaCaractere::SemCodigo:
        return Falha(coluna, "Caractere sem código no Windows-1252 (" +
                                 std::string(FLinha.substr(inicio, fim - inicio)) + ").");
    }
    return false;
}

bool TLeitor::Caractere() {
    size_t i = FPos + 1;
    // Three quotes in a row also count as empty: an apostrophe has to be written as '\''.
    if (i >= FLinha.size() || FLinha[i] == '\'')
        return Falha(FColuna, "Caractere vazio: esperado um caractere entre aspas simples ('A').");
    int codigo = 0;
    if (!UmCaractere(i, FColuna + 1, codigo)) return false;
    if (Em(i) != '\'')
        return Falha(FColuna, "Caractere sem aspa de fechamento: esperado um só caractere entre "
                              "aspas simples ('A').");
    // The literal becomes an ordinary number token, so 'A' is 65 anywhere an expression takes a
    // number.
    Novo(TipoToken::Numero, i + 1).Valor = codigo;
    Avanca(i + 1);
    return true;
}

// The column is carried along the text, so that a long text costs time in proportion to its
// length; a text longer than any memory could hold is refused as soon as it is.
bool TLeitor::Texto() {
    size_t i = FPos + 1;
    int coluna = FColuna + 1;
    size_t bytes = 0;
    while (true) {
        if (i >= FLinha.size()) return Falha(FColuna, "Texto sem aspas de fechamento.");
        // An escaped quote does not end the text, since the character reader consumes it together
        // with its backslash.
        if (FLinha[i] == '"') break;
        // Tested after the closing quote and before the next character, so a text of exactly the
        // maximum length is accepted.
        if (bytes == MaximoBytesTexto)
            return Falha(FColuna, "Texto longo demais: passa de " +
                                      std::to_string(MaximoBytesTexto) + " bytes.");
        const size_t antes = i;
        int codigo = 0;
        if (!UmCaractere(i, coluna, codigo)) return false;
        coluna += Caracteres(antes, i);
        ++bytes;
    }
    // The token keeps its quotes and escapes as written; BytesTexto decodes them later.
    Novo(TipoToken::Texto, i + 1);
    // At this point coluna is the column of the closing quote. The characters are already counted,
    // so Avanca is not used, as it would count them again.
    FColuna = coluna + 1;
    FPos = i + 1;
    return true;
}

// Recursive descent: soma := produto {(+|-) produto}; produto := unario {(*|/) unario};
// unario := (+|-) unario | primario; primario := número | nome | . | ( soma ).
class TAvaliador {
  public:
    TAvaliador(const Token* inicio, const Token* fim, int64_t ponto, const ResolveNomes& nomes,
               int colunaFim)
        : FP(inicio), FFim(fim), FPonto(ponto), FNomes(nomes), FColunaFim(colunaFim) {}

    // An error outranks an unknown name, and an unknown name outranks a value. When the state is
    // Indefinido, Mensagem holds the first unknown name and Coluna its place; an error found later
    // replaces both.
    ValorExpressao Avalia() {
        const int64_t v = Soma();
        // Tokens left over after a complete expression are an error: "2 3" is reported at the 3.
        if (!FErro && FP != FFim)
            Falha(FP->Coluna, "Esperado um operador (+ - * /) ou o fim da expressão, e não '" +
                                  std::string(FP->Texto) + "'.");
        if (FErro) {
            FResultado.Estado = ValorExpressao::Erro;
        } else if (FIndefinido) {
            FResultado.Estado = ValorExpressao::Indefinido;
        } else {
            FResultado.Estado = ValorExpressao::Valor;
            FResultado.Numero = v;
        }
        return FResultado;
    }

  private:
    bool Eh(char sinal) const {
        return FP != FFim && FP->Tipo == TipoToken::Sinal && FP->Sinal == sinal;
    }
    int ColunaAtual() const { return FP != FFim ? FP->Coluna : FColunaFim; }
    void Falha(int coluna, std::string mensagem) {
        // The first error is kept, because those that follow are usually its consequences.
        if (FErro) return;
        FErro = true;
        FResultado.Coluna = coluna;
        FResultado.Mensagem = std::move(mensagem);
    }
    // Gives 0 after a failure, so the callers still unwinding work with a small number. Quotients
    // do not pass through here, since dividing by a nonzero integer cannot increase the magnitude.
    int64_t Confere(int64_t v, int coluna) {
        if (v >= LimiteConta || v <= -LimiteConta) {
            Falha(coluna, "Valor grande demais na expressão.");
            return 0;
        }
        return v;
    }

    int64_t Soma() {
        int64_t v = Produto();
        // The loop makes the operators group from the left: 10 - 3 - 2 is 7, then 5. FErro is
        // tested before Eh because FP no longer marks a useful token after an error.
        while (!FErro && (Eh('+') || Eh('-'))) {
            const Token& op = *FP++;
            const int64_t w = Produto();
            v = Confere(op.Sinal == '+' ? v + w : v - w, op.Coluna);
        }
        return v;
    }
    int64_t Produto() {
        int64_t v = Unario();
        while (!FErro && (Eh('*') || Eh('/'))) {
            const Token& op = *FP++;
            const bool indefinidoAntes = FIndefinido;
            const int64_t w = Unario();
            if (op.Sinal == '*') {
                int64_t produto = 0;
                // A product that does not fit in int64_t is replaced by the limit itself, which
                // Confere rejects, so both kinds of excess give the same message.
                v = __builtin_mul_overflow(v, w, &produto) ? Confere(LimiteConta, op.Coluna)
                                                            : Confere(produto, op.Coluna);
            } else if (w == 0) {
                // An unknown name counts as 0, so a zero divisor proves nothing once one has been
                // met: 5 / X with X unknown ends as Indefinido, while 5 / 0 is an error.
                if (!FIndefinido && !indefinidoAntes) Falha(op.Coluna, "Divisão por zero.");
                v = 0;
            } else {
                // Integer division drops the fraction toward zero: -7 / 2 is -3.
                v = v / w;
            }
        }
        return v;
    }
    // Each unary sign and each parenthesis goes one level deeper; past the limit the
    // expression is an error at the token that went too deep.
    bool Desce(const Token& t) {
        // The limit bounds the recursion, and with it the call stack. Signs and parentheses share
        // the counter: "-(-5)" reaches level 3. A caller that gets true must lower the counter
        // again when its level ends.
        if (++FProfundidade <= MaximoAninhamento) return true;
        Falha(t.Coluna, "Expressão aninhada demais: mais de " + std::to_string(MaximoAninhamento) +
                            " níveis de parênteses e sinais.");
        return false;
    }
    int64_t Unario() {
        if (Eh('-') || Eh('+')) {
            const Token& op = *FP++;
            if (!Desce(op)) return 0;
            // Calls itself, not Produto, so a sign binds tighter than '*' and signs may follow one
            // another, as in "--5".
            const int64_t v = Unario();
            --FProfundidade;
            return op.Sinal == '-' ? -v : v;
        }
        return Primario();
    }
    int64_t Primario() {
        if (FErro) return 0;
        if (FP == FFim) {
            Falha(FColunaFim, "Esperado um valor: um número, um caractere, um rótulo, '.' ou '('.");
            return 0;
        }
        const Token& t = *FP;
        switch (t.Tipo) {
        case TipoToken::Numero: ++FP; return t.Valor;
        case TipoToken::Ponto:
            ++FP;
            // Tells the caller that the expression used '.' or a name, and was not made of plain
            // numbers alone.
            FResultado.UsaEndereco = true;
            return FPonto;
        case TipoToken::Nome: {
            ++FP;
            FResultado.UsaEndereco = true;
            // Tested before the lookup, so R0 to R7, SP and PC are refused even if the resolver
            // has a value for them.
            if (NumeroRegistrador(t.Texto) >= 0) {
                Falha(t.Coluna, "Um registrador não pode estar numa expressão (" +
                                    std::string(t.Texto) + ").");
                return 0;
            }
            const auto v = FNomes.ValorDe(ChaveNome(t.Texto));
            if (v) return *v;
            // Evaluation goes on with 0 after an unknown name, so that errors further along are
            // still found.
            if (!FIndefinido) {
                FIndefinido = true;
                FResultado.Coluna = t.Coluna;
                FResultado.Mensagem = std::string(t.Texto);
            }
            return 0;
        }
        case TipoToken::Sinal:
            if (t.Sinal == '(') {
                ++FP;
                if (!Desce(t)) return 0;
                const int64_t v = Soma();
                --FProfundidade;
                if (!FErro && !Eh(')')) {
                    // Reports where the ')' was expected, which is the end column when the tokens
                    // have run out.
                    Falha(ColunaAtual(), "Esperado ')' para fechar o '(' da coluna " +
                                             std::to_string(t.Coluna) + ".");
                    return 0;
                }
                ++FP;
                return v;
            }
            break;
        default: break;
        }
        Falha(t.Coluna,
              "Esperado um valor: um número, um caractere, um rótulo, '.' ou '(', e não '" +
                  std::string(t.Texto) + "'.");
        return 0;
    }

    const Token* FP;
    const Token* FFim;
    int64_t FPonto;
    const ResolveNomes& FNomes;
    // The column to report when the expression ends too early and there is no token to point at.
    int FColunaFim;
    int FProfundidade = 0;
    bool FErro = false;
    bool FIndefinido = false;
    ValorExpressao FResultado;
};

} // namespace

bool Tokeniza(std::string_view linha, std::vector<Token>& tokens, ErroFonteLinha& erro) {
    tokens.clear();
    if (linha.size() > 4096) {
        // A long line's tokens are counted first: the list then takes exactly their room,
        // instead of up to twice that while it grows.
        TLeitor contador(linha, nullptr, erro);
        // The counting pass meets the same faults as the real one, so a bad long line fails here
        // with the list still empty.
        if (!contador.Le()) return false;
        if (tokens.capacity() < contador.Contados()) {
            // Assigning an empty vector frees the old storage before the reserve; otherwise both
            // blocks would be held at once.
            tokens = std::vector<Token>();
            tokens.reserve(contador.Contados());
        }
    }
    return TLeitor(linha, &tokens, erro).Le();
}

std::string BytesTexto(const Token& texto) {
    std::string bytes;
    const std::string_view s = texto.Texto;
    // Starts after the opening quote and stops before the closing one. The text "A\n" gives two
    // bytes, 65 and 10; a \0 gives a zero byte inside the string, so its size must be used, not a
    // terminator.
    for (size_t i = 1; i + 1 < s.size();) {
        int codigo = 0;
        size_t fim = 0;
        if (LeCaractere(s, i, codigo, fim) != FalhaCaractere::Nenhuma) break;
        bytes.push_back(static_cast<char>(codigo));
    }
    return bytes;
}

std::string ChaveNome(std::string_view nome) {
    std::string s(nome);
    // Changes ASCII letters alone, whatever the locale; the bytes of a multi-byte character pass
    // through as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int NumeroRegistrador(std::string_view nome) {
    if (nome.size() != 2) return -1;
    // Clearing bit 0x20 makes ASCII letters upper case. It would damage a digit ('3' is 0x33 and
    // would become 0x13), so the digit is tested on the original character.
    const char a = static_cast<char>(nome[0] & ~0x20), b = static_cast<char>(nome[1] & ~0x20);
    if (a == 'R' && nome[1] >= '0' && nome[1] <= '7') return nome[1] - '0';
    if (a == 'S' && b == 'P') return 6;
    if (a == 'P' && b == 'C') return 7;
    return -1;
}

// An empty range is an error at colunaFim, so a caller with an optional expression must test for
// that first.
ValorExpressao AvaliaExpressao(const Token* inicio, const Token* fim, int64_t ponto,
                               const ResolveNomes& nomes, int colunaFim) {
    return TAvaliador(inicio, fim, ponto, nomes, colunaFim).Avalia();
}

} // namespace kwarp16
