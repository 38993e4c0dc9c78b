#include "codetools/DesmontadorFonte.h"

#include "codetools/CodificadorFonte.h"
#include "codetools/Desmontador.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace kwarp16 {

namespace {

constexpr int32_t ZerosOmitidos = 8; // a run of zero bytes at least this long is left out

std::string Hexa4(int32_t v) {
    static constexpr char Digitos[] = "0123456789ABCDEF";
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = Digitos[v & 15];
    return s;
}

std::string Rotulo(int32_t endereco) {
    return "L" + Hexa4(endereco);
}

// One line of the result: an instruction, or one byte of data.
struct Item {
    int32_t Endereco = 0;
    int32_t Tamanho = 1;
    bool Instrucao = false;
    bool Org = false;    // comes after left-out bytes
    std::string Antes;   // the text up to the target
    int32_t Alvo = -1;   // a branch, SOB or absolute JMP/JSR target
    bool Desvio = false; // a branch or SOB: "A" and the address when it has no label
    std::string Depois;  // the text after the target
};

class TDesmontadorFonte {
  public:
    TDesmontadorFonte(const uint8_t* memoria, bool compatibilidade)
        : FMemoria(memoria), FCompat(compatibilidade), FCodificador(compatibilidade) {}

    std::string Desmonta(int32_t inicio, int32_t fim);

  private:
    // The instruction at a as a line, when its bytes lie within fim and assemble back to
    // themselves.
    bool Instrucao(int32_t a, int32_t fim, Item& item);

    const uint8_t* FMemoria;
    bool FCompat;
    TCodificadorInstrucao FCodificador;
    std::vector<uint8_t> FBytes;
    std::string FMensagem;
};

bool TDesmontadorFonte::Instrucao(int32_t a, int32_t fim, Item& item) {
    uint8_t b[6] = {};
    const int32_t disponiveis = std::min<int32_t>(6, fim - a + 1);
    std::memcpy(b, FMemoria + a, static_cast<size_t>(disponiveis));
    int32_t tamanho = 0;
    const std::string texto = kwarp16::Desmonta(b, true, FCompat, tamanho);
    if (tamanho > disponiveis) return false;

    const size_t espaco = texto.find(' ');
    const std::string nome = texto.substr(0, espaco);
    const MnemonicoFonte* mn = ProcuraMnemonicoFonte(nome);
    if (!mn) return false;
    const std::string resto = espaco == std::string::npos ? "" : texto.substr(espaco + 1);

    // What the encoder checks, and the line written, which differs from it only where a
    // target address stands.
    std::string conferido;
    item = Item{};
    item.Endereco = a;
    item.Tamanho = tamanho;
    item.Instrucao = true;
    const int deslocamento = static_cast<int8_t>(b[1]);
    if (mn->Tipo == SintaxeFonte::Desvio) {
        conferido = nome + " " + std::to_string(deslocamento);
        item.Antes = nome + " ";
        item.Alvo = (a + 2 + deslocamento) & 0xFFFF;
        item.Desvio = true;
    } else if (mn->Tipo == SintaxeFonte::Sob) {
        const std::string registrador = resto.substr(0, resto.find(','));
        conferido = nome + " " + registrador + ", " + std::to_string(deslocamento);
        item.Antes = nome + " " + registrador + ", ";
        item.Alvo = (a + 2 - deslocamento) & 0xFFFF;
        item.Desvio = true;
    } else {
        // Operands in order; the words the instruction owns follow its two opcode bytes in the
        // same order. The disassembler shows immediate and absolute operands by their
        // register forms, so their words are put back here.
        const bool salto = nome == "JMP" || nome == "JSR";
        int32_t palavra = 2;
        std::string linha = nome;
        size_t p = 0;
        bool primeiro = true;
        while (p < resto.size()) {
            size_t q = resto.find(", ", p);
            if (q == std::string::npos) q = resto.size();
            std::string operando = resto.substr(p, q - p);
            const auto valor = [&] {
                return static_cast<int32_t>((b[palavra] << 8) | b[palavra + 1]);
            };
            std::string fixo = operando; // what both texts share
            bool alvo = false;
            int32_t w = 0;
            if (operando == "(R7)+") {
                fixo = "#" + std::to_string(valor());
                palavra += 2;
            } else if (operando == "((R7)+)") {
                w = valor();
                fixo = std::to_string(w);
                alvo = salto;
                palavra += 2;
            } else if (std::isdigit(static_cast<unsigned char>(operando[0])) ||
                       (operando.size() > 1 && operando[0] == '(' &&
                        std::isdigit(static_cast<unsigned char>(operando[1])))) {
                palavra += 2; // X(Rn) and (X(Rn)): the number is in the text already
            }
            conferido += (primeiro ? " " : ", ") + fixo;
            if (alvo) {
                item.Antes = linha + (primeiro ? " " : ", ");
                item.Alvo = w;
                linha.clear();
            } else {
                linha += (primeiro ? " " : ", ") + fixo;
            }
            primeiro = false;
            p = q + 2;
        }
        conferido = nome + conferido;
        if (item.Alvo >= 0)
            item.Depois = linha;
        else
            item.Antes = linha;
    }
    if (!FCodificador.Codifica(conferido, FBytes, FMensagem)) return false;
    return static_cast<int32_t>(FBytes.size()) == tamanho &&
           std::equal(FBytes.begin(), FBytes.end(), FMemoria + a);
}

std::string TDesmontadorFonte::Desmonta(int32_t inicio, int32_t fim) {
    std::vector<Item> itens;
    bool org = inicio != 0;
    for (int32_t a = inicio; a <= fim;) {
        int32_t zeros = 0;
        while (a + zeros <= fim && FMemoria[a + zeros] == 0)
            ++zeros;
        if (zeros >= ZerosOmitidos) {
            a += zeros;
            org = true;
            continue;
        }
        Item item;
        if (!Instrucao(a, fim, item)) {
            item = Item{};
            item.Endereco = a;
        }
        item.Org = org;
        org = false;
        a += item.Tamanho;
        itens.push_back(std::move(item));
    }

    // Only targets where a line starts can be labels.
    std::vector<bool> inicioLinha(65536, false), rotulo(65536, false);
    for (const Item& i : itens)
        inicioLinha[static_cast<size_t>(i.Endereco)] = true;
    for (const Item& i : itens)
        if (i.Alvo >= 0 && inicioLinha[static_cast<size_t>(i.Alvo)])
            rotulo[static_cast<size_t>(i.Alvo)] = true;

    std::string s;
    for (size_t k = 0; k < itens.size(); ++k) {
        const Item& i = itens[k];
        if (i.Org) s += "        .org $" + Hexa4(i.Endereco) + "\n";
        const bool comRotulo = rotulo[static_cast<size_t>(i.Endereco)];
        s += comRotulo ? Rotulo(i.Endereco) + ":  " : std::string(8, ' ');
        if (i.Instrucao) {
            s += i.Antes;
            if (i.Alvo >= 0)
                s += rotulo[static_cast<size_t>(i.Alvo)]
                         ? Rotulo(i.Alvo)
                         : (i.Desvio ? "A" : "") + std::to_string(i.Alvo);
            s += i.Depois;
        } else {
            // Data bytes, up to eight a line, each line starting where a label or an .org does.
            s += ".byte " + std::to_string(FMemoria[i.Endereco]);
            int n = 1;
            while (k + 1 < itens.size() && n < 8) {
                const Item& j = itens[k + 1];
                if (j.Instrucao || j.Org || rotulo[static_cast<size_t>(j.Endereco)]) break;
                s += ", " + std::to_string(FMemoria[j.Endereco]);
                ++n;
                ++k;
            }
        }
        s += "\n";
    }
    return s;
}

} // namespace

std::string DesmontaFonte(const uint8_t* memoria, int32_t inicio, int32_t fim,
                          bool compatibilidade) {
    return TDesmontadorFonte(memoria, compatibilidade).Desmonta(inicio, fim);
}

} // namespace kwarp16
