#include "machine/Dispositivos.h"

namespace kwarp16 {

ResultadoTecla TeclaDigitada(Maquina& m, uint32_t codigo) {
    if (!m.Rodando) return ResultadoTecla::Ignorada;
    if (m.Memoria[EndStatusTeclado] & 0x80) return ResultadoTecla::Recusada;
    m.Memoria[EndStatusTeclado] |= 0x80;
    m.Memoria[EndDadoTeclado] = static_cast<uint8_t>(codigo);
    if (!m.ModoCompatibilidade) {
        m.Memoria[EndStatusInt] |= 0x02;
        ++m.ContPedidosTeclado;
    }
    return ResultadoTecla::Aceita;
}

bool TickTimer(Maquina& m) {
    if (m.ModoCompatibilidade || !m.Rodando) return false;
    m.Memoria[EndStatusInt] |= 0x01;
    ++m.ContPedidosTimer;
    return true;
}

void EntraInterrupcao(Maquina& m) {
    const uint8_t s = m.Memoria[EndStatusInt];
    const uint8_t f = static_cast<uint8_t>((s & 0x80) + 8 * m.FlagN + 4 * m.FlagZ + 2 * m.FlagV + m.FlagC);
    uint16_t& sp = m.Reg[6];
    sp = static_cast<uint16_t>(sp - 2);
    EscrevePalavra(m, sp, m.Reg[7]);
    sp = static_cast<uint16_t>(sp - 2);
    m.Memoria[sp] = f & 0x80;
    m.Memoria[static_cast<uint16_t>(sp + 1)] = f & 0x0F;
    m.Memoria[EndStatusInt] |= 0x80;
    m.Memoria[EndHabilitaInt] &= 0x7F;
    m.Reg[7] = LePalavra(m, EndVetorInt);
    ++m.ContAtendimentos;
    m.TratandoInterrupcao = true;
}

std::string TextoEstatisticas(const Maquina& m) {
    auto linha = [](const char* texto, int64_t n) { return texto + std::to_string(n) + "\r\n"; };
    return linha("Total de instruções executadas: ", m.ContTotalInstrucoes) +
           linha("Instruções em tratamento de interrupção: ", m.ContInstrucoesTratamento) +
           linha("Atendimentos de interrupção: ", m.ContAtendimentos) +
           linha("Execução da instrução RTI: ", m.ContRTI) + "\r\n" +
           linha("Interrupções de teclado: ", m.ContPedidosTeclado) +
           linha("Bit IPS do Teclado ligado por programa: ", m.ContIPSTecladoLigado) +
           linha("Bit IPS do Teclado desligado por programa: ", m.ContIPSTecladoDesligado) + "\r\n" +
           linha("Interrupções de timer: ", m.ContPedidosTimer) +
           linha("Bit IPS do Timer ligado por programa: ", m.ContIPSTimerLigado) +
           linha("Bit IPS do Timer desligado por programa: ", m.ContIPSTimerDesligado);
}

} // namespace kwarp16
