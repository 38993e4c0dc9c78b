#include "codetools/DesmontadorFonte.h"

#include "codetools/Desmontador.h"
#include "codetools/MapaFonte.h"
#include "machine/InstrucaoDecodificada.h"

#include <algorithm>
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
    TDesmontadorFonte(const uint8_t* memoria, bool compatibilidade, const MapaFonte* nomes)
        : FMemoria(memoria), FCompat(compatibilidade), FNomes(nomes) {}

    std::string Desmonta(int32_t inicio, int32_t fim);

  private:
    // The instruction at a as a line, when its bytes lie within fim and the line assembles
    // back to them.
    bool Instrucao(int32_t a, int32_t fim, Item& item);

    // The label of an address where a line starts: the source's own, else L<address>.
    std::string Rotulo(int32_t endereco) const;

    const uint8_t* FMemoria;
    bool FCompat;
    const MapaFonte* FNomes;
};

std::string TDesmontadorFonte::Rotulo(int32_t endereco) const {
    if (FNomes) {
        const std::string nome = FNomes->Nome(static_cast<uint16_t>(endereco));
        if (!nome.empty() && nome.find('+') == std::string::npos) return nome;
    }
    return kwarp16::Rotulo(endereco);
}

// An operand as a source writes it: the immediate and absolute forms by their values.
std::string TextoOperando(const OperandoInstrucao& o) {
    if (o.Registrador == 7 && o.Palavra && (o.Modo == 1 || o.Modo == 5))
        return (o.Modo == 1 ? "#" : "") + std::to_string(*o.Palavra);
    return FormataOperando(o, true);
}

bool TDesmontadorFonte::Instrucao(int32_t a, int32_t fim, Item& item) {
    uint8_t b[6] = {};
    const int32_t disponiveis = std::min<int32_t>(6, fim - a + 1);
    std::memcpy(b, FMemoria + a, static_cast<size_t>(disponiveis));
    const InstrucaoDecodificada d = DecodificaInstrucao(b, FCompat);
    const int32_t tamanho = TamanhoInstrucao(d);
    if (d.Linha < 0 || tamanho > disponiveis) return false;
    // JMP and JSR cannot be written with a register for an address.
    if (OperandoEhEndereco(d.Operandos) && d.Destino.Modo == 0) return false;
    // A line stands for its row's opcode: bits that the machine ignores (those of RTI's
    // 79..7F, B2's top bits in JMP) cannot be written.
    InstrucaoDecodificada escrita = d;
    escrita.Fixo = PalavraOpcode(ConjuntoInstrucoes[static_cast<size_t>(d.Linha)].Byte0, 0);
    const BytesInstrucao bytes = CodificaInstrucao(escrita);
    if (bytes.Tamanho != tamanho || !std::equal(b, b + tamanho, bytes.Bytes.begin())) return false;

    const std::string nome(ConjuntoInstrucoes[static_cast<size_t>(d.Linha)].Mnemonico);
    const std::string registrador = "R" + std::to_string(d.Registrador);
    item = Item{};
    item.Endereco = a;
    item.Tamanho = tamanho;
    item.Instrucao = true;
    if (const auto alvo = AlvoDesvio(d, static_cast<uint16_t>(a))) {
        item.Antes = nome + " " + (d.Familia == Familia::Sob ? registrador + ", " : "");
        item.Alvo = *alvo;
        item.Desvio = true;
        return true;
    }
    // An absolute JMP or JSR target gets a label: the line is cut where it stands.
    const auto salto = AlvoSalto(d);
    constexpr char Marca = '\x01';
    const std::string operandos = FormataOperandos(d, true, [&](const OperandoInstrucao& o) {
        return salto && &o == &d.Destino ? std::string(1, Marca) : TextoOperando(o);
    });
    std::string linha = operandos.empty() ? nome : nome + " " + operandos;
    if (salto) {
        const size_t p = linha.find(Marca);
        item.Alvo = *salto;
        item.Depois = linha.substr(p + 1);
        linha.resize(p);
    }
    item.Antes = linha;
    return true;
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
    // The source's own labels stand wherever a line starts, targets or not.
    if (FNomes)
        for (const Item& i : itens) {
            const std::string nome = FNomes->Nome(static_cast<uint16_t>(i.Endereco));
            if (!nome.empty() && nome.find('+') == std::string::npos)
                rotulo[static_cast<size_t>(i.Endereco)] = true;
        }

    std::string s;
    for (size_t k = 0; k < itens.size(); ++k) {
        const Item& i = itens[k];
        if (i.Org) s += "        .org $" + Hexa4(i.Endereco) + "\n";
        const bool comRotulo = rotulo[static_cast<size_t>(i.Endereco)];
        if (comRotulo) {
            // The instruction in the eighth column, after a label however long.
            const std::string r = Rotulo(i.Endereco) + ":";
            s += r + std::string(r.size() < 8 ? 8 - r.size() : 1, ' ');
        } else {
            s += std::string(8, ' ');
        }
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
                          bool compatibilidade, const MapaFonte* nomes) {
    return TDesmontadorFonte(memoria, compatibilidade, nomes).Desmonta(inicio, fim);
}

} // namespace kwarp16
