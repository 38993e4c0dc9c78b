// kwarp16-cli run: loads an image into a fresh machine and runs or steps it.
#include "app/cli/Cli.h"
#include "app/cli/PainelRunner.h"
#include "codetools/Avisos.h"
#include "codetools/MapaFonte.h"
#include "codetools/MontadorFonte.h"
#include "codetools/TextosInstrucao.h"
#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "files/Rastro.h"
#include "machine/Depuracao.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "machine/Parada.h"
#include "machine/RodaPrograma.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <optional>
#include <ostream>
#include <vector>

namespace kwarp16 {

namespace {

struct OpcoesRun {
    std::string Imagem;
    std::string Pc = "0";
    std::vector<std::string> Breakpoints;
    std::optional<std::string> Pulos;
    bool Compat = false;
    bool Hexa = false;
    std::optional<std::string> MaxInstrucoes;
    std::optional<std::string> Passos;
    std::string Entrada;
    std::optional<std::string> InstrucoesTimer;
    bool TimerReal = false;
    bool Json = false;
    std::optional<std::string> Salvar;
    std::optional<std::string> Voltar;
    std::optional<std::string> LimiteHistorico;
    std::vector<std::string> Vigias;
    std::optional<std::string> Rastro;
    std::string FormatoRastro = "csv";
    std::optional<std::string> LimiteRastro;
    bool Forca = false;
    std::vector<std::string> Despejos; // --dump A:B
    std::vector<std::string> Atribuicoes; // --set R1=5
    std::vector<std::string> Escritas;    // --poke ADDR=BYTES
    std::optional<std::string> Simbolos;  // --symbols FILE, beside an image
    bool Avisos = false;                  // --warnings
};

// The timer's default period in a run: executed instructions per tick.
constexpr uint64_t InstrucoesPorTickPadrao = 100000;

// The largest history and the longest kept trace: what a run may hold in memory at once.
constexpr uint64_t MaximoMegasHistorico = 4096;
constexpr uint64_t MaximoLinhasRastro = 1000000;

// Counts (the limit, steps, timer period) are read like every other number of the command
// line, but may exceed 16 bits.
bool LeContagem(const std::string& texto, bool decimal, uint64_t& valor, std::ostream& erro,
                const std::string& opcao) {
    std::string t = texto;
    if (!decimal) t = "0x" + t;
    try {
        size_t usado = 0;
        if (!t.empty() && t[0] != '-' && t[0] != '+' && t[0] != ' ') {
            valor = std::stoull(t, &usado, decimal ? 10 : 16);
            if (usado == t.size()) return true;
        }
    } catch (const std::exception&) {
    }
    erro << "kwarp16-cli: número inválido em " << opcao << ": \"" << TextoVisivel(texto)
         << "\"\n";
    return false;
}

// A count that must be at least 1 (a period, a number of lines).
bool LeContagemPositiva(const std::string& texto, bool decimal, uint64_t& valor,
                        std::ostream& erro, const std::string& opcao) {
    if (!LeContagem(texto, decimal, valor, erro, opcao)) return false;
    if (valor > 0) return true;
    erro << "kwarp16-cli: " << opcao << " deve ser maior que 0\n";
    return false;
}

bool LeFaixa(const std::string& faixa, const std::string& texto, bool decimal,
             const MontagemFonte* montagem, uint16_t& inicio, uint16_t& fim, std::ostream& erro,
             const std::string& opcao);

// An address option that may name a label: read once the program's labels are known, after
// the load; every other is read at once, before any file is opened.
bool PodeSerRotulo(const std::string& texto) {
    const std::string t = texto.substr(0, texto.find(','));
    return std::any_of(t.begin(), t.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; });
}

// A watchpoint of the command line: A[:B][,r|w|c], the range inclusive, writes by default.
bool LeVigia(const std::string& texto, bool decimal, const MontagemFonte* montagem, Vigia& v,
             std::ostream& erro) {
    std::string faixa = texto, tipo = "w";
    if (const size_t virgula = texto.find(','); virgula != std::string::npos) {
        faixa = texto.substr(0, virgula);
        tipo = texto.substr(virgula + 1);
    }
    if (tipo == "r") v.Tipo = TipoVigia::Leitura;
    else if (tipo == "w") v.Tipo = TipoVigia::Escrita;
    else if (tipo == "c") v.Tipo = TipoVigia::Mudanca;
    else {
        erro << "kwarp16-cli: tipo inválido em --watch: \"" << TextoVisivel(texto)
             << "\" (esperado r, w ou c depois da vírgula)\n";
        return false;
    }
    return LeFaixa(faixa, texto, decimal, montagem, v.Inicio, v.Fim, erro, "--watch");
}

bool LeEnderecoSimples(const std::string& texto, bool decimal, const MontagemFonte* montagem,
                       int32_t& valor, std::ostream& erro, const std::string& opcao);

// An address of the command line: a number in the base, or a label of the source assembled
// (in any letter case), either with +N or -N after it.
bool LeEnderecoCli(const std::string& texto, bool decimal, const MontagemFonte* montagem,
                   int32_t& valor, std::ostream& erro, const std::string& opcao) {
    const size_t sinal = texto.find_first_of("+-", 1);
    if (sinal == std::string::npos) return LeEnderecoSimples(texto, decimal, montagem, valor, erro, opcao);
    int32_t base = 0, deslocamento = 0;
    if (!LeEnderecoSimples(texto.substr(0, sinal), decimal, montagem, base, erro, opcao) ||
        !LeNumeroCli(texto.substr(sinal + 1), decimal, deslocamento, erro, opcao))
        return false;
    valor = texto[sinal] == '+' ? base + deslocamento : base - deslocamento;
    if (valor < 0 || valor > 65535) {
        erro << "kwarp16-cli: endereço fora da memória em " << opcao << ": \"" << TextoVisivel(texto)
             << "\" (0..65535)\n";
        return false;
    }
    return true;
}

bool LeEnderecoSimples(const std::string& texto, bool decimal, const MontagemFonte* montagem,
                       int32_t& valor, std::ostream& erro, const std::string& opcao) {
    if (montagem && !texto.empty() && (std::isalpha(static_cast<unsigned char>(texto[0])) || texto[0] == '_')) {
        auto minusculas = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t;
        };
        for (const SimboloFonte& s : montagem->Simbolos)
            if (minusculas(s.Nome) == minusculas(texto)) {
                valor = static_cast<int32_t>(static_cast<uint16_t>(s.Valor));
                return true;
            }
        // Not a label: in hexadecimal it may still be a number (BEEF), in decimal it is not.
        if (decimal || texto.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            erro << "kwarp16-cli: rótulo desconhecido em " << opcao << ": \"" << TextoVisivel(texto) << "\"\n";
            return false;
        }
    }
    return LeNumeroCli(texto, decimal, valor, erro, opcao);
}

// A range A[:B] of the command line (B defaults to A), inclusive: numbers, or labels of the
// source when there is one; texto is the whole option, for the message.
bool LeFaixa(const std::string& faixa, const std::string& texto, bool decimal,
             const MontagemFonte* montagem, uint16_t& inicio, uint16_t& fim, std::ostream& erro,
             const std::string& opcao) {
    const size_t doisPontos = faixa.find(':');
    int32_t a = 0, b = 0;
    if (!LeEnderecoCli(faixa.substr(0, doisPontos), decimal, montagem, a, erro, opcao)) return false;
    b = a;
    if (doisPontos != std::string::npos &&
        !LeEnderecoCli(faixa.substr(doisPontos + 1), decimal, montagem, b, erro, opcao))
        return false;
    if (b < a) {
        erro << "kwarp16-cli: intervalo inválido em " << opcao << ": \"" << TextoVisivel(texto)
             << "\" (o fim vem antes do início)\n";
        return false;
    }
    inicio = static_cast<uint16_t>(a);
    fim = static_cast<uint16_t>(b);
    return true;
}

struct Despejo {
    uint16_t Inicio = 0, Fim = 0;
};

// --dump A[:B]: the bytes A..B (B defaults to A).
bool LeDespejo(const std::string& texto, bool decimal, const MontagemFonte* montagem, Despejo& d,
               std::ostream& erro) {
    return LeFaixa(texto, texto, decimal, montagem, d.Inicio, d.Fim, erro, "--dump");
}

// --set NAME=VALUE: a register (R0..R7, SP, PC) or a flag (N, Z, V, C: 0 or 1).
bool AplicaAtribuicao(const std::string& texto, bool decimal, const MontagemFonte* montagem,
                      Maquina& m, std::ostream& erro) {
    const size_t igual = texto.find('=');
    std::string nome = texto.substr(0, igual);
    for (char& c : nome) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (igual == std::string::npos) {
        erro << "kwarp16-cli: esperado NOME=VALOR em --set: \"" << TextoVisivel(texto) << "\"\n";
        return false;
    }
    int32_t valor = 0;
    if (!LeEnderecoCli(texto.substr(igual + 1), decimal, montagem, valor, erro, "--set")) return false;
    uint8_t* flag = nome == "N" ? &m.FlagN : nome == "Z" ? &m.FlagZ : nome == "V" ? &m.FlagV
                  : nome == "C" ? &m.FlagC : nullptr;
    if (flag) {
        if (valor > 1) {
            erro << "kwarp16-cli: o flag " << nome << " em --set vale 0 ou 1\n";
            return false;
        }
        *flag = static_cast<uint8_t>(valor);
        return true;
    }
    int r = -1;
    if (nome == "SP") r = 6;
    else if (nome == "PC") r = 7;
    else if (nome.size() == 2 && nome[0] == 'R' && nome[1] >= '0' && nome[1] <= '7') r = nome[1] - '0';
    if (r < 0) {
        erro << "kwarp16-cli: nome inválido em --set: \"" << TextoVisivel(nome)
             << "\" (esperado R0..R7, SP, PC, N, Z, V ou C)\n";
        return false;
    }
    m.Reg[static_cast<size_t>(r)] = static_cast<uint16_t>(valor);
    return true;
}

// --poke ADDR=BYTES: bytes separated by commas, from ADDR on.
bool AplicaEscrita(const std::string& texto, bool decimal, const MontagemFonte* montagem,
                   Maquina& m, std::ostream& erro) {
    const size_t igual = texto.find('=');
    if (igual == std::string::npos || igual + 1 == texto.size()) {
        erro << "kwarp16-cli: esperado ENDEREÇO=BYTES em --poke: \"" << TextoVisivel(texto) << "\"\n";
        return false;
    }
    int32_t endereco = 0;
    if (!LeEnderecoCli(texto.substr(0, igual), decimal, montagem, endereco, erro, "--poke")) return false;
    std::vector<uint8_t> bytes;
    const std::string lista = texto.substr(igual + 1);
    for (size_t inicio = 0; inicio <= lista.size();) {
        size_t fim = lista.find(',', inicio);
        if (fim == std::string::npos) fim = lista.size();
        int32_t v = 0;
        if (!LeNumeroCli(lista.substr(inicio, fim - inicio), decimal, v, erro, "--poke")) return false;
        if (v > 255) {
            erro << "kwarp16-cli: byte fora do intervalo em --poke: " << v << " (0..255)\n";
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(v));
        inicio = fim + 1;
    }
    if (endereco + static_cast<int32_t>(bytes.size()) > 65536) {
        erro << "kwarp16-cli: --poke passa do endereço 65535\n";
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), m.Memoria.begin() + endereco);
    return true;
}

// The errors and warnings of a source as JSON, for --json.
nlohmann::ordered_json JsonMensagensFonte(const std::vector<ErroFonte>& lista) {
    nlohmann::ordered_json r = nlohmann::ordered_json::array();
    for (const ErroFonte& e : lista)
        r.push_back({{"line", e.Linha}, {"column", e.Coluna}, {"message", e.Mensagem}});
    return r;
}

const char* TextoTipoVigia(TipoVigia t) {
    return t == TipoVigia::Leitura ? "r" : t == TipoVigia::Mudanca ? "c" : "w";
}

// Runs until HLT, the breakpoint, a watchpoint or the limit (the runner's panel asks for the
// stop there).
MotivoParada Roda(Maquina& m, PainelRunner& painel, uint64_t limite, Depurador* depurador) {
    if (limite > 0) return RodaRunner(m, painel, depurador);
    painel.MostraMensagem(MensagemParada(MotivoParada::Limite, DetalheParada::DoLimite(limite)));
    return MotivoParada::Limite;
}

// Single steps, as many as asked but never more than the limit.
MotivoParada Passos(Maquina& m, PainelRunner& painel, uint64_t passos, uint64_t limite,
                    Depurador* depurador) {
    for (uint64_t i = 0; i < passos && i < limite; ++i)
        ExecutaInstrucao(m, painel, depurador);
    if (passos <= limite) return MotivoParada::Passo;
    painel.MostraMensagem(MensagemParada(MotivoParada::Limite, DetalheParada::DoLimite(limite)));
    return MotivoParada::Limite;
}

int Executa(const OpcoesRun& o, ContextoCli& ctx) {
    const bool dec = !o.Hexa;
    int32_t pc = 0;
    if (!PodeSerRotulo(o.Pc) && !LeEnderecoCli(o.Pc, dec, nullptr, pc, ctx.Erro, "--pc")) return StatusUso;
    // The first breakpoint is the machine's own (the one the JSON reports), the others the
    // Depurador's.
    std::vector<int32_t> bps(o.Breakpoints.size(), 65535);
    for (size_t i = 0; i < o.Breakpoints.size(); ++i)
        if (!PodeSerRotulo(o.Breakpoints[i]) &&
            !LeEnderecoCli(o.Breakpoints[i], dec, nullptr, bps[i], ctx.Erro, "--breakpoint"))
            return StatusUso;
    uint64_t pulos = 0;
    if (o.Pulos && !LeContagem(*o.Pulos, dec, pulos, ctx.Erro, "--skip")) return StatusUso;
    // The timer ticks by instructions unless asked for real time, so that two runs of one
    // program give the same result, counters included.
    uint64_t limite = 100000000, passos = 0, periodo = o.TimerReal ? 0 : InstrucoesPorTickPadrao;
    if (o.MaxInstrucoes && !LeContagem(*o.MaxInstrucoes, dec, limite, ctx.Erro, "--max-instructions"))
        return StatusUso;
    if (o.Passos && !LeContagem(*o.Passos, dec, passos, ctx.Erro, "--step")) return StatusUso;
    if (o.InstrucoesTimer &&
        !LeContagemPositiva(*o.InstrucoesTimer, dec, periodo, ctx.Erro, "--timer-instructions"))
        return StatusUso;

    uint64_t voltar = 0, megasHistorico = 64, limiteRastro = 0;
    if (o.Voltar && !LeContagem(*o.Voltar, dec, voltar, ctx.Erro, "--back")) return StatusUso;
    if (o.LimiteHistorico) {
        if (!LeContagem(*o.LimiteHistorico, dec, megasHistorico, ctx.Erro, "--history-limit"))
            return StatusUso;
        if (megasHistorico == 0 || megasHistorico > MaximoMegasHistorico) {
            ctx.Erro << "kwarp16-cli: --history-limit deve ir de 1 a " << MaximoMegasHistorico
                     << " (MiB)\n";
            return StatusUso;
        }
    }
    std::vector<Vigia> vigias(o.Vigias.size());
    for (size_t i = 0; i < o.Vigias.size(); ++i)
        if (!PodeSerRotulo(o.Vigias[i]) && !LeVigia(o.Vigias[i], dec, nullptr, vigias[i], ctx.Erro))
            return StatusUso;
    if (o.LimiteRastro &&
        !LeContagemPositiva(*o.LimiteRastro, dec, limiteRastro, ctx.Erro, "--trace-limit"))
        return StatusUso;
    if (limiteRastro > MaximoLinhasRastro) {
        ctx.Erro << "kwarp16-cli: --trace-limit deve ir de 1 a " << MaximoLinhasRastro
                 << " linhas\n";
        return StatusUso;
    }
    // Standard output carries the display line or the JSON: the trace never goes there.
    if (o.Rastro && *o.Rastro == "-") {
        ctx.Erro << "kwarp16-cli: --trace precisa de um arquivo: a saída padrão leva o "
                    "resultado da execução\n";
        return StatusUso;
    }
    std::vector<SaidaCli> saidas;
    if (o.Salvar) saidas.push_back({"--save", *o.Salvar});
    if (o.Rastro) saidas.push_back({"--trace", *o.Rastro, true, true});
    if (!ConfereSaidasCli(o.Imagem, saidas, o.Forca, ctx)) return StatusUso;

    auto m = std::make_unique<Maquina>();
    std::unique_ptr<MontagemFonte> montagem; // when a source was assembled: its labels
    PainelRunner painel(*m);
    DialogosRunner dialogos(ctx.Erro);
    if (!o.Json) painel.Eco = &ctx.Erro;
    painel.Entrada = o.Entrada;
    painel.InstrucoesTimer = periodo;
    painel.LimiteInstrucoes = limite;

    m->BaseDecimal = dec;
    DefineModoCompatibilidade(*m, o.Compat);
    ReiniciaMaquina(*m, painel);
    // A .mem file is an image, and so is any file that begins with the image signature;
    // anything else is a source, assembled first.
    if (TemExtensaoImagem(o.Imagem) || TemAssinaturaImagem(o.Imagem)) {
        painel.Eco = nullptr; // a refused image is an error of the runner, said as one
        const size_t antes = painel.Mensagens.size();
        const ResultadoCarga carga = CarregaArquivo(*m, painel, dialogos, o.Imagem);
        if (carga == ResultadoCarga::Falha) return StatusUso;
        if (carga == ResultadoCarga::AssinaturaInvalida || carga == ResultadoCarga::Curto) {
            ctx.Erro << "kwarp16-cli: " << painel.Mensagens.back() << '\n';
            return StatusUso;
        }
        if (!o.Json) {
            painel.Eco = &ctx.Erro;
            for (size_t i = antes; i < painel.Mensagens.size(); ++i)
                ctx.Erro << painel.Mensagens[i] << '\n';
        }
    } else {
        int status = 0;
        montagem = std::make_unique<MontagemFonte>();
        if (!CarregaFonteCli(o.Imagem, *m, ctx, status, montagem.get())) {
            // With --json an assembly error is a result too: one object with every message.
            if (o.Json && status == 1) {
                nlohmann::ordered_json j;
                j["stop"] = "assembly";
                j["errors"] = JsonMensagensFonte(montagem->Erros);
                j["warnings"] = JsonMensagensFonte(montagem->Avisos);
                j["truncated"] = montagem->Interrompida;
                ctx.Saida << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
            }
            return status;
        }
    }
    // Labels: the source's own, or the symbol table given beside an image.
    if (o.Simbolos) {
        if (montagem) {
            ctx.Erro << "kwarp16-cli: --symbols vale só com uma imagem: os rótulos de um fonte vêm dele mesmo\n";
            return StatusUso;
        }
        montagem = std::make_unique<MontagemFonte>();
        if (!LeTabelaSimbolosCli(*o.Simbolos, *montagem, ctx)) return StatusUso;
    }
    if (PodeSerRotulo(o.Pc) && !LeEnderecoCli(o.Pc, dec, montagem.get(), pc, ctx.Erro, "--pc")) return StatusUso;
    for (size_t i = 0; i < o.Breakpoints.size(); ++i)
        if (PodeSerRotulo(o.Breakpoints[i]) &&
            !LeEnderecoCli(o.Breakpoints[i], dec, montagem.get(), bps[i], ctx.Erro, "--breakpoint"))
            return StatusUso;
    for (size_t i = 0; i < o.Vigias.size(); ++i)
        if (PodeSerRotulo(o.Vigias[i]) && !LeVigia(o.Vigias[i], dec, montagem.get(), vigias[i], ctx.Erro))
            return StatusUso;
    m->Reg[7] = static_cast<uint16_t>(pc);
    m->Breakpoint = static_cast<uint16_t>(bps.empty() ? 65535 : bps[0]);
    // The machine set up as asked: registers, flags and bytes, labels of a source allowed.
    for (const std::string& a : o.Atribuicoes)
        if (!AplicaAtribuicao(a, dec, montagem.get(), *m, ctx.Erro)) return StatusUso;
    for (const std::string& e : o.Escritas)
        if (!AplicaEscrita(e, dec, montagem.get(), *m, ctx.Erro)) return StatusUso;
    std::vector<Despejo> despejos(o.Despejos.size());
    for (size_t i = 0; i < o.Despejos.size(); ++i)
        if (!LeDespejo(o.Despejos[i], dec, montagem.get(), despejos[i], ctx.Erro)) return StatusUso;

    // The debugging loop only when asked for: without these options the run takes the fast
    // loop.
    std::unique_ptr<Depurador> depurador;
    if (o.Voltar || !vigias.empty() || o.Rastro || o.Avisos || bps.size() > 1)
        depurador = std::make_unique<Depurador>();
    if (o.Voltar) {
        depurador->DefineLimiteHistorico(static_cast<size_t>(megasHistorico) << 20);
        depurador->DefineHistorico(true);
    }
    for (const Vigia& v : vigias) depurador->AdicionaVigia(v);
    if (!vigias.empty()) depurador->DefinePulosVigias(pulos);
    for (size_t i = 1; i < bps.size(); ++i) depurador->AdicionaPonto(static_cast<uint16_t>(bps[i]));
    // The trace file is opened once the image is loaded, as --save writes: a named pipe
    // without a reader is an error, never a wait.
    std::unique_ptr<ArquivoRastro> rastro;
    // The program's labels name the PC and the writes when they are known.
    MapaFonte mapa;
    if (montagem) mapa = o.Simbolos ? MapaFonte::DeTabela(montagem->Simbolos) : MapaFonte(*montagem);
    if (o.Rastro) {
        std::string erro;
        rastro = ArquivoRastro::Abre(*o.Rastro,
                                     o.FormatoRastro == "jsonl" ? FormatoRastro::JsonLinhas
                                                                : FormatoRastro::Csv,
                                     limiteRastro, erro, EntregaRastro::AoTerminar, &mapa);
        if (!rastro) {
            ctx.Erro << "kwarp16-cli: não foi possível criar o arquivo de rastro "
                     << TextoVisivel(*o.Rastro) << ": " << erro << "\n";
            return StatusUso;
        }
        depurador->DefineRastro(rastro.get());
    }
    // The warnings observe the run, beside the trace when both are asked for.
    std::unique_ptr<Avisador> avisador;
    if (o.Avisos) {
        avisador = std::make_unique<Avisador>(*m, o.Simbolos ? nullptr : &mapa);
        depurador->DefineObservador(avisador.get());
    }

    const MotivoParada parada = o.Passos ? Passos(*m, painel, passos, limite, depurador.get())
                                         : Roda(*m, painel, limite, depurador.get());
    const int status = parada == MotivoParada::Limite ? 3 : 0;

    std::string erroRastro;
    if (rastro) depurador->DefineRastro(nullptr);
    if (avisador) depurador->DefineObservador(nullptr);
    if (rastro) erroRastro = rastro->Fecha();
    size_t desfeitas = 0;
    if (o.Voltar) {
        desfeitas = depurador->Volta(*m, static_cast<size_t>(voltar));
        if (desfeitas < voltar) {
            const std::string texto = "Só " + std::to_string(desfeitas) + " de " +
                                      std::to_string(voltar) +
                                      " instruções puderam ser desfeitas: o histórico não "
                                      "guardava mais.";
            painel.MostraMensagem(texto);
            if (o.Json) ctx.Erro << texto << '\n';
        }
    }

    if (o.Json) {
        nlohmann::ordered_json j;
        j["stop"] = TextoParada(parada);
        j["messages"] = painel.Mensagens;
        j["R"] = m->Reg;
        j["N"] = m->FlagN;
        j["Z"] = m->FlagZ;
        j["V"] = m->FlagV;
        j["C"] = m->FlagC;
        j["Breakpoint"] = m->Breakpoint;
        j["ContAcessos"] = m->ContAcessos;
        j["ContInstrucoes"] = m->ContInstrucoes;
        j["TextoRI"] = TextoRI(*m);
        j["TextoMnemonico"] = TextoMnemonico(*m);
        j["display"] = LinhaDisplay(*m);
        j["TratandoInterrupcao"] = m->TratandoInterrupcao;
        j["ContTotalInstrucoes"] = m->ContTotalInstrucoes;
        j["ContInstrucoesTratamento"] = m->ContInstrucoesTratamento;
        j["ContAtendimentos"] = m->ContAtendimentos;
        j["ContRTI"] = m->ContRTI;
        j["ContPedidosTeclado"] = m->ContPedidosTeclado;
        j["ContIPSTecladoLigado"] = m->ContIPSTecladoLigado;
        j["ContIPSTecladoDesligado"] = m->ContIPSTecladoDesligado;
        j["ContPedidosTimer"] = m->ContPedidosTimer;
        j["ContIPSTimerLigado"] = m->ContIPSTimerLigado;
        j["ContIPSTimerDesligado"] = m->ContIPSTimerDesligado;
        if (depurador && depurador->UltimaParada()) {
            const ParadaVigia& v = *depurador->UltimaParada();
            j["watch"] = {{"address", v.Endereco}, {"pc", v.PC}, {"kind", TextoTipoVigia(v.Tipo)}};
        }
        if (o.Voltar) j["undone"] = desfeitas;
        if (!despejos.empty()) {
            nlohmann::ordered_json d = nlohmann::ordered_json::array();
            for (const Despejo& x : despejos) {
                std::vector<int> bytes;
                for (int a = x.Inicio; a <= x.Fim; ++a) bytes.push_back(m->Memoria[static_cast<size_t>(a)]);
                d.push_back({{"from", x.Inicio}, {"to", x.Fim}, {"bytes", bytes}});
            }
            j["dump"] = d;
        }
        // The source's warnings (line, column), then the run's (kind, pc, address).
        nlohmann::ordered_json avisos = montagem ? JsonMensagensFonte(montagem->Avisos) : nlohmann::ordered_json::array();
        if (avisador)
            for (const AvisoExecucao& a : avisador->Avisos())
                avisos.push_back({{"kind", NomeTipoAviso(a.Tipo)}, {"pc", a.PC}, {"address", a.Endereco}, {"message", a.Mensagem}});
        if (!avisos.empty() || avisador) j["warnings"] = avisos;
        ctx.Saida << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
        ctx.Saida << LinhaDisplay(*m) << '\n';
        if (avisador)
            for (const AvisoExecucao& a : avisador->Avisos()) ctx.Erro << "aviso: " << a.Mensagem << '\n';
    }
    // The run's result is out before a failed trace or save is reported.
    if (!erroRastro.empty()) {
        ctx.Saida.flush();
        ctx.Erro << "kwarp16-cli: erro na escrita do rastro " << TextoVisivel(*o.Rastro) << ": "
                 << erroRastro << "\n";
        return StatusUso;
    }
    if (o.Salvar) {
        ctx.Saida.flush();
        if (!SalvaArquivo(*m, painel, dialogos, *o.Salvar)) return StatusUso;
    }
    return status;
}

} // namespace

MotivoParada RodaRunner(Maquina& m, PainelRunner& painel, Depurador* depurador) {
    return RodaPrograma(m, painel, depurador);
}

// The "stop" field of the JSON.
const char* TextoParada(MotivoParada motivo) {
    switch (motivo) {
    case MotivoParada::Passo: return "steps";
    case MotivoParada::HLT: return "hlt";
    case MotivoParada::Breakpoint: return "breakpoint";
    case MotivoParada::Watchpoint: return "watch";
    case MotivoParada::Limite: return "limit";
    case MotivoParada::PedidoParada:
    case MotivoParada::Interrompida: break;
    }
    return "stop"; // nothing in the runner asks for a stop or ends a run from outside
}

std::function<int(ContextoCli&)> RegistraRun(CLI::App& app) {
    auto o = std::make_shared<OpcoesRun>();
    auto* sub = app.add_subcommand(
        "run", "Run (or step) a memory image, or a source file assembled first, on a fresh machine "
               "and print the display line, or the final state as JSON. Exit status: 0 HLT, "
               "breakpoint, watchpoint or steps; 1 for errors in a source; 3 when the instruction limit "
               "stopped the run; 2 for usage or file errors.");
    sub->add_option("IMAGE", o->Imagem,
                    "memory image (.mem, or any file that begins with the byte 3 and \"K16\"), "
                    "or a source to assemble (any other file)")
        ->required();
    sub->add_option("--pc", o->Pc, "initial PC (default 0); a number, or a label of the source or of --symbols, with +N or -N");
    sub->add_option("--breakpoint", o->Breakpoints,
                    "breakpoint address (default 65535); a number or a label; repeatable: the run "
                    "stops before the instruction at any of them (the second and later ones do not "
                    "stop it before its first instruction)")
        ->allow_extra_args(false);
    sub->add_flag("--warnings", o->Avisos,
                  "report what a teacher would warn about, without changing the run: executing "
                  "bytes nothing wrote, storing into the program's instructions, reading data "
                  "nothing wrote, RTS where no JSR came from, RTI outside an interrupt, the stack "
                  "in the program (JSON: in \"warnings\", with kind, pc and address; else on "
                  "standard error)");
    sub->add_option("--symbols", o->Simbolos,
                    "the symbol table of an image (as build --symbols writes it), so that address "
                    "options take its labels");
    sub->add_flag("--compat", o->Compat, "Kwarp 16 compatibility mode: no interrupts, smaller I/O region");
    sub->add_flag("--hex", o->Hexa, "hexadecimal base for every number read and shown");
    sub->add_option("--max-instructions", o->MaxInstrucoes,
                    "stop after N instructions of the run or N steps (default 100000000; 0 "
                    "executes nothing)");
    sub->add_option("--step", o->Passos,
                    "execute N single steps instead of a run: no breakpoint, interrupts, keyboard or timer");
    sub->add_option("--input", o->Entrada,
                    "characters typed on the keyboard during the run, one whenever the previous one was taken");
    auto* porInstrucoes = sub->add_option(
        "--timer-instructions", o->InstrucoesTimer,
        "timer tick every N executed instructions (default 100000, so that runs repeat exactly)");
    sub->add_flag("--timer-real", o->TimerReal,
                  "timer tick every 100 ms of real time, as in the program's window")
        ->excludes(porInstrucoes);
    auto* json = sub->add_flag("--json", o->Json, "print the final state as one JSON object");
    sub->add_option("--save", o->Salvar, "write the final memory to OUT as a complete image");
    auto* voltar = sub->add_option(
        "--back", o->Voltar,
        "keep a history of the run (or the steps) and undo its last N instructions before "
        "printing the state; fewer kept, fewer undone (said on standard error)");
    sub->add_option("--history-limit", o->LimiteHistorico,
                    "memory the history of --back may take, in MiB (default 64, at most 4096); the "
                    "oldest instructions are dropped beyond it")
        ->needs(voltar);
    auto* vigia = sub->add_option("--watch", o->Vigias,
                    "stop the run after an instruction that reads (r), writes (w, the default) "
                    "or changes (c) a byte of A..B, given as A[:B][,r|w|c] (numbers or labels); "
                    "repeatable; steps ignore it")
        ->allow_extra_args(false);
    sub->add_option("--skip", o->Pulos,
                    "let the first N watchpoint hits pass: the run stops at the N+1th (default 0)")
        ->needs(vigia);
    auto* rastro = sub->add_option(
        "--trace", o->Rastro,
        "write one line per executed instruction, typed character and interrupt entry to FILE");
    sub->add_option("--trace-format", o->FormatoRastro, "format of --trace: csv (default) or jsonl")
        ->check(CLI::IsMember({"csv", "jsonl"}))
        ->needs(rastro);
    sub->add_option("--trace-limit", o->LimiteRastro,
                    "keep only the last N lines of the trace (at most 1000000), written when the "
                    "run ends")
        ->needs(rastro);
    sub->add_flag("--force", o->Forca,
                  "write --save or --trace over the input itself, or --trace over a memory image");
    sub->add_option("--set", o->Atribuicoes,
                    "before the run, set a register or flag: R0..R7, SP, PC (a number or a "
                    "label of the source) or N, Z, V, C (0 or 1), as NAME=VALUE; repeatable")
        ->allow_extra_args(false);
    sub->add_option("--poke", o->Escritas,
                    "before the run, write bytes from an address (a number or a label), as "
                    "ADDR=B1,B2,...; repeatable")
        ->allow_extra_args(false);
    sub->add_option("--dump", o->Despejos,
                    "add the bytes A..B (numbers or labels of the source) to the JSON as \"dump\", "
                    "given as A[:B]; repeatable")
        ->allow_extra_args(false)
        ->needs(json);
    return [o](ContextoCli& ctx) { return Executa(*o, ctx); };
}

} // namespace kwarp16
