#include "codetools/Montador.h"

#include "codetools/Caracteres.h"
#include "codetools/Numeros.h"
#include "codetools/Operando.h"
#include "machine/InstrucaoDecodificada.h"
#include "machine/Maquina.h"
#include "machine/Painel.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kwarp16 {

static_assert(TabelaMnemonicos.size() == 168);

namespace {

bool Valido(int32_t v) {
    return v >= 0 && v <= 65535;
}

bool Comeca(std::string_view linha, std::string_view inicio) {
    return linha.substr(0, inicio.size()) == inicio;
}

// A line of numbers separated by blanks: one byte for 0..255, two (high byte first) for
// 256..65535. At most nine bytes: once eight are held the rest is not read.
bool LeListaNumeros(std::string_view linha, bool decimal, std::vector<uint8_t>& bytes) {
    std::string_view resto = linha;
    do {
        const size_t branco = resto.find(' ');
        const std::string_view token = resto.substr(0, branco);
        resto =
            branco == std::string_view::npos ? std::string_view{} : Apara(resto.substr(branco + 1));
        const int32_t v = LeNumero(token, decimal);
        if (!Valido(v)) return false;
        if (v > 255) bytes.push_back(static_cast<uint8_t>(v >> 8));
        bytes.push_back(static_cast<uint8_t>(v));
    } while (!resto.empty() && bytes.size() < 8);
    return true;
}

// The slot whose mnemonic begins the line (its row of the instruction table), or -1 when
// there is none.
int ProcuraSlot(std::string& linha) {
    // A two-letter mnemonic gets its blank ("BR5", "OR R1,R2") and is taken as it is: "OR "
    // would otherwise be found inside "ROR " ("BR " is found at its own slot anyway).
    for (size_t i = 0; i < ConjuntoInstrucoes.size(); ++i) {
        const std::string_view m = ConjuntoInstrucoes[i].Mnemonico;
        if (m.size() == 2 && Comeca(linha, m)) {
            linha.insert(2, " ");
            return static_cast<int>(i);
        }
    }
    const std::string_view inicio = std::string_view(linha).substr(0, 3);
    const size_t p = inicio.empty() ? std::string_view::npos : TabelaMnemonicos.find(inicio);
    if (p == std::string_view::npos) return -1;
    return static_cast<int>((p + 1) / 4);
}

uint8_t Byte(int v) {
    return static_cast<uint8_t>(v);
}

// Writes the bytes from the address on. Only bytes that differ are replaced, and only they
// mark the memory as modified.
int Grava(Maquina& m, PainelFrontal& painel, uint16_t endereco, const std::vector<uint8_t>& bytes) {
    if (endereco + bytes.size() > static_cast<size_t>(TamanhoMemoria)) {
        // The bytes that do not fit, not the line's whole length.
        const size_t alem = endereco + bytes.size() - static_cast<size_t>(TamanhoMemoria);
        painel.MostraMensagem("ERRO: " + std::to_string(alem) +
                              (alem == 1 ? " byte passa" : " bytes passam") +
                              " do fim da memória.");
        return 0;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint8_t& celula = m.Memoria[endereco + i];
        if (celula != bytes[i]) {
            celula = bytes[i];
            m.MemoriaModificada = true;
        }
    }
    painel.AtualizaTudo();
    return static_cast<int>(bytes.size());
}

OperandoInstrucao Campo(const Operando& o) {
    return {static_cast<uint8_t>(o.Modo), static_cast<uint8_t>(o.Registrador), o.Palavra};
}

class TMontador {
  public:
    TMontador(uint16_t endereco, bool decimal, bool compatibilidade)
        : FEndereco(endereco), FDecimal(decimal), FCompatibilidade(compatibilidade) {}

    LinhaMontada Monta(std::string_view texto);

  private:
    bool Erro(const std::string& mensagem) {
        FSaida.Mensagens.push_back(mensagem);
        return false;
    }
    // An operand that fails gives its message.
    bool Le(std::string_view texto, Operando& o) {
        std::string mensagem;
        o = LeOperando(texto, FDecimal, mensagem);
        return !o.Falhou || Erro(mensagem);
    }
    bool Condicao(std::string_view operandos);
    bool Desvio(std::string_view operandos);
    bool Salto(std::string_view operandos);
    bool Sob(std::string_view operandos);
    bool Jsr(std::string_view operandos);
    bool Rts(std::string_view operandos);
    bool UmOperando(std::string_view operandos);
    bool DoisOperandos(std::string_view operandos);

    uint16_t FEndereco;
    bool FDecimal;
    bool FCompatibilidade;
    InstrucaoDecodificada FInstrucao;
    std::optional<uint16_t> FPalavraSob; // a word the register operand of SOB carried
    LinhaMontada FSaida;
};

LinhaMontada TMontador::Monta(std::string_view texto) {
    std::string linha(Apara(Maiusculas(texto)));

    // "CCC" and "BCC" are hexadecimal numbers too; they are always instructions.
    if (!Comeca(linha, "CCC") && !Comeca(linha, "BCC") &&
        LeListaNumeros(linha, FDecimal, FSaida.Bytes))
        return FSaida;
    FSaida.Bytes.clear();

    const int slot = ProcuraSlot(linha);
    if (slot < 0) {
        Erro("ERRO: Instrução desconhecida (" + linha + ").");
        return FSaida;
    }

    std::string operandos;
    for (char c : std::string_view(linha).substr(std::min<size_t>(3, linha.size())))
        if (c != ' ') operandos += c;

    // Read by the form of the slot's operands into the instruction's fields.
    FInstrucao = InstrucaoDaLinha(slot);
    bool ok = true;
    switch (FInstrucao.Operandos) {
    case Operandos::Nenhum:
        // Compatibility mode has no RTI: 78..7F are RTS there.
        if (ConjuntoInstrucoes[static_cast<size_t>(slot)].SoModoNormal && FCompatibilidade)
            ok = Erro("ERRO: Instrução desconhecida (" + linha + ").");
        break;
    case Operandos::Condicoes: ok = Condicao(operandos); break;
    case Operandos::Deslocamento: ok = Desvio(operandos); break;
    case Operandos::Endereco: ok = Salto(operandos); break;
    case Operandos::RegistradorDeslocamento: ok = Sob(operandos); break;
    case Operandos::RegistradorEndereco: ok = Jsr(operandos); break;
    case Operandos::Registrador: ok = Rts(operandos); break;
    case Operandos::Destino: ok = UmOperando(operandos); break;
    case Operandos::FonteDestino: ok = DoisOperandos(operandos); break;
    }
    if (!ok) return FSaida;

    const BytesInstrucao b = CodificaInstrucao(FInstrucao);
    FSaida.Bytes.assign(b.Bytes.begin(), b.Bytes.begin() + b.Tamanho);
    if (FPalavraSob) {
        FSaida.Bytes.push_back(static_cast<uint8_t>(*FPalavraSob >> 8));
        FSaida.Bytes.push_back(static_cast<uint8_t>(*FPalavraSob));
    }
    return FSaida;
}

// CCC and SCC: each of N, Z, V, C adds its bit; letters may repeat, in any order.
bool TMontador::Condicao(std::string_view operandos) {
    int b = 0;
    for (std::string_view c : Caracteres(operandos)) {
        if (Eh(c, 'N'))
            b |= 8;
        else if (Eh(c, 'Z'))
            b |= 4;
        else if (Eh(c, 'V'))
            b |= 2;
        else if (Eh(c, 'C'))
            b |= 1;
        else
            return Erro("ERRO: Código de condição inválido (" + std::string(c) + ").");
    }
    FInstrucao.Condicoes = Byte(b);
    return true;
}

// A raw displacement byte (a negative number counts back), or "A" and the target address.
// The distance to a target is not checked: its low 8 bits are taken as they are.
bool TMontador::Desvio(std::string_view operandos) {
    if (operandos.empty()) return Erro("ERRO: Deslocamento requerido.");
    int32_t deslocamento;
    if (operandos[0] == 'A') {
        const int32_t alvo = LeNumero(operandos.substr(1), FDecimal);
        if (!Valido(alvo)) return Erro("ERRO: Valor inválido (" + std::string(operandos) + ").");
        deslocamento = alvo - (FEndereco + 2);
    } else {
        deslocamento = LeNumero(operandos, FDecimal);
        if (!Valido(deslocamento))
            return Erro("ERRO: Valor inválido (" + std::string(operandos) + ").");
    }
    FInstrucao.Deslocamento = Byte(deslocamento);
    return true;
}

bool TMontador::Salto(std::string_view operandos) {
    Operando d;
    if (!Le(operandos, d)) return false;
    if (d.Modo == 0) return Erro("ERRO: Modo ilegal (0).");
    FInstrucao.Destino = Campo(d);
    return true;
}

// SOB Rn, D: the machine subtracts D from the PC, so a target lies before the instruction.
// Only the register of the first operand is used, but a word it carries is still written.
bool TMontador::Sob(std::string_view operandos) {
    const size_t virgula = operandos.find(',');
    if (virgula == std::string_view::npos) return Erro("ERRO: Esperado ','.");
    // A register that fails and a missing displacement both say so, in that order.
    Operando r;
    const bool registrador = Le(operandos.substr(0, virgula), r);
    const std::string_view texto = operandos.substr(virgula + 1);
    if (texto.empty()) return Erro("ERRO: Operando inválido.");
    if (!registrador) return false;
    bool valido;
    int32_t deslocamento;
    if (texto[0] == 'A') {
        const int32_t alvo = LeNumero(texto.substr(1), FDecimal);
        valido = Valido(alvo);
        deslocamento = (FEndereco + 2 - alvo) & 0xFF;
    } else {
        const int32_t v = LeNumero(texto, FDecimal);
        valido = Valido(v);
        deslocamento = v > 32767 ? v - 65536 : v;
    }
    if (!valido || deslocamento < -128 || deslocamento > 127)
        return Erro("ERRO: Valor inválido (" + std::string(texto) + ").");
    FInstrucao.Registrador = Byte(r.Registrador);
    FInstrucao.Deslocamento = Byte(deslocamento);
    FPalavraSob = r.Palavra;
    return true;
}

// JSR Rn, D: what stands between the register digit and the comma is not looked at.
bool TMontador::Jsr(std::string_view operandos) {
    const size_t virgula = operandos.find(',');
    if (virgula == std::string_view::npos) return Erro("ERRO: Esperado ','.");
    const auto c = Caracteres(operandos);
    if (!Eh(CaractereEm(c, 0), 'R') || !EhRegistrador(CaractereEm(c, 1)))
        return Erro("ERRO: Registrador inválido (" + std::string(CaractereEm(c, 0)) +
                    std::string(CaractereEm(c, 1)) + ").");
    Operando d;
    if (!Le(operandos.substr(virgula + 1), d)) return false;
    if (d.Modo == 0) return Erro("ERRO: Modo ilegal (0).");
    FInstrucao.Registrador = Byte(c[1][0] - '0');
    FInstrucao.Destino = Campo(d);
    return true;
}

bool TMontador::Rts(std::string_view operandos) {
    if (operandos.empty()) return Erro("ERRO: Registrador requerido.");
    const auto c = Caracteres(operandos);
    if (!Eh(CaractereEm(c, 0), 'R') || !EhRegistrador(CaractereEm(c, 1)))
        return Erro("ERRO: Registrador inválido (" + std::string(CaractereEm(c, 0)) +
                    std::string(CaractereEm(c, 1)) + ").");
    FInstrucao.Registrador = Byte(c[1][0] - '0');
    return true;
}

bool TMontador::UmOperando(std::string_view operandos) {
    Operando d;
    if (!Le(operandos, d)) return false;
    FInstrucao.Destino = Campo(d);
    return true;
}

bool TMontador::DoisOperandos(std::string_view operandos) {
    const size_t virgula = operandos.find(',');
    if (virgula == std::string_view::npos) return Erro("ERRO: Esperado ','.");
    Operando f, d;
    if (!Le(operandos.substr(0, virgula), f) || !Le(operandos.substr(virgula + 1), d)) return false;
    FInstrucao.Fonte = Campo(f);
    FInstrucao.Destino = Campo(d);
    return true;
}

} // namespace

LinhaMontada MontaLinha(std::string_view texto, uint16_t endereco, bool decimal,
                        bool compatibilidade) {
    return TMontador(endereco, decimal, compatibilidade).Monta(texto);
}

int MontaInstrucao(Maquina& m, PainelFrontal& painel, std::string_view texto, uint16_t endereco) {
    const LinhaMontada linha = MontaLinha(texto, endereco, m.BaseDecimal, m.ModoCompatibilidade);
    if (!linha.Mensagens.empty()) {
        for (const std::string& mensagem : linha.Mensagens)
            painel.MostraMensagem(mensagem);
        return 0;
    }
    return Grava(m, painel, endereco, linha.Bytes);
}

} // namespace kwarp16
