// The pieces of a source line (names, numbers, characters, texts, signs) and the
// expressions built from them: + - * /, parentheses, names and "." for the current address.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kwarp16 {

enum class TipoToken : uint8_t {
    Nome,     // a letter or "_", then letters, digits and "_"
    Numero,   // 12, $1F, 0x1F, 'A' (a character is its Windows-1252 code)
    Texto,    // "..." with the escapes \n \r \t \0 \\ \"
    Diretiva, // ".org", ".byte" ...: a "." with a name right after it
    Ponto,    // "." alone: the current address
    Sinal,    // + - * / ( ) # , : =
};

// 32 bytes: a long line holds one per character or two, so a token carries nothing more. A
// text's bytes are decoded again from Texto when they are needed (BytesTexto).
struct Token {
    std::string_view Texto; // as written in the line
    int64_t Valor = 0;      // for Numero
    int32_t Coluna = 0;     // 1-based, counted in characters
    TipoToken Tipo = TipoToken::Sinal;
    char Sinal = 0; // the sign, for Sinal
};

// The longest text literal, in bytes: a longer one is refused as soon as it passes this.
inline constexpr size_t MaximoBytesTexto = 65536;

// The deepest nesting of parentheses and unary signs an expression may have.
inline constexpr int MaximoAninhamento = 256;

struct ErroFonteLinha {
    int Coluna = 0;
    std::string Mensagem;
};

// Splits one line (without its end) into tokens up to the comment, which runs from ";" to
// the end. Nothing when the line holds something that is no token; erro then says what.
// Time and memory are linear in the line's length.
bool Tokeniza(std::string_view linha, std::vector<Token>& tokens, ErroFonteLinha& erro);

// The Windows-1252 bytes of a Texto token that Tokeniza accepted.
std::string BytesTexto(const Token& texto);

// The upper-case form of a name, the key under which names are compared.
std::string ChaveNome(std::string_view nome);

// R0..R7, SP and PC: the register's number, or -1.
int NumeroRegistrador(std::string_view nome);

// What an expression gave. Exactly one of: a value; a name not (yet) defined; an error.
struct ValorExpressao {
    enum TEstado { Valor, Indefinido, Erro } Estado = Erro;
    int64_t Numero = 0;
    bool UsaEndereco = false; // a name or "." took part: the value is an address
    int Coluna = 0;           // of the error, or of the undefined name
    std::string Mensagem;     // the error; for Indefinido the name as written
};

// How names get their values: nothing while a name is not defined.
class ResolveNomes {
  public:
    virtual ~ResolveNomes() = default;
    virtual std::optional<int64_t> ValorDe(const std::string& chave) const = 0;
};

// Evaluates the tokens [inicio, fim), which must form one expression. ponto is the value of
// "."; colunaFim is where an expression that ends too soon is reported.
ValorExpressao AvaliaExpressao(const Token* inicio, const Token* fim, int64_t ponto,
                               const ResolveNomes& nomes, int colunaFim);

} // namespace kwarp16
