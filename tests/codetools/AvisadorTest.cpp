// The Avisador sees only the instructions its marks ask for; its warnings are those of the
// straightforward observer that looks at every instruction (kept here as the reference),
// on random programs with and without their source's map, in both modes, through runs with
// interrupts and typed characters, single steps and bytes written from outside a run.
#include "codetools/Avisos.h"
#include "codetools/MapaFonte.h"
#include "codetools/MontadorFonte.h"
#include "machine/Depuracao.h"
#include "machine/Dispositivos.h"
#include "machine/Execucao.h"
#include "machine/InstrucaoDecodificada.h"
#include "machine/RodaPrograma.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kwarp16 {
namespace {

std::string N(uint16_t v) {
    return std::to_string(v);
}

// The warnings as every instruction gives them, seen through the trace's interface.
class AvisadorDireto final : public Rastreador {
  public:
    AvisadorDireto(const Maquina& m, const MapaFonte* mapa)
        : FMapa(mapa && mapa->TemLinhas() ? mapa : nullptr), FEscrito(TamanhoMemoria, false) {
        for (int a = 0; a < TamanhoMemoria; ++a)
            FEscrito[static_cast<size_t>(a)] =
                m.Memoria[static_cast<size_t>(a)] != 0 ||
                (FMapa && FMapa->Linha(static_cast<uint16_t>(a)) != 0);
    }
    void NotaEscrita(uint16_t inicio, size_t n) {
        for (size_t i = 0; i < n && i < TamanhoMemoria; ++i)
            FEscrito[static_cast<uint16_t>(inicio + i)] = true;
    }
    std::vector<AvisoExecucao> Avisos;

    void Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) override {
        const InstrucaoDecodificada d =
            DecodificaInstrucao(m.Ultima.BytesMnemonico.data(), m.ModoCompatibilidade);
        const int tamanho = TamanhoInstrucao(d);
        const bool fora = !FEscrito[pc] && !ES(m, pc);
        if (fora && !FFora)
            Avisa(TipoAviso::ExecutaNaoEscrito, pc, pc,
                  "Executado o byte do endereço " + N(pc) +
                      ", que nenhuma carga, montagem ou escrita "
                      "escreveu: o programa passou do fim?");
        if (!fora)
            for (int i = 1; i < tamanho; ++i) FEscrito[static_cast<uint16_t>(pc + i)] = true;
        FFora = fora;
        if (FMapa) {
            for (uint8_t i = 0; i < a.NLidos; ++i) {
                const uint16_t b = a.Lidos[i];
                const bool propria = static_cast<uint16_t>(b - pc) < tamanho;
                if (!FEscrito[b] && !ES(m, b) && !propria && b != EndVetorInt &&
                    b != EndVetorInt + 1)
                    Avisa(TipoAviso::LeNaoEscrito, pc, b,
                          "A instrução em " + N(pc) + " leu o endereço " + N(b) +
                              ", em que nada foi escrito desde a carga.");
            }
            const uint16_t sp = m.Reg[6];
            const bool empilha =
                d.Familia == Familia::Jsr || (d.Operandos != Operandos::Nenhum &&
                                              d.Destino.Modo == 2 && d.Destino.Registrador == 6);
            for (uint8_t i = 0; i < a.NEscritas; ++i) {
                const uint16_t b = a.Escritas[i].Endereco;
                if (!FMapa->ByteDeInstrucao(b)) continue;
                if (empilha && (b == sp || b == static_cast<uint16_t>(sp + 1)))
                    Avisa(TipoAviso::PilhaNoPrograma, pc, sp,
                          "A pilha (SP = " + N(sp) +
                              ") cresceu sobre as instruções do programa, na instrução em " +
                              N(pc) + ": faltou reservar espaço para ela?");
                else
                    Avisa(TipoAviso::EscreveNoPrograma, pc, b,
                          "A instrução em " + N(pc) + " escreveu no endereço " + N(b) +
                              ", um byte de instrução do programa: código que se modifica, ou um "
                              "ponteiro perdido?");
            }
        }
        for (uint8_t i = 0; i < a.NEscritas; ++i)
            FEscrito[a.Escritas[i].Endereco] = true;
        if (d.Familia == Familia::Jsr) {
            if (FChamadas.size() == 4096) FChamadas.erase(FChamadas.begin());
            FChamadas.push_back({static_cast<uint16_t>(pc + tamanho), false});
        } else if (d.Familia == Familia::Rts) {
            const uint16_t volta = m.Reg[7];
            size_t k = FChamadas.size();
            while (k > 0 && (FChamadas[k - 1].second || FChamadas[k - 1].first != volta))
                --k;
            if (k > 0)
                FChamadas.resize(k - 1);
            else
                Avisa(TipoAviso::RetornoSemChamada, pc, volta,
                      "RTS em " + N(pc) + " volta para " + N(volta) +
                          ", endereço que nenhum JSR ativo empilhou.");
        } else if (d.Familia == Familia::Rti) {
            size_t k = FChamadas.size();
            while (k > 0 && !FChamadas[k - 1].second)
                --k;
            if (k > 0)
                FChamadas.resize(k - 1);
            else
                Avisa(TipoAviso::RtiSemInterrupcao, pc, m.Reg[7],
                      "RTI em " + N(pc) + " sem uma interrupção em tratamento.");
        }
    }
    void Interrupcao(const Maquina& m) override {
        for (int i = 0; i < 4; ++i)
            FEscrito[static_cast<uint16_t>(m.Reg[6] + i)] = true;
        if (FChamadas.size() == 4096) FChamadas.erase(FChamadas.begin());
        FChamadas.push_back({0, true});
    }
    void Tecla(const Maquina&, uint8_t) override {}

  private:
    void Avisa(TipoAviso t, uint16_t pc, uint16_t endereco, std::string mensagem) {
        if (Avisos.size() >= Avisador::MaximoAvisos || !FDitos.insert({t, pc}).second) return;
        Avisos.push_back({t, pc, endereco, std::move(mensagem)});
    }
    static bool ES(const Maquina& m, uint16_t a) { return a >= m.InicioES; }
    const MapaFonte* FMapa;
    std::vector<bool> FEscrito;
    bool FFora = false;
    std::vector<std::pair<uint16_t, bool>> FChamadas;
    std::set<std::pair<TipoAviso, uint16_t>> FDitos;
};

// Stops a run at an instruction count; types a character at every third pump and ticks the
// timer at every fifth, the pumps every 7 instructions.
class PainelRoteiro final : public PainelMudo {
  public:
    PainelRoteiro(Maquina& m, int64_t limite) : Limite(limite), FMaquina(m) {}
    int64_t Limite;
    uint64_t ProcessaEventos() override {
        const int64_t n = FMaquina.ContInstrucoes;
        if (n % 21 == 0 && !(FMaquina.Memoria[EndStatusTeclado] & 0x80))
            TeclaDigitada(FMaquina, static_cast<uint32_t>('a' + n % 26));
        if (n % 35 == 0) TickTimer(FMaquina);
        if (n >= Limite) {
            PedeParada(FMaquina, *this);
            return 1;
        }
        return static_cast<uint64_t>(std::min<int64_t>(7 - n % 7, Limite - n));
    }

  private:
    Maquina& FMaquina;
};

// A program of random stretches of code and data in empty memory (few HLTs), its source's
// map saying which stretches are instructions, a stack, a handler and interrupts on.
struct Programa {
    std::unique_ptr<Maquina> M = std::make_unique<Maquina>();
    MapaFonte Mapa;
};

Programa Aleatorio(uint32_t semente, bool compat) {
    Programa p;
    Maquina& m = *p.M;
    teste::PainelGravador mudo;
    DefineModoCompatibilidade(m, compat);
    ReiniciaMaquina(m, mudo);
    std::mt19937 g(semente);
    MontagemFonte montagem;
    int linha = 1;
    // Stretches in a few kilobytes, so that jumps land in them, between them and past them.
    for (int i = 0; i < 24; ++i) {
        const auto inicio = static_cast<int32_t>(g() % 4096);
        const auto tamanho = static_cast<int32_t>(2 + g() % 40);
        const bool instrucao = g() % 3 != 0;
        for (int32_t a = inicio; a < inicio + tamanho; ++a) {
            uint8_t b = static_cast<uint8_t>(g());
            if (b == 0xF0 && g() % 4 != 0) b = 0x00;
            if (g() % 8 == 0) b = 0; // a zero the source wrote
            m.Memoria[static_cast<size_t>(a)] = b;
        }
        montagem.Comandos.push_back({linha++, inicio, tamanho, instrucao});
    }
    // A stretch the source left empty, beside one it wrote with zeros.
    montagem.Comandos.push_back({linha++, 4096, 16, false});
    m.Reg[7] = static_cast<uint16_t>(g() % 64);
    // The stack above empty memory, anywhere, or right above a stretch of code.
    const ComandoMontado& c = montagem.Comandos[g() % montagem.Comandos.size()];
    const uint32_t pilha = g() % 3;
    m.Reg[6] = static_cast<uint16_t>(pilha == 0   ? 4200 + g() % 200
                                     : pilha == 1 ? g() % 4096
                                                  : c.Endereco + c.Tamanho);
    m.Memoria[EndVetorInt] = static_cast<uint8_t>(g() % 16);
    m.Memoria[EndVetorInt + 1] = static_cast<uint8_t>(g());
    if (!compat) m.Memoria[EndHabilitaInt] = 0x83;
    p.Mapa = MapaFonte(montagem);
    return p;
}

std::string Texto(const std::vector<AvisoExecucao>& avisos) {
    std::string t;
    for (const AvisoExecucao& a : avisos)
        t += std::string(NomeTipoAviso(a.Tipo)) + "@" + N(a.PC) + ":" + N(a.Endereco) + " " +
             a.Mensagem + "\n";
    return t;
}

TEST(Avisador, AvisaComoQuemVeTodaInstrucao) {
    int comAvisos = 0;
    std::set<TipoAviso> tipos;

    for (const bool compat : {false, true})
        for (const bool fonte : {true, false})
            for (uint32_t semente = 1; semente <= 40; ++semente) {
                SCOPED_TRACE(testing::Message() << "seed " << semente << (compat ? " compat" : "")
                                                << (fonte ? " source" : " image"));
                Programa p = Aleatorio(semente, compat);
                Maquina& a = *p.M;
                auto b = std::make_unique<Maquina>(a);
                const MapaFonte* mapa = fonte ? &p.Mapa : nullptr;
                AvisadorDireto direto(a, mapa);
                Avisador avisador(*b, mapa);
                Depurador da, db;
                da.DefineRastro(&direto);
                db.DefineObservador(&avisador);
                PainelRoteiro pa(a, 0), pb(*b, 0);
                // Steps, a run, bytes written by hand, steps and a longer run.
                auto passos = [&](int n) {
                    for (int i = 0; i < n; ++i) {
                        ExecutaInstrucao(a, pa, &da);
                        ExecutaInstrucao(*b, pb, &db);
                    }
                };
                auto roda = [&](int64_t ate) {
                    pa.Limite = pb.Limite = ate;
                    a.Rodando = b->Rodando = false;
                    RodaPrograma(a, pa, &da);
                    RodaPrograma(*b, pb, &db);
                };
                passos(5);
                roda(3000);
                const auto inicio = static_cast<uint16_t>(semente * 97 % 4096);
                direto.NotaEscrita(inicio, 64);
                avisador.NotaEscrita(inicio, 64);
                passos(5);
                roda(200000);
                ASSERT_EQ(a.Reg, b->Reg) << "the warnings changed the run";
                ASSERT_EQ(a.Memoria, b->Memoria);
                EXPECT_EQ(Texto(avisador.Avisos()), Texto(direto.Avisos));
                comAvisos += !direto.Avisos.empty();
                for (const AvisoExecucao& x : direto.Avisos)
                    tipos.insert(x.Tipo);
            }
    // The programs give warnings, of every kind.
    EXPECT_GT(comAvisos, 100);
    EXPECT_EQ(tipos.size(), 6u);
}

// Past the most warnings kept, the Avisador stops looking; the first ones are those of the
// straightforward observer.
TEST(Avisador, GuardaOsPrimeirosAvisos) {
    std::string fonte;
    for (int i = 0; i < 150; ++i)
        fonte += "        MOV " + std::to_string(5000 + i) + ", R0\n";
    fonte += "        HLT\n";
    const MontagemFonte montagem = MontaFonte(fonte, false);
    ASSERT_TRUE(montagem.Ok());
    const MapaFonte mapa(montagem);
    auto a = std::make_unique<Maquina>();
    teste::PainelGravador mudo;
    ReiniciaMaquina(*a, mudo);
    std::copy(montagem.Imagem.begin(), montagem.Imagem.end(), a->Memoria.begin());
    a->Reg[6] = 30000;
    auto b = std::make_unique<Maquina>(*a);
    AvisadorDireto direto(*a, &mapa);
    Avisador avisador(*b, &mapa);
    Depurador da, db;
    da.DefineRastro(&direto);
    db.DefineObservador(&avisador);
    PainelRoteiro pa(*a, 100000), pb(*b, 100000);
    RodaPrograma(*a, pa, &da);
    RodaPrograma(*b, pb, &db);
    ASSERT_EQ(direto.Avisos.size(), Avisador::MaximoAvisos);
    EXPECT_EQ(Texto(avisador.Avisos()), Texto(direto.Avisos));
}

// An Avisador destroyed before its Depurador leaves it, which runs on without it.
TEST(Avisador, DestruidoDeixaODepurador) {
    Programa p = Aleatorio(7, false);
    Depurador d;
    {
        Avisador avisador(*p.M, &p.Mapa);
        d.DefineObservador(&avisador);
        EXPECT_TRUE(d.Ativo());
    }
    EXPECT_EQ(d.ObservadorDefinido(), nullptr);
    EXPECT_FALSE(d.Ativo());
    PainelRoteiro painel(*p.M, 500);
    RodaPrograma(*p.M, painel, &d);
    EXPECT_GT(p.M->ContInstrucoes, 0);
}

} // namespace
} // namespace kwarp16
