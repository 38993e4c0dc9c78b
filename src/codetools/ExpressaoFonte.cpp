#include "codetools/ExpressaoFonte.h"

#include "codetools/Windows1252.h"

namespace kwarp16 {

namespace {

constexpr int64_t MaiorNumero = 0xFFFFFFFF;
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
bool ContinuacaoUtf8(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Walks a line byte by byte while counting columns in characters.
class TLeitor {
  public:
    TLeitor(std::string_view linha, std::vector<Token>& tokens, ErroFonteLinha& erro)
        : FLinha(linha), FTokens(tokens), FErro(erro) {}

    bool Le();

  private:
    char Em(size_t i) const { return i < FLinha.size() ? FLinha[i] : '\0'; }
    // The column of byte position i, counting from FPos/FColuna (i >= FPos).
    int ColunaDe(size_t i) const {
        int c = FColuna;
        for (size_t k = FPos; k < i; ++k)
            if (!ContinuacaoUtf8(FLinha[k])) ++c;
        return c;
    }
    void Avanca(size_t ate) {
        FColuna = ColunaDe(ate);
        FPos = ate;
    }
    bool Falha(int coluna, std::string mensagem) {
        FErro.Coluna = coluna;
        FErro.Mensagem = std::move(mensagem);
        return false;
    }
    Token& Novo(TipoToken tipo, size_t fim) {
        Token& t = FTokens.emplace_back();
        t.Tipo = tipo;
        t.Coluna = FColuna;
        t.Texto = FLinha.substr(FPos, fim - FPos);
        return t;
    }
    bool Numero();
    bool Caractere();
    bool Texto();
    // One character of a character literal or a text, escapes included; its code or -1.
    bool UmCaractere(size_t& i, int& codigo, char aspa);

    std::string_view FLinha;
    std::vector<Token>& FTokens;
    ErroFonteLinha& FErro;
    size_t FPos = 0;
    int FColuna = 1;
};

bool TLeitor::Le() {
    while (FPos < FLinha.size()) {
        const char c = FLinha[FPos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            Avanca(FPos + 1);
        } else if (c == ';') {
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
        if (valor > MaiorNumero) {
            grande = true;
            valor = MaiorNumero;
        }
    }
    size_t fim = i;
    while (ParteNome(Em(fim)))
        ++fim;
    const std::string palavra(FLinha.substr(FPos, fim - FPos));
    if (i == inicioDigitos || fim != i) return Falha(FColuna, "Número inválido (" + palavra + ").");
    if (grande) return Falha(FColuna, "Número grande demais (" + palavra + ").");
    Novo(TipoToken::Numero, fim).Valor = valor;
    Avanca(fim);
    return true;
}

bool TLeitor::UmCaractere(size_t& i, int& codigo, char aspa) {
    const int coluna = ColunaDe(i);
    if (FLinha[i] == '\\') {
        const char e = Em(i + 1);
        switch (e) {
        case 'n': codigo = '\n'; break;
        case 'r': codigo = '\r'; break;
        case 't': codigo = '\t'; break;
        case '0': codigo = 0; break;
        case '\\': codigo = '\\'; break;
        case '"': codigo = '"'; break;
        case '\'': codigo = '\''; break;
        default: {
            size_t fim = i + 2;
            while (fim < FLinha.size() && ContinuacaoUtf8(FLinha[fim]))
                ++fim;
            return Falha(coluna,
                         "Escape inválido (" +
                             std::string(FLinha.substr(i, std::min(fim, FLinha.size()) - i)) +
                             "); use \\n \\r \\t \\0 \\\\ \\\" ou \\'.");
        }
        }
        i += 2;
        return true;
    }
    (void)aspa;
    const size_t inicio = i;
    char32_t c;
    if (!ProximoCaractereUtf8(FLinha, i, c)) return Falha(coluna, "Texto UTF-8 inválido.");
    codigo = CodigoWindows1252(c);
    if (codigo < 0)
        return Falha(coluna, "Caractere sem código no Windows-1252 (" +
                                 std::string(FLinha.substr(inicio, i - inicio)) + ").");
    return true;
}

bool TLeitor::Caractere() {
    size_t i = FPos + 1;
    if (i >= FLinha.size() || FLinha[i] == '\'')
        return Falha(FColuna, "Caractere vazio: esperado um caractere entre aspas simples ('A').");
    int codigo = 0;
    if (!UmCaractere(i, codigo, '\'')) return false;
    if (Em(i) != '\'')
        return Falha(FColuna, "Caractere sem aspa de fechamento: esperado um só caractere entre "
                              "aspas simples ('A').");
    Novo(TipoToken::Numero, i + 1).Valor = codigo;
    Avanca(i + 1);
    return true;
}

bool TLeitor::Texto() {
    size_t i = FPos + 1;
    std::string bytes;
    while (true) {
        if (i >= FLinha.size()) return Falha(FColuna, "Texto sem aspas de fechamento.");
        if (FLinha[i] == '"') break;
        int codigo = 0;
        if (!UmCaractere(i, codigo, '"')) return false;
        bytes.push_back(static_cast<char>(codigo));
    }
    Novo(TipoToken::Texto, i + 1).Bytes = std::move(bytes);
    Avanca(i + 1);
    return true;
}

// Recursive descent: soma := produto {(+|-) produto}; produto := unario {(*|/) unario};
// unario := (+|-) unario | primario; primario := número | nome | . | ( soma ).
class TAvaliador {
  public:
    TAvaliador(const Token* inicio, const Token* fim, int64_t ponto, const ResolveNomes& nomes,
               int colunaFim)
        : FP(inicio), FFim(fim), FPonto(ponto), FNomes(nomes), FColunaFim(colunaFim) {}

    ValorExpressao Avalia() {
        const int64_t v = Soma();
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
        if (FErro) return;
        FErro = true;
        FResultado.Coluna = coluna;
        FResultado.Mensagem = std::move(mensagem);
    }
    int64_t Confere(int64_t v, int coluna) {
        if (v >= LimiteConta || v <= -LimiteConta) {
            Falha(coluna, "Valor grande demais na expressão.");
            return 0;
        }
        return v;
    }

    int64_t Soma() {
        int64_t v = Produto();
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
                v = __builtin_mul_overflow(v, w, &produto) ? Confere(LimiteConta, op.Coluna)
                                                            : Confere(produto, op.Coluna);
            } else if (w == 0) {
                if (!FIndefinido && !indefinidoAntes) Falha(op.Coluna, "Divisão por zero.");
                v = 0;
            } else {
                v = v / w;
            }
        }
        return v;
    }
    int64_t Unario() {
        if (Eh('-')) {
            ++FP;
            return -Unario();
        }
        if (Eh('+')) {
            ++FP;
            return Unario();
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
            FResultado.UsaEndereco = true;
            return FPonto;
        case TipoToken::Nome: {
            ++FP;
            FResultado.UsaEndereco = true;
            if (NumeroRegistrador(t.Texto) >= 0) {
                Falha(t.Coluna, "Um registrador não pode estar numa expressão (" +
                                    std::string(t.Texto) + ").");
                return 0;
            }
            const auto v = FNomes.ValorDe(ChaveNome(t.Texto));
            if (v) return *v;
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
                const int64_t v = Soma();
                if (!FErro && !Eh(')')) {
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
    int FColunaFim;
    bool FErro = false;
    bool FIndefinido = false;
    ValorExpressao FResultado;
};

} // namespace

bool Tokeniza(std::string_view linha, std::vector<Token>& tokens, ErroFonteLinha& erro) {
    tokens.clear();
    return TLeitor(linha, tokens, erro).Le();
}

std::string ChaveNome(std::string_view nome) {
    std::string s(nome);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int NumeroRegistrador(std::string_view nome) {
    if (nome.size() != 2) return -1;
    const char a = static_cast<char>(nome[0] & ~0x20), b = static_cast<char>(nome[1] & ~0x20);
    if (a == 'R' && nome[1] >= '0' && nome[1] <= '7') return nome[1] - '0';
    if (a == 'S' && b == 'P') return 6;
    if (a == 'P' && b == 'C') return 7;
    return -1;
}

ValorExpressao AvaliaExpressao(const Token* inicio, const Token* fim, int64_t ponto,
                               const ResolveNomes& nomes, int colunaFim) {
    return TAvaliador(inicio, fim, ponto, nomes, colunaFim).Avalia();
}

} // namespace kwarp16
