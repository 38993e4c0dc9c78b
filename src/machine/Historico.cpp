#include "machine/Historico.h"

#include "machine/Painel.h"
#include "machine/nucleo/Laco.h"

#include <algorithm>
#include <cstring>

namespace kwarp16 {

namespace {

// The counters of the interrupt statistics, which only the slow path and the user change.
template <class M>
auto Contadores(M& m) {
    return std::array{&m.ContTotalInstrucoes,     &m.ContInstrucoesTratamento,
                      &m.ContAtendimentos,        &m.ContRTI,
                      &m.ContPedidosTeclado,      &m.ContIPSTecladoLigado,
                      &m.ContIPSTecladoDesligado, &m.ContPedidosTimer,
                      &m.ContIPSTimerLigado,      &m.ContIPSTimerDesligado};
}

// The four flags are adjacent bytes of the Maquina, copied as one.
static_assert(offsetof(Maquina, FlagC) == offsetof(Maquina, FlagN) + 3);

} // namespace

uint64_t SeloMaquina(const Maquina& m) {
    uint64_t h = 0x9E3779B97F4A7C15u;
    auto mistura = [&h](uint64_t v) {
        h ^= v;
        h *= 0xFF51AFD7ED558CCDu;
        h ^= h >> 32;
    };
    for (size_t i = 0; i < m.Memoria.size(); i += 8) {
        uint64_t v;
        std::memcpy(&v, m.Memoria.data() + i, 8);
        mistura(v);
    }
    for (uint16_t r : m.Reg) mistura(r);
    mistura(static_cast<uint64_t>(m.FlagN << 3 | m.FlagZ << 2 | m.FlagV << 1 | m.FlagC));
    mistura(static_cast<uint64_t>(m.ContInstrucoes));
    mistura(static_cast<uint64_t>(m.ContAcessos));
    mistura(m.TratandoInterrupcao);
    return h;
}

// The pages.

Historico::Paginas::Paginas() {
    Limpa();
}

void Historico::Paginas::Limpa() {
    FBlocos.clear();
    FRefs.clear();
    FLivres.clear();
    // Page 0, the zeros, is never let go.
    FBlocos.emplace_back(new uint8_t[PorBloco * TamanhoPagina]());
    FRefs.push_back(1);
    for (uint32_t p = PorBloco - 1; p >= 1; --p) FLivres.push_back(p);
    FRefs.resize(PorBloco, 0);
}

uint32_t Historico::Paginas::Nova(const uint8_t* dados) {
    if (FLivres.empty()) {
        const auto primeira = static_cast<uint32_t>(FRefs.size());
        FBlocos.emplace_back(new uint8_t[PorBloco * TamanhoPagina]);
        FRefs.resize(FRefs.size() + PorBloco, 0);
        for (uint32_t p = primeira + PorBloco - 1; p >= primeira; --p) FLivres.push_back(p);
    }
    const uint32_t p = FLivres.back();
    FLivres.pop_back();
    FRefs[p] = 1;
    std::memcpy(FBlocos[p / PorBloco].get() + (p % PorBloco) * TamanhoPagina, dados, TamanhoPagina);
    return p;
}

void Historico::Paginas::Solta(uint32_t p) {
    if (--FRefs[p] == 0) FLivres.push_back(p);
}

// Settings and size.

Historico::Historico() : FLimite(LimiteMinimo) {}
Historico::~Historico() = default;

void Historico::DefineLimite(size_t bytes) {
    Limpa();
    FLimite = std::max(bytes, LimiteMinimo);
}

void Historico::DefineIntervalos(const Intervalos& i) {
    Limpa();
    FIntervalos = i;
    FIntervalos.Foto = std::max<int64_t>(i.Foto, 1);
    FIntervalos.EspacoMaximo = std::max(i.EspacoMaximo, FIntervalos.Foto);
    FIntervalos.Densidade = std::max<int64_t>(i.Densidade, 1);
}

void Historico::Limpa() {
    FFotos.clear();
    FEntradas.clear();
    FPrimeiraEntrada = 0;
    FPassos.clear();
    FPaginas.Limpa();
    FDescartou = false;
}

size_t Historico::Alcance() const {
    return FFotos.empty() ? 0 : static_cast<size_t>(FPresente - FFotos.front()->Instante);
}

size_t Historico::Bytes() const {
    return FPaginas.EmUso() * (TamanhoPagina + sizeof(uint32_t)) +
           FFotos.size() * (sizeof(Foto) + sizeof(std::unique_ptr<Foto>)) +
           FEntradas.size() * sizeof(Entrada) + FPassos.size() * sizeof(Passos);
}

// How many inputs may be logged after the newest snapshot before the next one is taken:
// enough that the log costs little beside the snapshots, few enough that a replay does not
// spend its time on them and that old ones can go with their snapshot.
size_t Historico::OrcamentoEntradas() const {
    return std::clamp<size_t>(FLimite / 32 / sizeof(Entrada), 16, 4096);
}

size_t Historico::EntradasDesdeAUltimaFoto() const {
    return static_cast<size_t>(FimDasEntradas() - FFotos.back()->Entrada);
}

// Recording.

void Historico::Observa(const Maquina& m, Observado& o) {
    std::memcpy(o.ES.data(), m.Memoria.data() + InicioESNormal, o.ES.size());
    const auto c = Contadores(m);
    for (size_t i = 0; i < c.size(); ++i) o.Contadores[i] = *c[i];
    o.BaseDecimal = m.BaseDecimal;
    o.Reg = m.Reg;
    std::memcpy(o.Flags.data(), &m.FlagN, 4);
    o.ContInstrucoes = m.ContInstrucoes;
    o.ContAcessos = m.ContAcessos;
    o.Tratando = m.TratandoInterrupcao;
    o.Compatibilidade = m.ModoCompatibilidade;
}

void Historico::Registra(const Observado& antes, const Observado& depois, int64_t instante) {
    for (uint32_t i = 0; i < antes.ES.size(); ++i)
        if (antes.ES[i] != depois.ES[i]) FEntradas.push_back({instante, depois.ES[i], i});
    for (uint32_t i = 0; i < antes.Contadores.size(); ++i)
        if (antes.Contadores[i] != depois.Contadores[i])
            FEntradas.push_back({instante, depois.Contadores[i] - antes.Contadores[i], CampoContadores + i});
    if (antes.BaseDecimal != depois.BaseDecimal)
        FEntradas.push_back({instante, depois.BaseDecimal, CampoBase});
}

void Historico::Inicia(const Maquina& m) {
    if (!FFotos.empty() &&
        (SeloMaquina(m) != FSelo || m.ModoCompatibilidade != FFim.Compatibilidade))
        Limpa();
    if (FFotos.empty()) {
        FPresente = m.ContInstrucoes;
        TiraFoto(m);
        return;
    }
    // Memory, registers, flags and counts are as the history left them: only the
    // statistics and the base can have changed since.
    Observado agora;
    Observa(m, agora);
    Registra(FFim, agora, m.ContInstrucoes);
}

void Historico::AnotaPassoUnico(int64_t instante) {
    if (!FPassos.empty() && FPassos.back().Ultimo == instante - 1)
        FPassos.back().Ultimo = instante;
    else
        FPassos.push_back({instante, instante});
}

void Historico::Termina(const Maquina& m, bool passoUnico) {
    if (FFotos.empty()) {
        Inicia(m);
    } else if (passoUnico) {
        AnotaPassoUnico(m.ContInstrucoes);
    }
    FPresente = m.ContInstrucoes;
    FSelo = SeloMaquina(m);
    Observa(m, FFim);
    // After a single step, always: stepping back through single steps restores them.
    if (passoUnico || FotoDevida(m)) TiraFoto(m);
}

// Whether the pump changed nothing the history looks at (most change nothing).
bool Historico::Igual(const Maquina& m, const Observado& o) {
    const auto c = Contadores(m);
    bool igual = std::memcmp(m.Memoria.data() + InicioESNormal, o.ES.data(), o.ES.size()) == 0 &&
                 m.Reg == o.Reg && std::memcmp(&m.FlagN, o.Flags.data(), 4) == 0 &&
                 m.ContInstrucoes == o.ContInstrucoes && m.ContAcessos == o.ContAcessos &&
                 m.TratandoInterrupcao == o.Tratando && m.BaseDecimal == o.BaseDecimal &&
                 m.ModoCompatibilidade == o.Compatibilidade;
    for (size_t i = 0; i < c.size(); ++i) igual &= *c[i] == o.Contadores[i];
    return igual;
}

void Historico::DepoisDaBomba(const Maquina& m) {
    if (FFotos.empty()) return; // cleared by the pump: FimDaBomba begins again
    if (Igual(m, FAntes)) return;
    Observado agora;
    Observa(m, agora);
    if (agora.Reg != FAntes.Reg || agora.Flags != FAntes.Flags ||
        agora.ContInstrucoes != FAntes.ContInstrucoes || agora.ContAcessos != FAntes.ContAcessos ||
        agora.Tratando != FAntes.Tratando || agora.Compatibilidade != FAntes.Compatibilidade) {
        Limpa();
        return;
    }
    Registra(FAntes, agora, m.ContInstrucoes);
}

bool Historico::FotoDevida(const Maquina& m) const {
    if (FFotos.empty()) return true;
    const size_t entradas = EntradasDesdeAUltimaFoto();
    return m.ContInstrucoes - FFotos.back()->Instante >= FIntervalos.Foto ||
           entradas > OrcamentoEntradas() || (entradas > 0 && Bytes() > FLimite);
}

void Historico::TiraFoto(const Maquina& m) {
    auto f = std::make_unique<Foto>();
    f->Instante = m.ContInstrucoes;
    f->Entrada = FimDasEntradas();
    f->Reg = m.Reg;
    std::memcpy(f->Flags.data(), &m.FlagN, 4);
    f->Tratando = m.TratandoInterrupcao;
    f->BaseDecimal = m.BaseDecimal;
    f->Ultima = m.Ultima;
    f->ContAcessos = m.ContAcessos;
    const auto c = Contadores(m);
    for (size_t i = 0; i < c.size(); ++i) f->Contadores[i] = *c[i];
    // Memory: the pages equal to the newest snapshot's are shared with it.
    const Foto* anterior = FFotos.empty() ? nullptr : FFotos.back().get();
    const uint8_t* zeros = FPaginas.Dados(0);
    for (int p = 0; p < NumeroPaginas; ++p) {
        const uint8_t* dados = m.Memoria.data() + p * TamanhoPagina;
        uint32_t pagina;
        if (anterior && std::memcmp(dados, FPaginas.Dados(anterior->Paginas[p]), TamanhoPagina) == 0) {
            pagina = anterior->Paginas[p];
            FPaginas.Usa(pagina);
        } else if (std::memcmp(dados, zeros, TamanhoPagina) == 0) {
            pagina = 0;
            FPaginas.Usa(0);
        } else {
            pagina = FPaginas.Nova(dados);
        }
        f->Paginas[static_cast<size_t>(p)] = pagina;
    }
    if (anterior && anterior->Instante == f->Instante) {
        // The same count: the new one holds everything logged until now.
        SoltaFoto(*anterior);
        FFotos.back() = std::move(f);
        if (FFotos.size() == 1) PodaEntradas();
    } else {
        FFotos.push_back(std::move(f));
    }
    Desbasta();
    Aperta();
}

void Historico::SoltaFoto(const Foto& f) {
    for (uint32_t p : f.Paginas) FPaginas.Solta(p);
}

// Snapshots are dropped as they age: one whose neighbours are closer together than its
// age divided by the density (at most the widest spacing) goes. Snapshots older than twice
// the age at which the widest spacing applies were thinned while they passed through it
// and are left alone.
void Historico::Desbasta() {
    const size_t n = FFotos.size();
    if (n < 3) return;
    const int64_t presente = FFotos.back()->Instante;
    const int64_t densidade = FIntervalos.Densidade, maximo = FIntervalos.EspacoMaximo;
    size_t mais_nova = n - 1; // the newer neighbour that stays
    std::vector<size_t> saem;
    for (size_t i = n - 2; i >= 1; --i) {
        const int64_t idade = presente - FFotos[i]->Instante;
        if (idade / 2 > densidade * maximo) break;
        const int64_t espaco = std::clamp<int64_t>(idade / densidade, 1, maximo);
        if (FFotos[mais_nova]->Instante - FFotos[i - 1]->Instante <= espaco)
            saem.push_back(i);
        else
            mais_nova = i;
    }
    for (size_t i : saem) { // from the newest, so that the indices below stay valid
        SoltaFoto(*FFotos[i]);
        FFotos.erase(FFotos.begin() + static_cast<ptrdiff_t>(i));
    }
}

// Within the limit: the oldest snapshots go, with the inputs logged before them. The
// newest stays, whatever it takes.
void Historico::Aperta() {
    while (FFotos.size() > 1 && Bytes() > FLimite) DescartaMaisAntiga();
}

void Historico::DescartaMaisAntiga() {
    SoltaFoto(*FFotos.front());
    FFotos.pop_front();
    FDescartou = true;
    PodaEntradas();
}

void Historico::PodaEntradas() {
    const Foto& primeira = *FFotos.front();
    while (FPrimeiraEntrada < primeira.Entrada && !FEntradas.empty()) {
        FEntradas.pop_front();
        ++FPrimeiraEntrada;
    }
    while (!FPassos.empty() && FPassos.front().Ultimo <= primeira.Instante) FPassos.pop_front();
}

// Everything after the instant goes.
void Historico::Trunca(int64_t instante) {
    while (FFotos.size() > 1 && FFotos.back()->Instante > instante) {
        SoltaFoto(*FFotos.back());
        FFotos.pop_back();
    }
    while (!FEntradas.empty() && FEntradas.back().Instante > instante) FEntradas.pop_back();
    while (!FPassos.empty() && FPassos.back().Primeiro > instante) FPassos.pop_back();
    if (!FPassos.empty() && FPassos.back().Ultimo > instante) FPassos.back().Ultimo = instante;
}

// Replaying.

// The inputs from number entrada on that the machine took at its count (or before): each
// set as logged. Answers the number of the first one left.
uint64_t Historico::AplicaEntradas(Maquina& m, uint64_t entrada) const {
    const auto contadores = Contadores(m);
    for (; entrada < FimDasEntradas(); ++entrada) {
        const Entrada& e = FEntradas[static_cast<size_t>(entrada - FPrimeiraEntrada)];
        if (e.Instante > m.ContInstrucoes) break;
        if (e.Campo < CampoContadores)
            m.Memoria[InicioESNormal + e.Campo] = static_cast<uint8_t>(e.Valor);
        else if (e.Campo < CampoBase)
            *contadores[e.Campo - CampoContadores] += e.Valor;
        else
            m.BaseDecimal = e.Valor != 0;
    }
    return entrada;
}

// The count of input number entrada, or none.
int64_t Historico::ProximaEntrada(uint64_t entrada) const {
    return entrada < FimDasEntradas()
               ? FEntradas[static_cast<size_t>(entrada - FPrimeiraEntrada)].Instante
               : INT64_MAX;
}

// The fast loop of a replay: it pumps at the counts of the logged inputs, delivers them
// there, and stops at Fim; it runs past the breakpoint, which did not stop the run that
// was recorded.
struct Historico::GanchoReproducao : nucleo::SemDepurador {
    GanchoReproducao(const Historico& h, uint64_t entrada, int64_t fim)
        : H(h), Entrada(entrada), Fim(fim) {}
    const Historico& H;
    uint64_t Entrada;
    int64_t Fim;

    static constexpr bool ParaNoBreakpoint = false;
    template <class Painel>
    KWARP16_INLINE bool Atualizar(const Painel&) const {
        return false;
    }
    uint64_t Distancia(int64_t agora) const {
        return static_cast<uint64_t>(std::min(H.ProximaEntrada(Entrada), Fim) - agora);
    }
    template <class Painel>
    uint64_t Bomba(Maquina& m, Painel&) {
        Entrada = H.AplicaEntradas(m, Entrada);
        if (m.ContInstrucoes >= Fim) {
            m.Rodando = false;
            return 1;
        }
        return Distancia(m.ContInstrucoes);
    }
};

void Historico::Reproduz(Maquina& m, size_t indice, int64_t alvo) const {
    const Foto& f = *FFotos[indice];
    for (int p = 0; p < NumeroPaginas; ++p)
        std::memcpy(m.Memoria.data() + p * TamanhoPagina, FPaginas.Dados(f.Paginas[static_cast<size_t>(p)]),
                    TamanhoPagina);
    m.Reg = f.Reg;
    std::memcpy(&m.FlagN, f.Flags.data(), 4);
    m.TratandoInterrupcao = f.Tratando;
    m.BaseDecimal = f.BaseDecimal;
    m.Ultima = f.Ultima;
    m.ContAcessos = f.ContAcessos;
    m.ContInstrucoes = f.Instante;
    const auto c = Contadores(m);
    for (size_t i = 0; i < c.size(); ++i) *c[i] = f.Contadores[i];

    const bool rodando = m.Rodando;
    const MotivoParada parada = m.Parada;
    PainelMudo mudo;
    uint64_t entrada = f.Entrada;
    auto passos = std::upper_bound(FPassos.begin(), FPassos.end(), f.Instante,
                                   [](int64_t t, const Passos& p) { return t < p.Ultimo; });
    for (;;) {
        entrada = AplicaEntradas(m, entrada);
        const int64_t agora = m.ContInstrucoes;
        if (agora >= alvo) break;
        while (passos != FPassos.end() && passos->Ultimo <= agora) ++passos;
        if (passos != FPassos.end() && passos->Primeiro <= agora + 1) {
            // A single step: no pump, no interrupt test after it.
            m.Rodando = false;
            nucleo::SemDepurador semDepurador;
            nucleo::PassoUnico(m, mudo, semDepurador);
            continue;
        }
        // A run up to the next single step or the target; a HLT ends it sooner, as it ended
        // the run recorded, and the next goes on from there.
        const int64_t fim = passos != FPassos.end() ? std::min(alvo, passos->Primeiro - 1) : alvo;
        m.Rodando = true;
        GanchoReproducao gancho(*this, entrada, fim);
        nucleo::LacoExecucao(m, mudo, gancho, gancho.Distancia(agora));
        entrada = gancho.Entrada;
    }
    m.Rodando = rodando;
    m.Parada = parada;
}

size_t Historico::Volta(Maquina& m, size_t n) {
    if (FFotos.empty()) return 0;
    if (SeloMaquina(m) != FSelo || m.ModoCompatibilidade != FFim.Compatibilidade) {
        Limpa();
        return 0;
    }
    const size_t k = std::min(n, Alcance());
    if (k == 0) return 0;
    const int64_t alvo = FPresente - static_cast<int64_t>(k);
    const auto depois = std::upper_bound(FFotos.begin(), FFotos.end(), alvo,
                                         [](int64_t t, const auto& f) { return t < f->Instante; });
    const bool base = m.BaseDecimal;
    Reproduz(m, static_cast<size_t>(depois - FFotos.begin()) - 1, alvo);
    Trunca(alvo);
    FPresente = alvo;
    // The base in force then: the next run logs the change to the user's.
    Observa(m, FFim);
    m.BaseDecimal = base;
    FSelo = SeloMaquina(m);
    return k;
}

void Historico::ReproduzDoInicio(Maquina& m) const {
    if (FFotos.empty()) return;
    const bool base = m.BaseDecimal;
    Reproduz(m, 0, FPresente);
    m.BaseDecimal = base;
}

} // namespace kwarp16
