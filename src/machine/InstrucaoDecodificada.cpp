#include "machine/InstrucaoDecodificada.h"

namespace kwarp16 {

namespace {

uint16_t Palavra(const uint8_t* b) {
    return static_cast<uint16_t>((b[0] << 8) | b[1]);
}

// The operand of a mode and register, with its word read from p when it owns one; p then
// moves past the word.
OperandoInstrucao Operando(int modo, int registrador, const uint8_t*& p) {
    OperandoInstrucao o{static_cast<uint8_t>(modo), static_cast<uint8_t>(registrador), {}};
    if (TemPalavra(modo, registrador)) {
        o.Palavra = Palavra(p);
        p += 2;
    }
    return o;
}

uint16_t CampoOperando(uint16_t opcode, const OperandoInstrucao& o) {
    return CampoRegistradorOperando.Escreve(CampoModo.Escreve(opcode, o.Modo), o.Registrador);
}

} // namespace

InstrucaoDecodificada DecodificaInstrucao(const uint8_t* b, bool compatibilidade) {
    const Decodificacao& d = Decodifica(b[0], compatibilidade);
    InstrucaoDecodificada i;
    i.Linha = d.Linha;
    i.Familia = d.Familia;
    i.Operandos = d.Operandos;
    i.Operacao = d.Operacao;
    const uint16_t opcode = PalavraOpcode(b[0], TemSegundoByte(d.Operandos) ? b[1] : 0);
    i.Fixo = static_cast<uint16_t>(opcode & ~CamposDaForma(d.Operandos));
    const uint8_t* p = b + 2; // the words follow the opcode
    switch (d.Operandos) {
    case Operandos::Nenhum: break;
    case Operandos::Condicoes: i.Condicoes = static_cast<uint8_t>(CampoCondicoes.Le(opcode)); break;
    case Operandos::RegistradorDeslocamento:
        i.Registrador = static_cast<uint8_t>(CampoRegistrador.Le(opcode));
        [[fallthrough]];
    case Operandos::Deslocamento:
        i.Deslocamento = static_cast<uint8_t>(CampoDeslocamento.Le(opcode));
        break;
    case Operandos::Registrador:
        i.Registrador = static_cast<uint8_t>(CampoRegistrador.Le(opcode));
        break;
    case Operandos::RegistradorEndereco:
        i.Registrador = static_cast<uint8_t>(CampoRegistrador.Le(opcode));
        [[fallthrough]];
    case Operandos::Endereco:
    case Operandos::Destino:
        i.Destino = Operando(CampoModo.Le(opcode), CampoRegistradorOperando.Le(opcode), p);
        break;
    case Operandos::FonteDestino:
        i.Fonte = Operando(CampoModoFonte.Le(opcode), CampoRegistradorFonte.Le(opcode), p);
        i.Destino = Operando(CampoModo.Le(opcode), CampoRegistradorOperando.Le(opcode), p);
        break;
    }
    return i;
}

BytesInstrucao CodificaInstrucao(const InstrucaoDecodificada& i) {
    uint16_t opcode = i.Fixo;
    switch (i.Operandos) {
    case Operandos::Nenhum: break;
    case Operandos::Condicoes: opcode = CampoCondicoes.Escreve(opcode, i.Condicoes); break;
    case Operandos::RegistradorDeslocamento:
        opcode = CampoRegistrador.Escreve(opcode, i.Registrador);
        [[fallthrough]];
    case Operandos::Deslocamento: opcode = CampoDeslocamento.Escreve(opcode, i.Deslocamento); break;
    case Operandos::Registrador: opcode = CampoRegistrador.Escreve(opcode, i.Registrador); break;
    case Operandos::RegistradorEndereco:
        opcode = CampoRegistrador.Escreve(opcode, i.Registrador);
        [[fallthrough]];
    case Operandos::Endereco:
    case Operandos::Destino: opcode = CampoOperando(opcode, i.Destino); break;
    case Operandos::FonteDestino:
        opcode = CampoModoFonte.Escreve(opcode, i.Fonte.Modo);
        opcode = CampoRegistradorFonte.Escreve(opcode, i.Fonte.Registrador);
        opcode = CampoOperando(opcode, i.Destino);
        break;
    }
    BytesInstrucao r;
    auto poe = [&r](uint8_t byte) { r.Bytes[static_cast<size_t>(r.Tamanho++)] = byte; };
    poe(static_cast<uint8_t>(opcode >> 8));
    if (TemSegundoByte(i.Operandos)) poe(static_cast<uint8_t>(opcode));
    for (const OperandoInstrucao* o : {&i.Fonte, &i.Destino})
        if (o->Palavra) {
            poe(static_cast<uint8_t>(*o->Palavra >> 8));
            poe(static_cast<uint8_t>(*o->Palavra));
        }
    return r;
}

InstrucaoDecodificada InstrucaoDaLinha(int linha) {
    const Instrucao& l = ConjuntoInstrucoes[static_cast<size_t>(linha)];
    InstrucaoDecodificada i;
    i.Linha = linha;
    i.Fixo = PalavraOpcode(l.Byte0, 0);
    i.Familia = l.Familia;
    i.Operandos = l.Operandos;
    i.Operacao = l.Operacao;
    return i;
}

int TamanhoInstrucao(const InstrucaoDecodificada& i) {
    return (TemSegundoByte(i.Operandos) ? 2 : 1) + (i.Fonte.Palavra ? 2 : 0) +
           (i.Destino.Palavra ? 2 : 0);
}

std::optional<uint16_t> AlvoDesvio(const InstrucaoDecodificada& i, uint16_t endereco) {
    const int d = static_cast<int8_t>(i.Deslocamento);
    if (i.Familia == Familia::Desvio) return static_cast<uint16_t>(endereco + 2 + d);
    if (i.Familia == Familia::Sob) return static_cast<uint16_t>(endereco + 2 - d);
    return std::nullopt;
}

std::optional<uint16_t> AlvoSalto(const InstrucaoDecodificada& i) {
    if (!OperandoEhEndereco(i.Operandos) || i.Destino.Modo != 5 || i.Destino.Registrador != 7)
        return std::nullopt;
    return i.Destino.Palavra;
}

} // namespace kwarp16
