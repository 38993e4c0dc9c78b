// The texts made from an assembled source: error lines, the listing, the symbol table.
#include "codetools/MontadorFonte.h"

#include <cstdio>

namespace kwarp16 {

namespace {

// Takes the low hexadecimal digits of v from the right, padded with zeros: Hexa(10, 4) gives
// "000A". Higher digits are dropped, so Hexa(0x1F2, 2) gives "F2".
std::string Hexa(int32_t v, int digitos) {
    static constexpr char Digitos[] = "0123456789ABCDEF";
    std::string s(static_cast<size_t>(digitos), '0');
    for (int i = digitos - 1; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = Digitos[v & 15];
    return s;
}

// Pads on the right with blanks to largura. A longer text is kept whole and pushes what follows to
// the right.
std::string Coluna(std::string s, size_t largura) {
    if (s.size() < largura) s.append(largura - s.size(), ' ');
    return s;
}

// The value of a symbol as the listing and the table show it: 16-bit hexadecimal, or the
// plain number for a value beyond 16 bits.
std::string HexaSimbolo(int32_t v) {
    return v >= 0 && v <= 65535 ? "$" + Hexa(v, 4) : std::to_string(v);
}

} // namespace

// Gives "arquivo:linha:coluna: erro: mensagem", for example "prog.asm:12:5: erro: ...".
std::string FormataErroFonte(std::string_view arquivo, const ErroFonte& erro) {
    return std::string(arquivo) + ":" + std::to_string(erro.Linha) + ":" +
           std::to_string(erro.Coluna) + ": erro: " + erro.Mensagem;
}

// Same layout as an error, with "aviso" in its place.
std::string FormataAvisoFonte(std::string_view arquivo, const ErroFonte& aviso) {
    return std::string(arquivo) + ":" + std::to_string(aviso.Linha) + ":" +
           std::to_string(aviso.Coluna) + ": aviso: " + aviso.Mensagem;
}

// Each line: its number, the statement's address and up to six of its bytes (with "+N" for
// the rest), then the line as written.
std::string ListagemFonte(std::string_view fonte, const MontagemFonte& montagem) {
    constexpr size_t MaximoBytes = 6;
    std::string s = "Linha Ender. Bytes                  Fonte\n";
    // Index of the next statement to show. It moves forward and never back, which relies on
    // Comandos being in the order of the source lines, as Passo2 writes them.
    size_t proximo = 0;
    size_t inicio = 0;
    int numero = 0;
    while (inicio < fonte.size()) {
        size_t fim = fonte.find('\n', inicio);
        if (fim == std::string_view::npos) fim = fonte.size();
        std::string_view linha = fonte.substr(inicio, fim - inicio);
        // Lines are split as the assembler splits them, so that the numbers counted here match the
        // Linha of the statements.
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        ++numero;
        std::string endereco, bytes;
        // Skips statements of lines already passed. A line without a statement leaves the address
        // and the bytes blank.
        while (proximo < montagem.Comandos.size() && montagem.Comandos[proximo].Linha < numero)
            ++proximo;
        if (proximo < montagem.Comandos.size() && montagem.Comandos[proximo].Linha == numero) {
            const ComandoMontado& c = montagem.Comandos[proximo];
            endereco = Hexa(c.Endereco & 0xFFFF, 4);
            // The bytes come from the finished image, so values that waited for a later label
            // appear with their final contents.
            for (int32_t i = 0; i < c.Tamanho && i < static_cast<int32_t>(MaximoBytes); ++i) {
                if (i > 0) bytes += ' ';
                bytes += Hexa(montagem.Imagem[static_cast<size_t>(c.Endereco + i)], 2);
            }
            // A statement of 10 bytes shows six of them and then "+4".
            if (c.Tamanho > static_cast<int32_t>(MaximoBytes))
                bytes += " +" + std::to_string(c.Tamanho - static_cast<int32_t>(MaximoBytes));
        }
        char num[16];
        std::snprintf(num, sizeof num, "%5d", numero);
        std::string l =
            std::string(num) + " " + Coluna(endereco, 6) + " " + Coluna(bytes, 22) + " ";
        l.append(linha);
        // Removes the padding after short lines, and with it the blanks that ended the source
        // line.
        while (!l.empty() && l.back() == ' ')
            l.pop_back();
        s += l + "\n";
        inicio = fim + 1;
    }
    s += "\nSímbolos (" + std::to_string(montagem.Simbolos.size()) + ")\n";
    for (const SimboloFonte& simbolo : montagem.Simbolos) {
        s += "  " + Coluna(simbolo.Nome, 24) + " " + Coluna(HexaSimbolo(simbolo.Valor), 6) + " " +
             Coluna(std::to_string(simbolo.Valor), 6) + " linha " + std::to_string(simbolo.Linha) +
             (simbolo.Rotulo ? "" : " (.equ)") + "\n";
    }
    return s;
}

std::string TabelaSimbolosFonte(const MontagemFonte& montagem) {
    std::string s;
    // Each line has the form NAME = value with the decimal value as a comment, such as "INICIO =
    // $0100 ; 256", which the assembler itself can read as a constant.
    for (const SimboloFonte& simbolo : montagem.Simbolos)
        s += simbolo.Nome + " = " + HexaSimbolo(simbolo.Valor) + " ; " +
             std::to_string(simbolo.Valor) + "\n";
    return s;
}

} // namespace kwarp16
