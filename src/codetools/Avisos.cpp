#include "codetools/Avisos.h"

#include "machine/InstrucaoDecodificada.h"
#include "machine/Maquina.h"

namespace kwarp16 {

namespace {

// Live calls kept: a program that never returns (a loop of JSR) keeps the newest.
constexpr size_t MaximoChamadas = 4096;

std::string N(uint16_t v) { return std::to_string(v); }

} // namespace

const char* NomeTipoAviso(TipoAviso t) {
    switch (t) {
    case TipoAviso::ExecutaNaoEscrito: return "executes-unwritten";
    case TipoAviso::EscreveNoPrograma: return "writes-program";
    case TipoAviso::LeNaoEscrito: return "reads-unwritten";
    case TipoAviso::RetornoSemChamada: return "return-without-call";
    case TipoAviso::RtiSemInterrupcao: return "rti-without-interrupt";
    case TipoAviso::PilhaNoPrograma: return "stack-in-program";
    }
    return "";
}

Avisador::Avisador(const Maquina& m, const MapaFonte* mapa)
    : FMapa(mapa && mapa->TemLinhas() ? mapa : nullptr), FEscrito(TamanhoMemoria, false) {
    for (int a = 0; a < TamanhoMemoria; ++a)
        FEscrito[static_cast<size_t>(a)] =
            m.Memoria[static_cast<size_t>(a)] != 0 || (FMapa && FMapa->Linha(static_cast<uint16_t>(a)) != 0);
}

// A byte at or above the I/O region of the compatibility mode is I/O in either mode:
// whether it was written never matters. Below it, a byte nothing wrote is marked for
// execution and writes (and reads, with the source, but for the interrupt vector, which
// the machine reads); the program's instructions are marked for writes. The bytes of the
// I/O region of the normal mode alone are marked as memory: the warnings then look at the
// mode in force. An address where running into empty memory was said needs to be seen no
// more for that while it stays unwritten: the loop's answer of its execution marks is then
// exact, since its instruction has no byte in that region.
uint8_t Avisador::MarcasDoByte(uint16_t endereco) const {
    if (Cheio()) return 0;
    uint8_t marcas = 0;
    if (!FEscrito[endereco] && endereco < InicioESCompatibilidade) {
        marcas |= MarcaExecucao | MarcaEscrita;
        if (FMapa && endereco != EndVetorInt && endereco != EndVetorInt + 1) marcas |= MarcaLeitura;
    }
    if (FMapa && FMapa->ByteDeInstrucao(endereco)) marcas |= MarcaEscrita;
    constexpr int maior = 6; // bytes of the longest instruction
    if (!FEscrito[endereco] && (endereco < InicioESNormal - (maior - 1) || endereco >= InicioESCompatibilidade) &&
        FDitos.count({TipoAviso::ExecutaNaoEscrito, endereco}))
        marcas |= MarcaExecucaoVista;
    return marcas;
}

void Avisador::Escreve(uint16_t endereco) {
    if (FEscrito[endereco]) return;
    FEscrito[endereco] = true;
    Remarca(endereco, 1);
}

void Avisador::NotaEscrita(uint16_t inicio, size_t n) {
    for (size_t i = 0; i < n && i < TamanhoMemoria; ++i) Escreve(static_cast<uint16_t>(inicio + i));
}

// The message is built only for a warning that is given.
template <class Mensagem>
void Avisador::Avisa(TipoAviso t, uint16_t pc, uint16_t endereco, Mensagem mensagem) {
    if (Cheio() || !FDitos.insert({t, pc}).second) return;
    FAvisos.push_back({t, pc, endereco, mensagem()});
    if (Cheio())
        Remarca(0, TamanhoMemoria); // nothing more to look at
    else if (t == TipoAviso::ExecutaNaoEscrito)
        Remarca(pc, 1);
}

bool Avisador::Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a, bool anterior) {
    if (Cheio()) return false;
    const InstrucaoDecodificada d = DecodificaInstrucao(m.Ultima.BytesMnemonico.data(), m.ModoCompatibilidade);
    const int tamanho = TamanhoInstrucao(d);
    // Running into empty memory is said once, where it began, not at every byte after. The
    // first byte tells: the other bytes of an instruction that was written (a zero word of an
    // image's instruction, of one typed by hand) are the program's, written from now on.
    const bool fora = !FEscrito[pc] && !ES(m, pc);
    if (fora && !anterior)
        Avisa(TipoAviso::ExecutaNaoEscrito, pc, pc, [&] {
            return "Executado o byte do endereço " + N(pc) +
                   ", que nenhuma carga, montagem ou escrita escreveu: o programa passou do fim?";
        });
    if (!fora)
        for (int i = 1; i < tamanho; ++i)
            if (!ES(m, static_cast<uint16_t>(pc + i))) Escreve(static_cast<uint16_t>(pc + i));
    if (FMapa) {
        for (uint8_t i = 0; i < a.NLidos; ++i) {
            const uint16_t b = a.Lidos[i];
            const bool propria = static_cast<uint16_t>(b - pc) < tamanho;
            if (!FEscrito[b] && !ES(m, b) && !propria && b != EndVetorInt && b != EndVetorInt + 1)
                Avisa(TipoAviso::LeNaoEscrito, pc, b, [&] {
                    return "A instrução em " + N(pc) + " leu o endereço " + N(b) +
                           ", em que nada foi escrito desde a carga.";
                });
        }
        // A store into the program: by a push (the stack grew into it) or by anything else.
        const uint16_t sp = m.Reg[6];
        const bool empilha = d.Familia == Familia::Jsr ||
                             (d.Operandos != Operandos::Nenhum && d.Destino.Modo == 2 && d.Destino.Registrador == 6);
        for (uint8_t i = 0; i < a.NEscritas; ++i) {
            const uint16_t b = a.Escritas[i].Endereco;
            if (!FMapa->ByteDeInstrucao(b)) continue;
            if (empilha && (b == sp || b == static_cast<uint16_t>(sp + 1)))
                Avisa(TipoAviso::PilhaNoPrograma, pc, sp, [&] {
                    return "A pilha (SP = " + N(sp) + ") cresceu sobre as instruções do programa, na instrução em " +
                           N(pc) + ": faltou reservar espaço para ela?";
                });
            else
                Avisa(TipoAviso::EscreveNoPrograma, pc, b, [&] {
                    return "A instrução em " + N(pc) + " escreveu no endereço " + N(b) +
                           ", um byte de instrução do programa: código que se modifica, ou um ponteiro perdido?";
                });
        }
    }
    for (uint8_t i = 0; i < a.NEscritas; ++i) Escreve(a.Escritas[i].Endereco);

    // Calls and returns: a return goes back to a live call, or says where it went.
    if (d.Familia == Familia::Jsr) {
        if (FChamadas.size() == MaximoChamadas) FChamadas.erase(FChamadas.begin());
        FChamadas.push_back({static_cast<uint16_t>(pc + tamanho), false});
    } else if (d.Familia == Familia::Rts) {
        const uint16_t volta = m.Reg[7];
        size_t k = FChamadas.size();
        while (k > 0 && (FChamadas[k - 1].second || FChamadas[k - 1].first != volta)) --k;
        if (k > 0) {
            FChamadas.resize(k - 1);
        } else {
            Avisa(TipoAviso::RetornoSemChamada, pc, volta, [&] {
                return "RTS em " + N(pc) + " volta para " + N(volta) + ", endereço que nenhum JSR ativo empilhou.";
            });
        }
    } else if (d.Familia == Familia::Rti) {
        size_t k = FChamadas.size();
        while (k > 0 && !FChamadas[k - 1].second) --k;
        if (k > 0) {
            FChamadas.resize(k - 1);
        } else {
            Avisa(TipoAviso::RtiSemInterrupcao, pc, m.Reg[7],
                  [&] { return "RTI em " + N(pc) + " sem uma interrupção em tratamento."; });
        }
    }
    return fora;
}

void Avisador::Interrupcao(const Maquina& m) {
    if (Cheio()) return;
    // The entry pushed the return address and status: those bytes are written now.
    for (int i = 0; i < 4; ++i) Escreve(static_cast<uint16_t>(m.Reg[6] + i));
    if (FChamadas.size() == MaximoChamadas) FChamadas.erase(FChamadas.begin());
    FChamadas.push_back({0, true});
}

} // namespace kwarp16
