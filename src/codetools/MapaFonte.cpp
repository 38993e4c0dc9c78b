/*
 * Answers which line wrote an address and what an address is called, from the statements and
 * symbols of an assembly or from a symbol table alone. The constructor spreads the statements over
 * per-address tables and sorts the names by address, so that the lookups can use binary search. A
 * table alone leaves the per-address tables empty, and that emptiness is what makes Nome limit
 * label+N by distance.
 */
#include "codetools/MapaFonte.h"

#include <algorithm>

namespace kwarp16 {

namespace {

// Takes auto because the Entrada it compares is private to MapaFonte and cannot be named here.
bool PorEndereco(const auto& a, const auto& b) { return a.Endereco < b.Endereco; }

} // namespace

// Compares memory with the assembled image over the line's bytes. A line that made no bytes counts
// as intact.
bool LinhaIntacta(const MontagemFonte& m, int linha, const uint8_t* memoria) {
    for (const ComandoMontado& c : m.Comandos)
        if (c.Linha == linha)
            for (int32_t a = c.Endereco; a < c.Endereco + c.Tamanho && a < 65536; ++a)
                if (memoria[a] != m.Imagem[static_cast<size_t>(a)]) return false;
    return true;
}

// Line numbers start at 1, so 0 in FLinhas marks an address that no statement wrote.
MapaFonte::MapaFonte(const MontagemFonte& m)
    : FLinhas(65536, 0), FInicios(65536, false), FDeInstrucao(65536, false) {
    for (const ComandoMontado& c : m.Comandos) {
        for (int32_t a = c.Endereco; a < c.Endereco + c.Tamanho && a < 65536; ++a) {
            FLinhas[static_cast<size_t>(a)] = c.Linha;
            FDeInstrucao[static_cast<size_t>(a)] = c.Instrucao;
        }
        if (c.Instrucao && c.Tamanho > 0) FInicios[static_cast<size_t>(c.Endereco)] = true;
    }
    // The symbols arrive sorted by name. Sorting by line first and then stably by address leaves
    // names of equal address in the order they were defined.
    std::vector<SimboloFonte> simbolos = m.Simbolos;
    std::stable_sort(simbolos.begin(), simbolos.end(),
                     [](const SimboloFonte& a, const SimboloFonte& b) { return a.Linha < b.Linha; });
    for (const SimboloFonte& s : simbolos)
        (s.Rotulo ? FRotulos : FConstantes).push_back({static_cast<uint16_t>(s.Valor), s.Nome});
    std::stable_sort(FRotulos.begin(), FRotulos.end(), PorEndereco<Entrada, Entrada>);
    std::stable_sort(FConstantes.begin(), FConstantes.end(), PorEndereco<Entrada, Entrada>);
}

// Names that share an address keep the order of the table, since there the stable sort has nothing
// else to go by.
MapaFonte MapaFonte::DeTabela(const std::vector<SimboloFonte>& simbolos) {
    MapaFonte r;
    for (const SimboloFonte& s : simbolos) r.FRotulos.push_back({static_cast<uint16_t>(s.Valor), s.Nome});
    std::stable_sort(r.FRotulos.begin(), r.FRotulos.end(), PorEndereco<Entrada, Entrada>);
    return r;
}

std::string MapaFonte::Nome(uint16_t endereco) const {
    // The last label at or below the address (the first defined, among several there).
    auto depois = std::upper_bound(FRotulos.begin(), FRotulos.end(), endereco,
                                   [](uint16_t a, const Entrada& e) { return a < e.Endereco; });
    if (depois == FRotulos.begin()) return {};
    auto r = std::prev(depois);
    // Several labels may share the address found. With A and B both at 100, in that order, address
    // 104 gives "A+4" and not "B+4".
    r = std::lower_bound(FRotulos.begin(), depois, r->Endereco,
                         [](const Entrada& e, uint16_t a) { return e.Endereco < a; });
    const int deslocamento = endereco - r->Endereco;
    if (deslocamento == 0) return r->Nome;
    if (FLinhas.empty()) {
        if (deslocamento > MaximoDeslocamento) return {};
    } else {
        // Every byte from the label to the address written by the source: the label's
        // statement and what follows it, not the empty memory after the program.
        for (int a = r->Endereco; a <= endereco; ++a)
            if (FLinhas[static_cast<size_t>(a)] == 0) return {};
    }
    return r->Nome + "+" + std::to_string(deslocamento);
}

std::string MapaFonte::NomeOperando(uint16_t endereco) const {
    const auto exato = [&](const std::vector<Entrada>& v) -> const Entrada* {
        const auto i = std::lower_bound(v.begin(), v.end(), endereco,
                                        [](const Entrada& e, uint16_t a) { return e.Endereco < a; });
        return i != v.end() && i->Endereco == endereco ? &*i : nullptr;
    };
    // An exact label wins over an exact constant, and both win over label+N.
    if (const Entrada* e = exato(FRotulos)) return e->Nome;
    if (const Entrada* e = exato(FConstantes)) return e->Nome;
    return Nome(endereco);
}

} // namespace kwarp16
