#include "machine/Depuracao.h"

#include "machine/Dispositivos.h"
#include "machine/Painel.h"
#include "machine/nucleo/Laco.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace kwarp16 {

namespace {

// The history is a sequence of steps, one per executed instruction, each holding what
// undoes it. A step is laid out as
//     Cabecalho | Escrita x NEscritas | [EstadoLongo] | uint16_t size
// The header holds the processor before the instruction (registers, flags, the record of
// the instruction before it) and how many accesses it made; the counters of instructions
// go back by one. The writes give back the bytes it wrote; EstadoLongo, present when the
// instruction was followed by the
// slow path (an I/O store, HLT, RTI, a pump, an interrupt test), is the machine after the
// instruction and before that path, with the I/O region and the four bytes below the stack
// pointer that interrupt entry writes. The size at the end lets the history be read from
// its newest step backwards; the header, from its oldest forwards.

// Written in place, eight-byte aligned, and without byte-sized members: a store through a
// byte type may alias anything, and would make the compiler reload the Cpu after it.
struct Cabecalho {
    uint64_t Mnemonico;            // Ultima.BytesMnemonico
    std::array<uint16_t, 8> Reg;
    uint32_t Info;                 // NEscritas | TemLongo << 8 | Acessos << 16 | flags << 24
    uint32_t RI25;                 // Ultima.BytesRI[2..5]
    uint32_t Ultima;               // TamanhoRI | Decimal << 8 | Compatibilidade << 16 | Reiniciado << 24
    uint16_t RI01;                 // Ultima.BytesRI[0..1]
    uint16_t Folga;
};
static_assert(std::endian::native == std::endian::little, "RI01 is taken from the low bytes");
// The flags in Info: N Z V C in bits 3..0, TratandoInterrupcao in bit 4.

constexpr size_t Alinha8(size_t n) {
    return (n + 7) & ~size_t{7};
}

struct EstadoCurto {
    std::array<uint16_t, 8> Reg;
    RegistroInstrucao Ultima;
    std::array<uint8_t, 4> Flags; // N Z V C
    bool Tratando;
    int64_t ContAcessos;
    int64_t ContInstrucoes;
    int64_t ContTotalInstrucoes;
    int64_t ContInstrucoesTratamento;
};

struct EstadoLongo {
    EstadoCurto Curto;
    std::array<int64_t, 8> Estatisticas;
    std::array<uint8_t, TamanhoMemoria - InicioESNormal> ES;
    std::array<uint8_t, 4> Pilha; // the four bytes below Curto.Reg[6]
};

using Escrita = AcessosInstrucao::Escrita;

constexpr size_t MaximoPasso =
    Alinha8(sizeof(Cabecalho) + sizeof(AcessosInstrucao::Escritas) + sizeof(EstadoLongo) + sizeof(uint16_t));
static_assert(MaximoPasso < 65536);

// The four flags are adjacent bytes of the Maquina, copied as one.
static_assert(offsetof(Maquina, FlagC) == offsetof(Maquina, FlagN) + 3);

EstadoCurto LeCurto(const Maquina& m) {
    EstadoCurto e;
    e.Reg = m.Reg;
    e.Ultima = m.Ultima;
    std::memcpy(e.Flags.data(), &m.FlagN, 4);
    e.Tratando = m.TratandoInterrupcao;
    e.ContAcessos = m.ContAcessos;
    e.ContInstrucoes = m.ContInstrucoes;
    e.ContTotalInstrucoes = m.ContTotalInstrucoes;
    e.ContInstrucoesTratamento = m.ContInstrucoesTratamento;
    return e;
}

void RestauraCurto(Maquina& m, const EstadoCurto& e) {
    m.Reg = e.Reg;
    m.Ultima = e.Ultima;
    std::memcpy(&m.FlagN, e.Flags.data(), 4);
    m.TratandoInterrupcao = e.Tratando;
    m.ContAcessos = e.ContAcessos;
    m.ContInstrucoes = e.ContInstrucoes;
    m.ContTotalInstrucoes = e.ContTotalInstrucoes;
    m.ContInstrucoesTratamento = e.ContInstrucoesTratamento;
}

// The interrupt statistics that only the slow path changes.
std::array<int64_t*, 8> Estatisticas(Maquina& m) {
    return {&m.ContAtendimentos,      &m.ContRTI,          &m.ContPedidosTeclado,
            &m.ContIPSTecladoLigado,  &m.ContIPSTecladoDesligado, &m.ContPedidosTimer,
            &m.ContIPSTimerLigado,    &m.ContIPSTimerDesligado};
}

EstadoLongo LeLongo(Maquina& m) {
    EstadoLongo e;
    e.Curto = LeCurto(m);
    const auto est = Estatisticas(m);
    for (size_t i = 0; i < est.size(); ++i) e.Estatisticas[i] = *est[i];
    std::memcpy(e.ES.data(), m.Memoria.data() + InicioESNormal, e.ES.size());
    for (int i = 0; i < 4; ++i) e.Pilha[i] = m.Memoria[static_cast<uint16_t>(m.Reg[6] - 4 + i)];
    return e;
}

void RestauraLongo(Maquina& m, const EstadoLongo& e) {
    for (int i = 0; i < 4; ++i) m.Memoria[static_cast<uint16_t>(e.Curto.Reg[6] - 4 + i)] = e.Pilha[i];
    std::memcpy(m.Memoria.data() + InicioESNormal, e.ES.data(), e.ES.size());
    const auto est = Estatisticas(m);
    for (size_t i = 0; i < est.size(); ++i) *est[i] = e.Estatisticas[i];
    RestauraCurto(m, e.Curto);
}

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

Depurador::Depurador() {
    DefineLimiteHistorico(LimiteHistoricoPadrao);
}
Depurador::~Depurador() = default;

// The history.

void Depurador::DefineHistorico(bool ligado) {
    FHistoricoLigado = ligado;
    if (!ligado) LimpaHistorico();
}

void Depurador::DefineLimiteHistorico(size_t bytes) {
    LimpaHistorico();
    FLimite = std::max(bytes, 2 * MaximoPasso);
    // Blocks small enough that dropping the oldest loses little, large enough to hold
    // many steps.
    FTamanhoBloco = std::clamp<size_t>(FLimite / 16, MaximoPasso, size_t{1} << 20);
}

size_t Depurador::BytesHistorico() const {
    return (FBlocos.size() + FLivres.size()) * FTamanhoBloco;
}

void Depurador::LimpaHistorico() {
    FLivre = FFimBloco = nullptr;
    FBlocos.clear();
    FLivres.clear();
    FPassos = 0;
    FDescartou = false;
}

uint8_t* Depurador::Reserva(size_t n) {
    if (FBlocos.empty() || FBlocos.back().Uso + n > FTamanhoBloco) {
        std::unique_ptr<uint8_t[]> dados;
        const size_t maximo = std::max<size_t>(2, FLimite / FTamanhoBloco);
        if (FBlocos.size() >= maximo) {
            // The oldest steps make room for the new ones.
            FPassos -= FBlocos.front().Passos;
            dados = std::move(FBlocos.front().Dados);
            FBlocos.pop_front();
            FDescartou = true;
        } else if (!FLivres.empty()) {
            dados = std::move(FLivres.back());
            FLivres.pop_back();
        } else {
            dados.reset(new uint8_t[FTamanhoBloco]);
        }
        FBlocos.push_back({std::move(dados), 0, 0});
    }
    FLivre = FBlocos.back().Dados.get() + FBlocos.back().Uso;
    FFimBloco = FBlocos.back().Dados.get() + FTamanhoBloco;
    return FLivre;
}

void Depurador::Confirma(size_t n) {
    FLivre += n;
    FBlocos.back().Uso += n;
    ++FBlocos.back().Passos;
    ++FPassos;
}

bool Depurador::VoltaUm(Maquina& m) {
    while (!FBlocos.empty() && FBlocos.back().Uso == 0) {
        if (FLivres.empty()) FLivres.push_back(std::move(FBlocos.back().Dados));
        FBlocos.pop_back();
    }
    if (FBlocos.empty()) return false;
    Bloco& b = FBlocos.back();
    uint16_t tamanho = 0;
    std::memcpy(&tamanho, b.Dados.get() + b.Uso - sizeof tamanho, sizeof tamanho);
    const uint8_t* p = b.Dados.get() + b.Uso - tamanho;
    Cabecalho h;
    std::memcpy(&h, p, sizeof h);
    const uint8_t* escritas = p + sizeof h;
    const int nEscritas = h.Info & 0xFF;
    if ((h.Info >> 8) & 0xFF) {
        EstadoLongo depois;
        std::memcpy(&depois, escritas + nEscritas * sizeof(Escrita), sizeof depois);
        RestauraLongo(m, depois);
    }
    for (int i = nEscritas - 1; i >= 0; --i) {
        Escrita e;
        std::memcpy(&e, escritas + i * sizeof(Escrita), sizeof e);
        m.Memoria[e.Endereco] = e.Antes;
    }
    m.Reg = h.Reg;
    RegistroInstrucao& u = m.Ultima;
    std::memcpy(u.BytesMnemonico.data(), &h.Mnemonico, 8);
    std::memcpy(u.BytesRI.data(), &h.RI01, 2);
    std::memcpy(u.BytesRI.data() + 2, &h.RI25, 4);
    u.TamanhoRI = static_cast<uint8_t>(h.Ultima);
    u.Decimal = (h.Ultima >> 8) & 1;
    u.Compatibilidade = (h.Ultima >> 16) & 1;
    u.Reiniciado = (h.Ultima >> 24) & 1;
    const unsigned flags = h.Info >> 24;
    m.FlagN = (flags >> 3) & 1;
    m.FlagZ = (flags >> 2) & 1;
    m.FlagV = (flags >> 1) & 1;
    m.FlagC = flags & 1;
    m.TratandoInterrupcao = (flags & 16) != 0;
    m.ContAcessos -= (h.Info >> 16) & 0xFF;
    --m.ContInstrucoes;
    --m.ContTotalInstrucoes;
    if (m.TratandoInterrupcao) --m.ContInstrucoesTratamento;
    b.Uso -= tamanho;
    FLivre = FFimBloco = nullptr; // the next step finds its place again
    --b.Passos;
    --FPassos;
    return true;
}

size_t Depurador::Volta(Maquina& m, size_t n) {
    if (FPassos == 0) return 0;
    if (SeloMaquina(m) != FSelo) {
        LimpaHistorico();
        return 0;
    }
    size_t feitos = 0;
    while (feitos < n && VoltaUm(m)) ++feitos;
    FSelo = SeloMaquina(m);
    return feitos;
}

void Depurador::IniciaExecucao(const Maquina& m) {
    FParada.reset();
    FPrimeiroPasso = true;
    if (FPassos > 0 && SeloMaquina(m) != FSelo) LimpaHistorico();
}

void Depurador::TerminaExecucao(const Maquina& m) {
    if (FHistoricoLigado) FSelo = SeloMaquina(m);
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

void Depurador::RefazMapa() {
    if (FVigias.empty()) {
        FMapa.reset();
        return;
    }
    if (!FMapa) FMapa.reset(new uint8_t[TamanhoMemoria]);
    std::memset(FMapa.get(), 0, TamanhoMemoria);
    for (const Vigia& v : FVigias)
        for (int a = v.Inicio; a <= v.Fim; ++a) FMapa[a] |= static_cast<uint8_t>(v.Tipo);
}

bool Depurador::TestaVigias(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) {
    constexpr auto escrita = static_cast<uint8_t>(TipoVigia::Escrita);
    constexpr auto mudanca = static_cast<uint8_t>(TipoVigia::Mudanca);
    constexpr auto leitura = static_cast<uint8_t>(TipoVigia::Leitura);
    for (int i = 0; i < a.NEscritas; ++i) {
        const Escrita& e = a.Escritas[i];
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

// The header of a step, from the Cpu before the instruction: the registers, the flags, and
// the record of the instruction before it (the Maquina's own at the first step of a run or
// single step; the Cpu keeps it after that, as Salva would write it).
KWARP16_INLINE uint8_t* Depurador::AbrePasso(const Maquina& m,
                                                            const nucleo::CpuDepuracao& c) {
    uint8_t* passo = FLivre && static_cast<size_t>(FFimBloco - FLivre) >= MaximoPasso
                         ? FLivre
                         : Reserva(MaximoPasso);
    auto* h = reinterpret_cast<Cabecalho*>(passo);
    h->Info = static_cast<uint32_t>(c.N << 27 | c.Z << 26 | c.V << 25 | c.C << 24 |
                                    (c.Tratando ? 1u << 28 : 0u));
    for (int r = 0; r < 7; ++r) h->Reg[r] = c.R[r];
    h->Reg[7] = c.PC;
    if (FPrimeiroPasso) [[unlikely]] {
        const RegistroInstrucao& u = m.Ultima;
        std::memcpy(&h->Mnemonico, u.BytesMnemonico.data(), 8);
        std::memcpy(&h->RI01, u.BytesRI.data(), 2);
        std::memcpy(&h->RI25, u.BytesRI.data() + 2, 4);
        h->Ultima = static_cast<uint32_t>(u.TamanhoRI | u.Decimal << 8 | u.Compatibilidade << 16 |
                                          u.Reiniciado << 24);
        FPrimeiroPasso = false;
    } else {
        // What Salva would have written for the instruction before.
        h->Mnemonico = *c.Mnem;
        h->RI01 = static_cast<uint16_t>(*c.Mnem);
        std::memcpy(&h->RI25, c.RI.data() + 2, 4);
        h->Ultima = static_cast<uint32_t>(c.TamRI | m.BaseDecimal << 8 | m.ModoCompatibilidade << 16);
    }
    return passo;
}

KWARP16_INLINE void Depurador::FechaPasso(uint8_t* passo, Maquina& m,
                                                         const AcessosInstrucao& a,
                                                         uint8_t acessos, bool longo) {
    auto* h = reinterpret_cast<Cabecalho*>(passo);
    h->Info |= static_cast<uint32_t>(a.NEscritas | longo << 8 | acessos << 16);
    size_t uso = sizeof(Cabecalho);
    for (int i = 0; i < a.NEscritas; ++i, uso += sizeof(Escrita))
        std::memcpy(passo + uso, &a.Escritas[i], sizeof(Escrita));
    if (longo) [[unlikely]] {
        const EstadoLongo depois = LeLongo(m);
        std::memcpy(passo + uso, &depois, sizeof depois);
        uso += sizeof depois;
    }
    const auto tamanho = static_cast<uint16_t>(Alinha8(uso + sizeof(uint16_t)));
    std::memcpy(passo + tamanho - sizeof tamanho, &tamanho, sizeof tamanho);
    Confirma(tamanho);
}

void Depurador::LeLigados(const PainelFrontal& painel) {
    FLigados.Historico = FHistoricoLigado;
    FLigados.PorInstrucao = FRastro != nullptr;
    FLigados.Atualiza = painel.AtualizarRegistradores();
    FLigados.Mapa = FMapa.get();
}

namespace {

// Whether the instruction touched a watched byte at all; TestaVigias says exactly how.
KWARP16_INLINE bool ToqueVigiado(const uint8_t* mapa, const AcessosInstrucao& a) {
    unsigned t = 0;
    for (int i = 0; i < a.NLidos; ++i) t |= mapa[a.Lidos[i]] & static_cast<uint8_t>(TipoVigia::Leitura);
    for (int i = 0; i < a.NEscritas; ++i)
        t |= mapa[a.Escritas[i].Endereco] & static_cast<uint8_t>(~static_cast<uint8_t>(TipoVigia::Leitura));
    return t != 0;
}

} // namespace

// The hook of the run loop and of the single step (nucleo/Laco.h) while the Depurador is
// on. The Cpu stays ahead of the Maquina, as in the plain loop, unless the history or the
// trace is on: they need the Maquina up to date after every instruction. The history
// records a step per instruction, the watchpoints look at the bytes it touched, the trace
// receives it, with the characters the pump types and the interrupts the loop takes.
struct Depurador::Gancho {
    using Cpu = nucleo::CpuDepuracao;
    explicit Gancho(Depurador& d) : D(d), L(d.FLigados) {}
    Depurador& D;
    Ligados L; // a copy the compiler keeps in host registers, read again after each pump
    uint16_t PC = 0; // where the instruction started
    uint8_t* Passo = nullptr;
    uint64_t AcessosAntes = 0;
    uint8_t Acessos = 0;
    bool Esperando = false;
    int64_t Atendimentos = 0;

    KWARP16_INLINE void Antes(Maquina& m, Cpu& c) {
        PC = c.PC;
        Passo = L.Historico ? D.AbrePasso(m, c) : nullptr;
        AcessosAntes = c.Acessos;
        c.Anotados.NLidos = c.Anotados.NEscritas = 0;
    }
    // The watchpoints see the instruction's own accesses; a byte store into the I/O region
    // is tested once done (VigiaES), for a change.
    template <bool Execucao>
    KWARP16_INLINE bool Executada(Maquina& m, Cpu& c) {
        const uint8_t* mapa = L.Mapa;
        const bool vigia = Execucao && mapa && ToqueVigiado(mapa, c.Anotados) &&
                           D.TestaVigias(m, PC, c.Anotados);
        if (c.Aviso & nucleo::AvisoEscritaES) c.AnotaEscrita(m, static_cast<uint16_t>(c.EnderecoES));
        Acessos = static_cast<uint8_t>(c.Acessos - AcessosAntes);
        return vigia;
    }
    template <class Painel>
    KWARP16_INLINE bool Atualizar(const Painel&) const {
        return L.Atualiza;
    }
    KWARP16_INLINE bool PorInstrucao() const { return L.PorInstrucao; }
    KWARP16_INLINE void Curto(Maquina& m, Cpu& c) {
        if (Passo) D.FechaPasso(Passo, m, c.Anotados, Acessos, false);
    }
    KWARP16_INLINE void Salvo(Maquina& m, Cpu& c, bool lento) {
        if (Passo) D.FechaPasso(Passo, m, c.Anotados, Acessos, lento);
    }
    KWARP16_INLINE bool VigiaES(const Maquina& m, const Cpu& c) {
        return L.Mapa && D.TestaVigias(m, PC, c.Anotados);
    }
    KWARP16_INLINE void Instrucao(const Maquina& m, const Cpu& c) {
        if (D.FRastro) D.FRastro->Instrucao(m, PC, c.Anotados);
    }
    KWARP16_INLINE void AntesDaBomba(const Maquina& m) {
        Esperando = m.Memoria[EndStatusTeclado] & 0x80;
    }
    // The pump may have typed a character, and changed the settings.
    KWARP16_INLINE void DepoisDaBomba(const Maquina& m, const PainelFrontal& painel) {
        if (D.FRastro && !Esperando && (m.Memoria[EndStatusTeclado] & 0x80))
            D.FRastro->Tecla(m, m.Memoria[EndDadoTeclado]);
        D.LeLigados(painel);
        L = D.FLigados;
    }
    KWARP16_INLINE void AntesDaInterrupcao(const Maquina& m) { Atendimentos = m.ContAtendimentos; }
    KWARP16_INLINE void DepoisDaInterrupcao(const Maquina& m) {
        if (D.FRastro && m.ContAtendimentos != Atendimentos) D.FRastro->Interrupcao(m);
    }
    KWARP16_INLINE bool Vigiou() const { return D.FParada.has_value(); }
};

MotivoParada Depurador::Roda(Maquina& m, PainelFrontal& painel) {
    IniciaExecucao(m);
    LeLigados(painel);
    Gancho gancho(*this);
    const MotivoParada motivo = nucleo::LacoExecucao(m, painel, gancho);
    TerminaExecucao(m);
    return motivo;
}

MotivoParada Depurador::ExecutaPasso(Maquina& m, PainelFrontal& painel) {
    IniciaExecucao(m);
    LeLigados(painel);
    Gancho gancho(*this);
    const MotivoParada motivo = nucleo::PassoUnico(m, painel, gancho);
    TerminaExecucao(m);
    return motivo;
}

} // namespace kwarp16
