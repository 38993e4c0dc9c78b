#include "codetools/Montador.h"

#include "codetools/Caracteres.h"
#include "codetools/Numeros.h"
#include "codetools/Operando.h"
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

void AcrescentaPalavra(std::vector<uint8_t>& palavras, const std::optional<uint16_t>& p) {
    if (!p) return;
    palavras.push_back(static_cast<uint8_t>(*p >> 8));
    palavras.push_back(static_cast<uint8_t>(*p));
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

class TMontador {
  public:
    TMontador(Maquina& m, PainelFrontal& painel, uint16_t endereco)
        : FMaquina(m), FPainel(painel), FEndereco(endereco), FDecimal(m.BaseDecimal) {}

    int Monta(std::string_view texto);

  private:
    bool Erro(const std::string& mensagem) {
        FPainel.MostraMensagem(mensagem);
        return false;
    }
    bool Condicao(uint8_t b0, std::string_view operandos);
    bool Desvio(uint8_t b0, std::string_view operandos);
    bool Salto(uint8_t b0, std::string_view operandos);
    bool Sob(uint8_t b0, std::string_view operandos);
    bool Jsr(uint8_t b0, std::string_view operandos);
    bool Rts(uint8_t b0, std::string_view operandos);
    bool UmOperando(uint8_t b0, std::string_view operandos);
    bool DoisOperandos(uint8_t b0, std::string_view operandos);

    Maquina& FMaquina;
    PainelFrontal& FPainel;
    uint16_t FEndereco;
    bool FDecimal;
    std::vector<uint8_t> FBytes;    // the instruction's own bytes
    std::vector<uint8_t> FPalavras; // the extra words, high byte first
};

int TMontador::Monta(std::string_view texto) {
    std::string linha(Apara(Maiusculas(texto)));

    // "CCC" and "BCC" are hexadecimal numbers too; they are always instructions.
    if (!Comeca(linha, "CCC") && !Comeca(linha, "BCC") && LeListaNumeros(linha, FDecimal, FBytes))
        return Grava(FMaquina, FPainel, FEndereco, FBytes);
    FBytes.clear();

    const int slot = ProcuraSlot(linha);
    if (slot < 0) {
        Erro("ERRO: Instrução desconhecida (" + linha + ").");
        return 0;
    }

    std::string operandos;
    for (char c : std::string_view(linha).substr(std::min<size_t>(3, linha.size())))
        if (c != ' ') operandos += c;

    // Encoded by the form of the slot's operands; the first byte comes from the table.
    const Instrucao& instrucao = ConjuntoInstrucoes[slot];
    const uint8_t b0 = instrucao.Byte0;
    bool ok = true;
    switch (instrucao.Operandos) {
    case Operandos::Nenhum:
        // Compatibility mode has no RTI: 78..7F are RTS there.
        if (instrucao.SoModoNormal && FMaquina.ModoCompatibilidade) {
            Erro("ERRO: Instrução desconhecida (" + linha + ").");
            return 0;
        }
        FBytes = {b0};
        break;
    case Operandos::Condicoes: ok = Condicao(b0, operandos); break;
    case Operandos::Deslocamento: ok = Desvio(b0, operandos); break;
    case Operandos::Endereco: ok = Salto(b0, operandos); break;
    case Operandos::RegistradorDeslocamento: ok = Sob(b0, operandos); break;
    case Operandos::RegistradorEndereco: ok = Jsr(b0, operandos); break;
    case Operandos::Registrador: ok = Rts(b0, operandos); break;
    case Operandos::Destino: ok = UmOperando(b0, operandos); break;
    case Operandos::FonteDestino: ok = DoisOperandos(b0, operandos); break;
    }
    if (!ok) return 0;

    FBytes.insert(FBytes.end(), FPalavras.begin(), FPalavras.end());
    return Grava(FMaquina, FPainel, FEndereco, FBytes);
}

// CCC and SCC: each of N, Z, V, C adds its bit; letters may repeat, in any order.
bool TMontador::Condicao(uint8_t b0, std::string_view operandos) {
    int b = b0;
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
    FBytes = {Byte(b)};
    return true;
}

// A raw displacement byte (a negative number counts back), or "A" and the target address.
// The distance to a target is not checked: its low 8 bits are taken as they are.
bool TMontador::Desvio(uint8_t b0, std::string_view operandos) {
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
    FBytes = {b0, Byte(deslocamento)};
    return true;
}

bool TMontador::Salto(uint8_t b0, std::string_view operandos) {
    const Operando d = LeOperando(operandos, FDecimal, FPainel);
    if (d.Falhou) return false;
    if (d.Modo == 0) return Erro("ERRO: Modo ilegal (0).");
    FBytes = {b0, Byte(8 * d.Modo + d.Registrador)};
    AcrescentaPalavra(FPalavras, d.Palavra);
    return true;
}

// SOB Rn, D: the machine subtracts D from the PC, so a target lies before the instruction.
// Only the register of the first operand is used, but a word it carries is still written.
bool TMontador::Sob(uint8_t b0, std::string_view operandos) {
    const size_t virgula = operandos.find(',');
    if (virgula == std::string_view::npos) return Erro("ERRO: Esperado ','.");
    const Operando r = LeOperando(operandos.substr(0, virgula), FDecimal, FPainel);
    const std::string_view texto = operandos.substr(virgula + 1);
    if (texto.empty()) return Erro("ERRO: Operando inválido.");
    if (r.Falhou) return false;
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
    FBytes = {Byte(b0 + r.Registrador), Byte(deslocamento)};
    AcrescentaPalavra(FPalavras, r.Palavra);
    return true;
}

// JSR Rn, D: what stands between the register digit and the comma is not looked at.
bool TMontador::Jsr(uint8_t b0, std::string_view operandos) {
    const size_t virgula = operandos.find(',');
    if (virgula == std::string_view::npos) return Erro("ERRO: Esperado ','.");
    const auto c = Caracteres(operandos);
    if (!Eh(CaractereEm(c, 0), 'R') || !EhRegistrador(CaractereEm(c, 1)))
        return Erro("ERRO: Registrador inválido (" + std::string(CaractereEm(c, 0)) +
                    std::string(CaractereEm(c, 1)) + ").");
    const Operando d = LeOperando(operandos.substr(virgula + 1), FDecimal, FPainel);
    if (d.Falhou) return false;
    if (d.Modo == 0) return Erro("ERRO: Modo ilegal (0).");
    FBytes = {Byte(b0 + (c[1][0] - '0')), Byte(8 * d.Modo + d.Registrador)};
    AcrescentaPalavra(FPalavras, d.Palavra);
    return true;
}

bool TMontador::Rts(uint8_t b0, std::string_view operandos) {
    if (operandos.empty()) return Erro("ERRO: Registrador requerido.");
    const auto c = Caracteres(operandos);
    if (!Eh(CaractereEm(c, 0), 'R') || !EhRegistrador(CaractereEm(c, 1)))
        return Erro("ERRO: Registrador inválido (" + std::string(CaractereEm(c, 0)) +
                    std::string(CaractereEm(c, 1)) + ").");
    FBytes = {Byte(b0 + (c[1][0] - '0'))};
    return true;
}

bool TMontador::UmOperando(uint8_t b0, std::string_view operandos) {
    const Operando d = LeOperando(operandos, FDecimal, FPainel);
    if (d.Falhou) return false;
    FBytes = {b0, Byte(8 * d.Modo + d.Registrador)};
    AcrescentaPalavra(FPalavras, d.Palavra);
    return true;
}

// Source fields: B1 bits 3..1 mode, B1 bit 0 and B2 bits 7..6 the register.
bool TMontador::DoisOperandos(uint8_t b0, std::string_view operandos) {
    const size_t virgula = operandos.find(',');
    if (virgula == std::string_view::npos) return Erro("ERRO: Esperado ','.");
    const Operando f = LeOperando(operandos.substr(0, virgula), FDecimal, FPainel);
    if (f.Falhou) return false;
    const Operando d = LeOperando(operandos.substr(virgula + 1), FDecimal, FPainel);
    if (d.Falhou) return false;
    FBytes = {Byte(b0 + 2 * f.Modo + f.Registrador / 4),
              Byte(64 * (f.Registrador % 4) + 8 * d.Modo + d.Registrador)};
    AcrescentaPalavra(FPalavras, f.Palavra);
    AcrescentaPalavra(FPalavras, d.Palavra);
    return true;
}

} // namespace

int MontaInstrucao(Maquina& m, PainelFrontal& painel, std::string_view texto, uint16_t endereco) {
    return TMontador(m, painel, endereco).Monta(texto);
}

} // namespace kwarp16
