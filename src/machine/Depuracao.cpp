#include "machine/Depuracao.h"

#include "machine/Dispositivos.h"
#include "machine/InstrucaoDecodificada.h"
#include "machine/Painel.h"
#include "machine/nucleo/Laco.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kwarp16 {

Depurador::Depurador() {
    DefineLimiteHistorico(LimiteHistoricoPadrao);
}
Depurador::~Depurador() {
    if (FObservador) FObservador->FDepurador = nullptr;
}

void Depurador::DefineHistorico(bool ligado) {
    FHistoricoLigado = ligado;
    if (!ligado) LimpaHistorico();
}

void Depurador::IniciaExecucao(const Maquina& m) {
    FParada.reset();
    FNoPonto = FNoAlvo = false;
    FSaida.reset();
    if (FHistoricoLigado) FHistorico.Inicia(m);
}

// passo: the last instruction ran without the steps that follow one in a run.
void Depurador::TerminaExecucao(const Maquina& m, bool passo) {
    if (FHistoricoLigado) FHistorico.Termina(m, passo);
}

// Watchpoints.

void Depurador::AdicionaVigia(const Vigia& v) {
    Vigia n = v;
    if (n.Fim < n.Inicio) std::swap(n.Inicio, n.Fim);
    if (std::find(FVigias.begin(), FVigias.end(), n) == FVigias.end()) FVigias.push_back(n);
    RefazMapa();
}

void Depurador::RemoveVigia(size_t indice) {
    if (indice < FVigias.size()) FVigias.erase(FVigias.begin() + static_cast<ptrdiff_t>(indice));
    RefazMapa();
}

void Depurador::LimpaVigias() {
    FVigias.clear();
    RefazMapa();
}

bool Depurador::AlternaVigiaEscrita(uint16_t endereco) {
    if (VigiasDoByte(endereco) & static_cast<uint8_t>(TipoVigia::Escrita)) {
        std::erase_if(FVigias, [endereco](const Vigia& v) {
            return v.Inicio == endereco && v.Fim == endereco;
        });
        RefazMapa();
    } else {
        AdicionaVigia({endereco, endereco, TipoVigia::Escrita});
    }
    return VigiasDoByte(endereco) & static_cast<uint8_t>(TipoVigia::Escrita);
}

// The map of marks.

void Depurador::AlocaMapa() {
    if (FMapa) return;
    FMapa.reset(new uint8_t[nucleo::TamanhoMapa]);
    std::memset(FMapa.get(), 0, nucleo::TamanhoMapa);
}

// Drops the map when nothing marks it any more.
void Depurador::SoltaMapa() {
    if (FVigias.empty() && !FObservador) FMapa.reset();
}

void Depurador::RefazMapa() {
    SoltaMapa();
    if (FVigias.empty() && !FMapa) return;
    AlocaMapa();
    for (size_t a = 0; a < TamanhoMemoria; ++a) FMapa[a] &= static_cast<uint8_t>(~BitsVigias);
    for (const Vigia& v : FVigias)
        for (int a = v.Inicio; a <= v.Fim; ++a) FMapa[a] |= static_cast<uint8_t>(v.Tipo);
    std::memcpy(FMapa.get() + TamanhoMemoria, FMapa.get(), nucleo::TamanhoMapa - TamanhoMemoria);
}

// The observer.

Observador::~Observador() {
    if (FDepurador) FDepurador->DefineObservador(nullptr);
}

void Observador::Remarca(uint16_t inicio, size_t n) {
    if (FDepurador) FDepurador->RemarcaObservador(inicio, n);
}

void Depurador::DefineObservador(Observador* o) {
    if (o == FObservador) return;
    if (FObservador) {
        FObservador->FDepurador = nullptr;
        FObservador = nullptr;
        for (size_t a = 0; a < nucleo::TamanhoMapa; ++a)
            FMapa[a] &= static_cast<uint8_t>(~Observador::Marcas);
        SoltaMapa();
    }
    if (!o) return;
    if (o->FDepurador) o->FDepurador->DefineObservador(nullptr);
    FObservador = o;
    FExecucaoMarcada = false;
    o->FDepurador = this;
    AlocaMapa();
    RemarcaObservador(0, TamanhoMemoria);
}

void Depurador::RemarcaObservador(uint16_t inicio, size_t n) {
    n = std::min<size_t>(n, TamanhoMemoria);
    for (size_t i = 0; i < n; ++i) {
        const auto a = static_cast<uint16_t>(inicio + i);
        const auto b = static_cast<uint8_t>((FMapa[a] & ~Observador::Marcas) |
                                            (FObservador->MarcasDoByte(a) & Observador::Marcas));
        FMapa[a] = b;
        if (a < nucleo::TamanhoMapa - TamanhoMemoria) FMapa[TamanhoMemoria + a] = b;
    }
}

// Breakpoints.

void Depurador::AdicionaPonto(uint16_t endereco) {
    const auto i = std::lower_bound(FPontos.begin(), FPontos.end(), endereco);
    if (i != FPontos.end() && *i == endereco) return;
    FPontos.insert(i, endereco);
    if (!FMapaPontos) {
        FMapaPontos.reset(new uint8_t[TamanhoMemoria]);
        std::memset(FMapaPontos.get(), 0, TamanhoMemoria);
    }
    FMapaPontos[endereco] = 1;
}

void Depurador::RemovePonto(uint16_t endereco) {
    const auto i = std::lower_bound(FPontos.begin(), FPontos.end(), endereco);
    if (i == FPontos.end() || *i != endereco) return;
    FPontos.erase(i);
    FMapaPontos[endereco] = 0;
    if (FPontos.empty()) FMapaPontos.reset();
}

bool Depurador::AlternaPonto(uint16_t endereco) {
    if (TemPonto(endereco))
        RemovePonto(endereco);
    else
        AdicionaPonto(endereco);
    return TemPonto(endereco);
}

void Depurador::LimpaPontos() {
    FPontos.clear();
    FMapaPontos.reset();
}

// Calls.

void Depurador::DefineChamadas(bool ligado) {
    FChamadasLigadas = ligado;
    FChamadas.clear();
}

std::vector<Chamada> Depurador::Chamadas(const Maquina& m) const {
    std::vector<Chamada> vivas;
    for (const Chamada& c : FChamadas)
        if (c.Pilha >= m.Reg[6]) vivas.push_back(c);
    return vivas;
}

namespace {

// A program that calls without ever returning keeps its newest calls.
constexpr size_t MaximoChamadas = 4096;

// The first bytes of JSR, RTS and RTI in each mode (with any second byte): only those are
// decoded while the calls are followed.
struct BytesDeChamada {
    std::array<std::array<bool, 256>, 2> Marca{};
    BytesDeChamada() {
        for (int modo = 0; modo < 2; ++modo)
            for (int b1 = 0; b1 < 256; ++b1)
                for (int b2 = 0; b2 < 256 && !Marca[modo][b1]; ++b2) {
                    const uint8_t bytes[6] = {static_cast<uint8_t>(b1), static_cast<uint8_t>(b2)};
                    const Familia f = DecodificaInstrucao(bytes, modo == 1).Familia;
                    Marca[modo][b1] = f == Familia::Jsr || f == Familia::Rts || f == Familia::Rti;
                }
    }
};

const BytesDeChamada& MarcasDeChamada() {
    static const BytesDeChamada marcas;
    return marcas;
}

} // namespace

// After an instruction that started at pc (its bytes), with the PC and the stack pointer it
// left.
void Depurador::NotaChamada(const Maquina& m, uint16_t pc, const uint8_t* bytes, uint16_t novoPC,
                            uint16_t sp) {
    if (!MarcasDeChamada().Marca[m.ModoCompatibilidade][bytes[0]]) return;
    const InstrucaoDecodificada d = DecodificaInstrucao(bytes, m.ModoCompatibilidade);
    auto soltaMortas = [&] {
        while (!FChamadas.empty() && FChamadas.back().Pilha < sp) FChamadas.pop_back();
    };
    switch (d.Familia) {
    case Familia::Jsr:
        if (!FChamadasLigadas) break;
        soltaMortas();
        if (FChamadas.size() == MaximoChamadas) FChamadas.erase(FChamadas.begin());
        FChamadas.push_back({pc, novoPC, static_cast<uint16_t>(pc + TamanhoInstrucao(d)), sp, false});
        break;
    case Familia::Rts: {
        if (FAlvo && FAlvo->Tipo == TipoAlvo::Saida && sp > FAlvo->Pilha && !FSaida) FSaida = novoPC;
        if (!FChamadasLigadas) break;
        size_t k = FChamadas.size();
        while (k > 0 && (FChamadas[k - 1].Interrupcao || FChamadas[k - 1].Retorno != novoPC)) --k;
        if (k > 0)
            FChamadas.resize(k - 1);
        else
            soltaMortas();
        break;
    }
    case Familia::Rti: {
        if (!FChamadasLigadas) break;
        size_t k = FChamadas.size();
        while (k > 0 && !FChamadas[k - 1].Interrupcao) --k;
        if (k > 0)
            FChamadas.resize(k - 1);
        else
            soltaMortas();
        break;
    }
    default: break;
    }
}

void Depurador::NotaInterrupcao(const Maquina& m, uint16_t origem) {
    if (!FChamadasLigadas) return;
    const uint16_t sp = m.Reg[6];
    while (!FChamadas.empty() && FChamadas.back().Pilha < sp) FChamadas.pop_back();
    if (FChamadas.size() == MaximoChamadas) FChamadas.erase(FChamadas.begin());
    // The entry pushed the return address, then the status.
    const uint16_t retorno = LePalavra(m, static_cast<uint16_t>(sp + 2));
    FChamadas.push_back({origem, m.Reg[7], retorno, sp, true});
}

std::optional<Alvo> AlvoPassarPorCima(const Maquina& m) {
    uint8_t bytes[6];
    for (int i = 0; i < 6; ++i) bytes[i] = m.Memoria[static_cast<uint16_t>(m.Reg[7] + i)];
    const InstrucaoDecodificada d = DecodificaInstrucao(bytes, m.ModoCompatibilidade);
    if (d.Familia != Familia::Jsr) return std::nullopt;
    return Alvo{TipoAlvo::Retorno, static_cast<uint16_t>(m.Reg[7] + TamanhoInstrucao(d)), m.Reg[6]};
}

bool Depurador::AlvoAtingido(uint16_t pc, uint16_t sp) const {
    switch (FAlvo->Tipo) {
    case TipoAlvo::Endereco: return pc == FAlvo->Endereco;
    case TipoAlvo::Retorno: return pc == FAlvo->Endereco && sp >= FAlvo->Pilha;
    case TipoAlvo::Saida: return FSaida && pc == *FSaida && sp > FAlvo->Pilha;
    }
    return false;
}

bool Depurador::TestaVigias(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) {
    if (!TestaVigiasDoByte(m, pc, a)) return false;
    if (FPulos == 0) return true;
    --FPulos;
    FParada.reset();
    return false;
}

bool Depurador::TestaVigiasDoByte(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) {
    constexpr auto escrita = static_cast<uint8_t>(TipoVigia::Escrita);
    constexpr auto mudanca = static_cast<uint8_t>(TipoVigia::Mudanca);
    constexpr auto leitura = static_cast<uint8_t>(TipoVigia::Leitura);
    for (int i = 0; i < a.NEscritas; ++i) {
        const AcessosInstrucao::Escrita& e = a.Escritas[i];
        const uint8_t t = FMapa[e.Endereco];
        if (t & escrita) {
            FParada = ParadaVigia{e.Endereco, pc, TipoVigia::Escrita};
            return true;
        }
        if ((t & mudanca) && m.Memoria[e.Endereco] != e.Antes) {
            FParada = ParadaVigia{e.Endereco, pc, TipoVigia::Mudanca};
            return true;
        }
    }
    for (int i = 0; i < a.NLidos; ++i) {
        if (FMapa[a.Lidos[i]] & leitura) {
            FParada = ParadaVigia{a.Lidos[i], pc, TipoVigia::Leitura};
            return true;
        }
    }
    return false;
}

namespace {

// The bits of a CpuDepuracao's Toque that call an observer at once: its marks of the bytes
// read and written, a call or return when it asks for them, and an operand that moved the
// PC back.
unsigned ToqueAcessos(const Observador& o) {
    return Observador::MarcaLeitura | Observador::MarcaEscrita << nucleo::ToqueEscrita |
           (o.ObservaChamadas() ? static_cast<unsigned>(nucleo::ToqueChamada) : 0u) |
           static_cast<unsigned>(nucleo::ToqueRecuoPC);
}

// The bits of the Toque that a watchpoint may have fired on; TestaVigias says exactly how.
constexpr unsigned ToqueVigias =
    static_cast<unsigned>(TipoVigia::Leitura) |
    static_cast<unsigned>(static_cast<unsigned>(TipoVigia::Escrita) | static_cast<unsigned>(TipoVigia::Mudanca))
        << nucleo::ToqueEscrita;

// The execution marks of the instruction's first byte (or its words) and of the byte after.
constexpr uint64_t ToqueExecucao = uint64_t{Observador::MarcaExecucao} << nucleo::ToqueInstrucao |
                                   uint64_t{Observador::MarcaExecucao} << nucleo::ToqueSegundoByte;

} // namespace

void Depurador::LeLigados(const PainelFrontal& painel) {
    FLigados.PorInstrucao = FRastro != nullptr;
    FLigados.Atualiza = painel.AtualizarRegistradores();
    FLigados.Vigias = !FVigias.empty();
    FLigados.Mapa = FMapa ? FMapa.get() : nucleo::MapaVazio;
    FLigados.Pontos = FMapaPontos.get();
    FLigados.Alvo = FAlvo.has_value();
    FLigados.Chamadas = FChamadasLigadas || (FAlvo && FAlvo->Tipo == TipoAlvo::Saida);
    FLigados.Obs = FObservador;
    FLigados.ToqueAcessos = FObservador ? ToqueAcessos(*FObservador) : 0;
}

// The history's side of a run's pumps, shared by both loops of a run: around the panel's
// pump it has the history log what the pump changed, and after the interrupt test take a
// snapshot when one is due. When the panel lets the run go on past the next snapshot, the
// countdown stops there first, without the panel, and goes on with the rest of its answer.
struct Depurador::Gravador {
    explicit Gravador(Depurador& d) : D(d) {}
    Depurador& D;
    uint64_t Restante = 0; // of the panel's last answer, after the history's own stop
    uint64_t Contagem = 1; // the countdown last answered

    template <class Painel>
    uint64_t Bomba(Maquina& m, Painel& painel) {
        uint64_t n = Restante;
        Restante = 0;
        if (n == 0) {
            const bool grava = D.FHistoricoLigado;
            if (grava) D.FHistorico.AntesDaBomba(m);
            n = std::max<uint64_t>(painel.ProcessaEventos(), 1);
            if (grava && D.FHistoricoLigado) D.FHistorico.DepoisDaBomba(m);
        }
        if (D.FHistoricoLigado) {
            const uint64_t ate = D.FHistorico.AteAProximaFoto(m);
            if (n > ate) {
                Restante = n - ate;
                n = ate;
            }
        }
        return Contagem = n;
    }
    void FimDaBomba(const Maquina& m) {
        if (D.FHistoricoLigado) D.FHistorico.FimDaBomba(m);
    }
};

// The hook of a run with the history alone: the plain loop, with the history's pumps. A
// watchpoint set, the trace begun or the register refresh after every instruction asked
// for during the run (from a pump) ends this loop, and the run goes on in the debugging
// loop.
struct Depurador::GanchoHistorico : nucleo::SemDepurador {
    explicit GanchoHistorico(Gravador& g) : G(g) {}
    Gravador& G;
    bool Troca = false;

    template <class Painel>
    KWARP16_INLINE bool Atualizar(const Painel&) const {
        return false;
    }
    template <class Painel>
    uint64_t Bomba(Maquina& m, Painel& painel) {
        const uint64_t n = G.Bomba(m, painel);
        Troca = !G.D.FVigias.empty() || G.D.FRastro != nullptr || painel.AtualizarRegistradores() ||
                !G.D.FPontos.empty() || G.D.FChamadasLigadas || G.D.FObservador;
        return n;
    }
    void FimDaBomba(const Maquina& m) { G.FimDaBomba(m); }
    KWARP16_INLINE bool Sai() const { return Troca; }
};

// The hook of the debugging loop and of the single step (nucleo/Laco.h) while the Depurador
// is on. The Cpu stays ahead of the Maquina, as in the plain loop, unless the trace is on: it
// needs the Maquina up to date after every instruction. The watchpoints and the observer
// look at the marks of the bytes each instruction touched, which the Cpu gathers; an
// instruction the observer asks for takes the slow path, that it may see the Maquina up to
// date. The trace receives every instruction, with the characters the pump types and the
// interrupts the loop takes; the history records at the pumps, as in the plain loop.
// Geral: with everything; otherwise with the watchpoints and the observer alone (and the
// history), the rest left out at compile time, and the run goes on in the loop with
// everything once the pump turns on any of the rest.
template <bool Geral>
struct Depurador::Gancho {
    using Cpu = nucleo::CpuDepuracao;
    Gancho(Depurador& d, Gravador& g) : D(d), G(g), L(d.FLigados), Marcada(d.FExecucaoMarcada) {}
    ~Gancho() { D.FExecucaoMarcada = Marcada; }
    Depurador& D;
    Gravador& G;
    Ligados L; // a copy the compiler keeps in host registers, read again after each pump
    uint16_t PC = 0; // where the instruction started
    bool Observa = false; // the observer asked for the instruction just executed
    bool Marcada;         // the observer's anterior for the next instruction it sees
    bool Esperando = false;
    int64_t Atendimentos = 0;
    bool Troca = false; // not Geral: the rest was turned on at a pump
    static constexpr bool ParaNoBreakpoint = true;

    // What only the hook with everything looks at.
    static bool SoGeral(const Ligados& l) {
        return l.PorInstrucao || l.Atualiza || l.Chamadas || l.Alvo || l.Pontos;
    }

    KWARP16_INLINE void Antes(Maquina&, Cpu& c) {
        PC = c.PC;
        c.DefineMapa(L.Mapa);
        c.IniciaNotas();
    }
    // The watchpoints see the instruction's own accesses; a byte store into the I/O region
    // is tested once done (VigiaES), for a change.
    template <bool Execucao>
    KWARP16_INLINE uint8_t Executada(Maquina& m, Cpu& c) {
        const bool vigia = Execucao && (c.Toque & ToqueVigias) && D.TestaVigias(m, PC, c.Anotados());
        if (c.Aviso & nucleo::AvisoEscritaES) c.AnotaEscrita(m, static_cast<uint16_t>(c.EnderecoES));
        if (Geral && L.Chamadas && (c.Toque & nucleo::ToqueChamada)) {
            uint8_t bytes[8];
            std::memcpy(bytes, c.Mnem, 8);
            D.NotaChamada(m, PC, bytes, c.PC, c.R[6]);
        }
        if (L.Obs) {
            if (c.Toque & (L.ToqueAcessos | ToqueExecucao)) [[unlikely]] {
                const bool marcada = c.MarcasInstrucao() & Observador::MarcaExecucao;
                Observa = (c.Toque & L.ToqueAcessos) ||
                          (marcada && !(L.Mapa[PC] & Observador::MarcaExecucaoVista));
                if (!Observa) Marcada = marcada;
                return static_cast<uint8_t>((vigia ? nucleo::ExecutadaVigia : 0) |
                                            (Observa ? nucleo::ExecutadaLenta : 0));
            }
            Marcada = false;
        }
        return vigia ? nucleo::ExecutadaVigia : 0;
    }
    // After a call to the observer, what it asks for next.
    void LeObservador() { L.ToqueAcessos = ToqueAcessos(*L.Obs); }
    KWARP16_INLINE bool ParaAqui(const Maquina&, const Cpu& c) {
        if (Geral && L.Pontos && L.Pontos[c.PC]) return D.FNoPonto = true;
        if (Geral && L.Alvo && D.AlvoAtingido(c.PC, c.R[6])) return D.FNoAlvo = true;
        return false;
    }
    KWARP16_INLINE MotivoParada Motivo(MotivoParada m) const {
        if (D.FNoPonto) return MotivoParada::Breakpoint;
        if (D.FNoAlvo) return MotivoParada::Passo;
        return m;
    }
    template <class Painel>
    KWARP16_INLINE bool Atualizar(const Painel&) const {
        return Geral && L.Atualiza;
    }
    KWARP16_INLINE bool PorInstrucao() const { return Geral && L.PorInstrucao; }
    KWARP16_INLINE void Curto(Maquina&, Cpu&) {}
    KWARP16_INLINE void Salvo(Maquina&, Cpu&, bool) {}
    KWARP16_INLINE bool VigiaES(const Maquina& m, const Cpu& c) {
        return L.Vigias && D.TestaVigias(m, PC, c.Anotados());
    }
    KWARP16_INLINE void Instrucao(const Maquina& m, const Cpu& c) {
        if (Geral && D.FRastro) D.FRastro->Instrucao(m, PC, c.Anotados());
        if (Observa) {
            Observa = false;
            Marcada = L.Obs->Instrucao(m, PC, c.Anotados(), Marcada);
            LeObservador();
        }
    }
    template <class Painel>
    KWARP16_INLINE uint64_t Bomba(Maquina& m, Painel& painel) {
        return G.Bomba(m, painel);
    }
    KWARP16_INLINE void AntesDaBomba(const Maquina& m) {
        Esperando = m.Memoria[EndStatusTeclado] & 0x80;
    }
    // The pump may have typed a character, and changed the settings.
    KWARP16_INLINE void DepoisDaBomba(const Maquina& m, const PainelFrontal& painel) {
        if (Geral && D.FRastro && !Esperando && (m.Memoria[EndStatusTeclado] & 0x80))
            D.FRastro->Tecla(m, m.Memoria[EndDadoTeclado]);
        const Observador* antes = L.Obs;
        D.LeLigados(painel);
        L = D.FLigados;
        if (L.Obs != antes) Marcada = false;
        if (!Geral) Troca = SoGeral(L);
    }
    KWARP16_INLINE void AntesDaInterrupcao(const Maquina& m) { Atendimentos = m.ContAtendimentos; }
    KWARP16_INLINE void DepoisDaInterrupcao(const Maquina& m) {
        if (m.ContAtendimentos == Atendimentos) return;
        if (Geral && D.FRastro) D.FRastro->Interrupcao(m);
        if (L.Obs) {
            L.Obs->Interrupcao(m);
            LeObservador();
        }
        if (Geral && L.Chamadas) D.NotaInterrupcao(m, PC);
    }
    KWARP16_INLINE void FimDaBomba(const Maquina& m) { G.FimDaBomba(m); }
    KWARP16_INLINE bool Sai() const { return Troca; }
    KWARP16_INLINE bool Vigiou() const { return D.FParada.has_value(); }
};

namespace {

// The plain loop with the history's hook, a function of its own: beside the debugging loop
// in one function it runs slower.
template <class Gancho>
[[gnu::noinline]] MotivoParada LacoRapido(Maquina& m, PainelFrontal& painel, Gancho& gancho) {
    return nucleo::LacoExecucao(m, painel, gancho);
}

// The debugging loop, a function of its own likewise.
template <class Gancho>
[[gnu::noinline]] MotivoParada LacoDepuracao(Maquina& m, PainelFrontal& painel, Gancho& gancho,
                                            uint64_t contagem) {
    return nucleo::LacoExecucao(m, painel, gancho, contagem);
}


} // namespace

MotivoParada Depurador::Roda(Maquina& m, PainelFrontal& painel) {
    IniciaExecucao(m);
    LeLigados(painel);
    Gravador gravador(*this);
    uint64_t contagem = 1;
    if (!FLigados.PorInstrucao && !FLigados.Vigias && !FLigados.Atualiza && !FLigados.Pontos &&
        !FLigados.Alvo && !FLigados.Chamadas && !FLigados.Obs) {
        GanchoHistorico gancho(gravador);
        const MotivoParada motivo = LacoRapido(m, painel, gancho);
        if (!gancho.Troca || !m.Rodando) {
            TerminaExecucao(m, false);
            return motivo;
        }
        // On in the debugging loop, the countdown where it was.
        contagem = gravador.Contagem;
        LeLigados(painel);
    }
    if (!Gancho<false>::SoGeral(FLigados)) {
        Gancho<false> gancho(*this, gravador);
        const MotivoParada motivo = LacoDepuracao(m, painel, gancho, contagem);
        if (!gancho.Troca || !m.Rodando) {
            TerminaExecucao(m, FParada.has_value());
            FAlvo.reset();
            return motivo;
        }
        contagem = gravador.Contagem;
        LeLigados(painel);
    }
    Gancho<true> gancho(*this, gravador);
    const MotivoParada motivo = LacoDepuracao(m, painel, gancho, contagem);
    // The instruction a watchpoint stopped had no pump and no interrupt test after it.
    TerminaExecucao(m, FParada.has_value());
    FAlvo.reset();
    return motivo;
}

MotivoParada Depurador::ExecutaPasso(Maquina& m, PainelFrontal& painel) {
    IniciaExecucao(m);
    LeLigados(painel);
    Gravador gravador(*this);
    Gancho<true> gancho(*this, gravador);
    const MotivoParada motivo = nucleo::PassoUnico(m, painel, gancho);
    TerminaExecucao(m, true);
    return motivo;
}

} // namespace kwarp16
