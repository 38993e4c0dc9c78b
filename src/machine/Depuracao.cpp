#include "machine/Depuracao.h"

#include "machine/Dispositivos.h"
#include "machine/Painel.h"
#include "machine/RodaPrograma.h"
#include "machine/nucleo/Despacho.h"

#include <algorithm>
#include <cstring>

namespace kwarp16 {

namespace {

// The history is a sequence of steps, one per executed instruction, each holding what
// undoes it. A step is laid out as
//     Cabecalho | EstadoCurto | Escrita x NEscritas | [EstadoLongo] | uint32_t size
// EstadoCurto is the machine before the instruction, apart from memory; the writes give
// back the bytes it wrote; EstadoLongo, present when the instruction was followed by the
// slow path (an I/O store, HLT, RTI, a pump, an interrupt test), is the machine after the
// instruction and before that path, with the I/O region and the four bytes below the stack
// pointer that interrupt entry writes. The size at the end lets the history be read from
// its newest step backwards; the header, from its oldest forwards.

struct Cabecalho {
    uint8_t NEscritas = 0;
    uint8_t TemLongo = 0;
};

struct EstadoCurto {
    std::array<uint16_t, 8> Reg;
    RegistroInstrucao Ultima;
    uint8_t Flags; // N Z V C in bits 3..0, TratandoInterrupcao in bit 4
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

constexpr size_t TamanhoCabecalho = 8;
constexpr size_t MaximoPasso = TamanhoCabecalho + sizeof(EstadoCurto) +
                               sizeof(Escrita) * std::tuple_size_v<decltype(AcessosInstrucao::Escritas)> +
                               sizeof(EstadoLongo) + sizeof(uint32_t);

EstadoCurto LeCurto(const Maquina& m) {
    EstadoCurto e;
    e.Reg = m.Reg;
    e.Ultima = m.Ultima;
    e.Flags = static_cast<uint8_t>(m.FlagN << 3 | m.FlagZ << 2 | m.FlagV << 1 | m.FlagC |
                                   (m.TratandoInterrupcao ? 16 : 0));
    e.ContAcessos = m.ContAcessos;
    e.ContInstrucoes = m.ContInstrucoes;
    e.ContTotalInstrucoes = m.ContTotalInstrucoes;
    e.ContInstrucoesTratamento = m.ContInstrucoesTratamento;
    return e;
}

void RestauraCurto(Maquina& m, const EstadoCurto& e) {
    m.Reg = e.Reg;
    m.Ultima = e.Ultima;
    m.FlagN = (e.Flags >> 3) & 1;
    m.FlagZ = (e.Flags >> 2) & 1;
    m.FlagV = (e.Flags >> 1) & 1;
    m.FlagC = e.Flags & 1;
    m.TratandoInterrupcao = (e.Flags & 16) != 0;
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

std::string Numero(uint16_t v, bool decimal) {
    if (decimal) return std::to_string(v);
    static constexpr char Digitos[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), Digitos[v & 15]);
        v = static_cast<uint16_t>(v >> 4);
    } while (v != 0);
    return s;
}

} // namespace

std::string MensagemVigia(const ParadaVigia& p, bool decimal) {
    return "Watchpoint atingido em " + Numero(p.Endereco, decimal) + " (PC=" +
           Numero(p.PC, decimal) + ").";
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
    return FBlocos.back().Dados.get() + FBlocos.back().Uso;
}

void Depurador::Confirma(size_t n) {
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
    uint32_t tamanho = 0;
    std::memcpy(&tamanho, b.Dados.get() + b.Uso - sizeof tamanho, sizeof tamanho);
    const uint8_t* p = b.Dados.get() + b.Uso - tamanho;
    Cabecalho h;
    std::memcpy(&h, p, sizeof h);
    EstadoCurto antes;
    std::memcpy(&antes, p + TamanhoCabecalho, sizeof antes);
    const uint8_t* escritas = p + TamanhoCabecalho + sizeof antes;
    if (h.TemLongo) {
        EstadoLongo depois;
        std::memcpy(&depois, escritas + h.NEscritas * sizeof(Escrita), sizeof depois);
        RestauraLongo(m, depois);
    }
    for (int i = h.NEscritas - 1; i >= 0; --i) {
        Escrita e;
        std::memcpy(&e, escritas + i * sizeof(Escrita), sizeof e);
        m.Memoria[e.Endereco] = e.Antes;
    }
    RestauraCurto(m, antes);
    b.Uso -= tamanho;
    --b.Passos;
    --FPassos;
    return true;
}

size_t Depurador::Volta(Maquina& m, size_t n) {
    if (FPassos == 0) return 0;
    if (Selo(m) != FSelo) {
        LimpaHistorico();
        return 0;
    }
    size_t feitos = 0;
    while (feitos < n && VoltaUm(m)) ++feitos;
    FSelo = Selo(m);
    return feitos;
}

// A fingerprint of what instructions change: a machine changed by other means since the
// last recorded step does not match the history any more.
uint64_t Depurador::Selo(const Maquina& m) const {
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

void Depurador::IniciaExecucao(const Maquina& m) {
    FParada.reset();
    if (FPassos > 0 && Selo(m) != FSelo) LimpaHistorico();
}

void Depurador::TerminaExecucao(const Maquina& m) {
    if (FHistoricoLigado) FSelo = Selo(m);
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

// One instruction with everything on. The Maquina is up to date before and after it.
bool Depurador::Passo(Maquina& m, nucleo::CpuDepuracao& c, PainelFrontal& painel, bool execucao) {
    const uint16_t pc = c.PC;
    uint8_t* passo = nullptr;
    if (FHistoricoLigado) {
        passo = Reserva(MaximoPasso);
        const EstadoCurto antes = LeCurto(m);
        std::memcpy(passo + TamanhoCabecalho, &antes, sizeof antes);
    }
    AcessosInstrucao& a = c.Anotados;
    a.NLidos = a.NEscritas = 0;
    nucleo::ExecutaInstrucaoNucleo(m, c);
    nucleo::Salva(m, c);
    const uint8_t aviso = c.Aviso;
    const bool lento = aviso || (execucao && c.Contagem == 0);
    if (aviso & nucleo::AvisoEscritaES) c.AnotaEscrita(m, static_cast<uint16_t>(c.EnderecoES));

    if (passo) {
        Cabecalho h;
        h.NEscritas = a.NEscritas;
        h.TemLongo = lento;
        std::memcpy(passo, &h, sizeof h);
        size_t uso = TamanhoCabecalho + sizeof(EstadoCurto);
        std::memcpy(passo + uso, a.Escritas.data(), a.NEscritas * sizeof(Escrita));
        uso += a.NEscritas * sizeof(Escrita);
        if (lento) {
            const EstadoLongo depois = LeLongo(m);
            std::memcpy(passo + uso, &depois, sizeof depois);
            uso += sizeof depois;
        }
        const auto tamanho = static_cast<uint32_t>(uso + sizeof(uint32_t));
        std::memcpy(passo + uso, &tamanho, sizeof tamanho);
        Confirma(tamanho);
    }

    if (aviso) nucleo::Conclui(m, aviso, c.EnderecoES, c.ValorES, painel);
    const bool vigia = execucao && FMapa && TestaVigias(m, pc, a);
    if (FRastro) FRastro->Instrucao(m, pc, a);

    bool recarrega = aviso != 0;
    if (execucao && !vigia) {
        const bool atualiza = painel.AtualizarRegistradores();
        if (atualiza) painel.AtualizaRegistradores();
        if (lento || atualiza) {
            if (c.Contagem == 0) {
                const bool esperando = m.Memoria[EndStatusTeclado] & 0x80;
                c.Contagem = c.ContagemSalva = std::max<uint64_t>(painel.ProcessaEventos(), 1);
                if (FRastro && !esperando && (m.Memoria[EndStatusTeclado] & 0x80))
                    FRastro->Tecla(m, m.Memoria[EndDadoTeclado]);
            }
            if (!m.ModoCompatibilidade) {
                const int64_t atendimentos = m.ContAtendimentos;
                TestaInterrupcao(m);
                if (FRastro && m.ContAtendimentos != atendimentos) FRastro->Interrupcao(m);
            }
            recarrega = true;
        }
    }
    if (vigia) m.Rodando = false;
    if (recarrega || vigia) {
        nucleo::Carrega(c, m);
        if (!execucao) c.Aviso = 0; // a single step takes no interrupt
    }
    return vigia || !c.Rodando;
}

void RodaDepurando(Maquina& m, PainelFrontal& painel, Depurador& depurador) {
    depurador.IniciaExecucao(m);
    nucleo::Trabalho t;
    nucleo::CpuDepuracao c(t);
    nucleo::Carrega(c, m);
    c.Contagem = c.ContagemSalva = 1; // the first pump follows the first instruction
    while (c.PC != c.Breakpoint && !depurador.Passo(m, c, painel, true)) {
    }
    depurador.TerminaExecucao(m);
    FechaExecucao(m, painel, &depurador);
}

} // namespace kwarp16
