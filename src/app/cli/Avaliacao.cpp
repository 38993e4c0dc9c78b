#include "app/cli/Avaliacao.h"

#include "app/cli/Cli.h"
#include "app/cli/PainelRunner.h"
#include "files/ArquivoFonte.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "machine/Depuracao.h"
#include "machine/Execucao.h"
#include "machine/Maquina.h"
#include "machine/Parada.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

namespace kwarp16 {

namespace {

// A submission larger than this is no program of this machine: it is refused unread.
constexpr size_t MaximoSubmissao = 16u << 20;

std::string Minusculas(std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string SemBrancosNoFim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

const char* NomeRegistrador(int r) {
    static const char* const nomes[] = {"R0", "R1", "R2", "R3", "R4", "R5", "SP", "PC"};
    return nomes[r & 7];
}

uint8_t& Flag(Maquina& m, char nome) {
    return nome == 'N' ? m.FlagN : nome == 'Z' ? m.FlagZ : nome == 'V' ? m.FlagV : m.FlagC;
}

// The address of a test file in a program: false, with the reason, for a label the program
// does not have or an address outside memory.
bool Resolve(const EnderecoTeste& e, const MontagemFonte* montagem, int32_t& valor,
             std::string& erro) {
    int32_t base = 0;
    if (!e.Rotulo.empty()) {
        if (!montagem) {
            erro = "rótulo \"" + e.Rotulo + "\": o programa é uma imagem de memória, sem rótulos";
            return false;
        }
        const std::string procurado = Minusculas(e.Rotulo);
        const auto s = std::find_if(montagem->Simbolos.begin(), montagem->Simbolos.end(),
                                    [&](const SimboloFonte& x) { return Minusculas(x.Nome) == procurado; });
        if (s == montagem->Simbolos.end()) {
            erro = "o programa não tem o rótulo \"" + e.Rotulo + "\"";
            return false;
        }
        base = static_cast<uint16_t>(s->Valor);
    }
    valor = base + e.Deslocamento;
    if (valor < 0 || valor > 65535) {
        erro = "o endereço " + e.Texto() + " (" + std::to_string(valor) + ") fica fora da memória";
        return false;
    }
    return true;
}

std::string TextoBytes(const uint8_t* p, size_t n, bool palavras) {
    std::string t = "[";
    for (size_t i = 0; i < n; i += palavras ? 2 : 1) {
        if (i) t += ", ";
        const unsigned v = palavras && i + 1 < n ? (p[i] << 8 | p[i + 1]) : p[i];
        t += std::to_string(v);
    }
    return t + "]";
}

} // namespace

// What a run of a case left.
struct FimCaso {
    std::unique_ptr<Maquina> M;
    MotivoParada Parada = MotivoParada::Interrompida;
    uint64_t Instrucoes = 0;
    const MontagemFonte* Montagem = nullptr; // the program's labels, for a source
};

std::string EnderecoTeste::Texto() const {
    if (Rotulo.empty()) return std::to_string(Deslocamento);
    if (Deslocamento == 0) return Rotulo;
    return Rotulo + (Deslocamento > 0 ? "+" : "-") + std::to_string(std::abs(Deslocamento));
}

double ArquivoTestes::Maximo() const {
    double total = 0;
    for (const CasoTeste& c : Casos) total += c.Pontos;
    return total;
}

bool ResultadoSubmissao::Passou() const {
    return std::all_of(Casos.begin(), Casos.end(),
                       [](const ResultadoCaso& c) { return c.Estado == EstadoCaso::Passou; });
}

const char* TextoEstadoCaso(EstadoCaso e) {
    return e == EstadoCaso::Passou ? "passed" : e == EstadoCaso::Falhou ? "failed" : "error";
}

const MontagemFonte& Submissao::Montagem(bool compat) {
    auto& m = Montagens[compat ? 1 : 0];
    if (!m) m = std::make_unique<MontagemFonte>(MontaFonte(Texto, compat));
    return *m;
}

Submissao SubmissaoDeBytes(const std::string& nome, const std::string& bytes, bool imagem) {
    Submissao s;
    s.Nome = nome;
    s.Caminho = nome;
    const bool assinatura = bytes.size() >= TamanhoAssinatura &&
                            std::memcmp(bytes.data(), "\x03K16", TamanhoAssinatura) == 0;
    if (!imagem && !assinatura) {
        s.Fonte = true;
        s.Texto = bytes;
        return s;
    }
    if (!assinatura) {
        s.ErroLeitura = "ERRO: Arquivo incompatível com KWARP 16.";
        return s;
    }
    const size_t lidos = std::min<size_t>(bytes.size() - TamanhoAssinatura, TamanhoMemoria);
    if (lidos < TamanhoMemoria - 1) {
        s.ErroLeitura = "ERRO não identificado na leitura do arquivo.";
        return s;
    }
    s.Imagem.assign(TamanhoMemoria, 0);
    std::memcpy(s.Imagem.data(), bytes.data() + TamanhoAssinatura, lidos);
    if (lidos == TamanhoMemoria - 1) {
        s.Imagem[65535] = 63;
        s.AvisoImagem = "Arquivo gerado em versão antiga: faltou 1 byte.";
    }
    return s;
}

Submissao LeSubmissao(const std::string& caminho, const std::string& nome) {
    Submissao s;
    s.Nome = nome;
    s.Caminho = caminho;
    const LeituraArquivo l = LeArquivoRegular(caminho, MaximoSubmissao);
    if (!l.Ok) {
        s.ErroLeitura = (l.Grande ? "O arquivo " + TextoVisivel(NomeSemPasta(caminho)) +
                                        " passa de 16 MiB: não é um programa desta máquina."
                                  : "Não foi possível ler o arquivo " +
                                        TextoVisivel(NomeSemPasta(caminho)) + ": " + l.Razao + ".");
        return s;
    }
    Submissao r = SubmissaoDeBytes(nome, l.Dados, TemExtensaoImagem(caminho));
    r.Caminho = caminho;
    return r;
}

namespace {

// Sets the machine up as the case asks and runs it. False, with the reason, when the case
// cannot be run on this program (a label it does not have, data past the end of memory).
bool RodaCaso(const CasoTeste& c, Submissao& s, FimCaso& fim, std::string& erro) {
    const MontagemFonte* montagem = s.Fonte ? &s.Montagem(c.Compat) : nullptr;
    fim.Montagem = montagem;
    fim.M = std::make_unique<Maquina>();
    Maquina& m = *fim.M;
    PainelRunner painel(m);
    painel.InstrucoesTimer = c.PeriodoTimer;
    painel.LimiteInstrucoes = c.Limite;
    m.BaseDecimal = true;
    DefineModoCompatibilidade(m, c.Compat);
    ReiniciaMaquina(m, painel);
    const std::vector<uint8_t>& imagem = montagem ? montagem->Imagem : s.Imagem;
    std::copy(imagem.begin(), imagem.end(), m.Memoria.begin());
    m.MemoriaModificada = false;

    int32_t v = 0;
    if (c.Pc) {
        if (!Resolve(*c.Pc, montagem, v, erro)) return false;
        m.Reg[7] = static_cast<uint16_t>(v);
    }
    if (c.Breakpoint) {
        if (!Resolve(*c.Breakpoint, montagem, v, erro)) return false;
        m.Breakpoint = static_cast<uint16_t>(v);
    }
    for (const RegistradorTeste& r : c.Registradores) {
        if (!Resolve(r.Valor, montagem, v, erro)) return false;
        m.Reg[static_cast<size_t>(r.Indice)] = static_cast<uint16_t>(v);
    }
    for (const FlagTeste& f : c.Flags) Flag(m, f.Nome) = f.Valor;
    for (const BlocoTeste& b : c.Dados) {
        if (!Resolve(b.Em, montagem, v, erro)) return false;
        if (static_cast<size_t>(v) + b.Bytes.size() > TamanhoMemoria) {
            erro = "os dados em " + b.Em.Texto() + " passam do endereço 65535";
            return false;
        }
        std::copy(b.Bytes.begin(), b.Bytes.end(), m.Memoria.begin() + v);
    }

    if (c.Limite == 0) {
        fim.Parada = MotivoParada::Limite;
        return true;
    }
    const int64_t inicio = m.ContInstrucoes;
    if (!c.Entrada.empty() && c.Momento == MomentoEntrada::PrimeiraLeitura) {
        // The first character is typed once the program first reads the keyboard: the run
        // stops after that read and goes on with the input, within what is left of the limit.
        Depurador leitura;
        leitura.AdicionaVigia({EndStatusTeclado, EndDadoTeclado, TipoVigia::Leitura});
        fim.Parada = RodaRunner(m, painel, &leitura);
        if (fim.Parada == MotivoParada::Watchpoint) {
            const auto feitas = static_cast<uint64_t>(m.ContInstrucoes - inicio);
            painel.Entrada = c.Entrada;
            painel.LimiteInstrucoes = c.Limite - std::min(feitas, c.Limite);
            fim.Parada = painel.LimiteInstrucoes == 0 ? MotivoParada::Limite : RodaRunner(m, painel);
        }
    } else {
        // Typed as the run goes, as run --input types: the first character at the first pump.
        painel.Entrada = c.Entrada;
        fim.Parada = RodaRunner(m, painel);
    }
    fim.Instrucoes = static_cast<uint64_t>(m.ContInstrucoes - inicio);
    return true;
}

// The address of the HLT that ended a run: the instruction before the PC.
uint16_t EnderecoHlt(const Maquina& m) { return static_cast<uint16_t>(m.Reg[7] - 1); }

// Whether the HLT at this address is an instruction of the program: for a source, the first
// byte of one of its instructions; for an image, a byte the image itself holds as a HLT (not
// one written by the run or by the case's data).
bool HltNoCodigo(const Submissao& s, const MontagemFonte* montagem, uint16_t endereco) {
    if (montagem)
        return std::any_of(montagem->Comandos.begin(), montagem->Comandos.end(),
                           [&](const ComandoMontado& c) { return c.Instrucao && c.Endereco == endereco; });
    return !s.Imagem.empty() && (s.Imagem[endereco] & 0xF0) == 0xF0;
}

std::string DescreveParada(const CasoTeste& c, const FimCaso& f) {
    switch (f.Parada) {
    case MotivoParada::HLT:
        return "parou em HLT no endereço " + std::to_string(EnderecoHlt(*f.M));
    case MotivoParada::Breakpoint:
        // With no breakpoint of its own the case has the machine's, at the last address.
        if (c.BreakpointPadrao())
            return "percorreu a memória até o endereço 65535 sem encontrar um HLT";
        return "parou no breakpoint (endereço " + std::to_string(f.M->Reg[7]) + ")";
    case MotivoParada::Limite:
        return "chegou ao limite de " + std::to_string(f.Instrucoes) +
               " instruções sem parar (laço sem fim?)";
    default: return std::string("parou (") + TextoParada(f.Parada) + ")";
    }
}

void ConfereParada(const CasoTeste& c, const Submissao& s, const FimCaso& f,
                   std::vector<std::string>& falhas) {
    switch (c.Parada) {
    case ParadaEsperada::Qualquer: return;
    case ParadaEsperada::HltNoCodigo:
    case ParadaEsperada::Hlt:
        if (f.Parada != MotivoParada::HLT) {
            falhas.push_back("parada: esperado HLT, mas a execução " + DescreveParada(c, f));
        } else if (c.Parada == ParadaEsperada::HltNoCodigo &&
                   !HltNoCodigo(s, f.Montagem, EnderecoHlt(*f.M))) {
            falhas.push_back("parada: o HLT executado no endereço " +
                             std::to_string(EnderecoHlt(*f.M)) +
                             " não é uma instrução do programa (dados ou memória vazia "
                             "executados como código: faltou um HLT?)");
        }
        return;
    case ParadaEsperada::Breakpoint:
        if (f.Parada != MotivoParada::Breakpoint)
            falhas.push_back("parada: esperado o breakpoint, mas a execução " + DescreveParada(c, f));
        return;
    case ParadaEsperada::Limite:
        if (f.Parada != MotivoParada::Limite)
            falhas.push_back("parada: esperado o limite de instruções, mas a execução " +
                             DescreveParada(c, f));
        return;
    }
}

// Compares the bytes at an address of each run; the label resolved in each program.
bool ConfereBytes(const std::string& titulo, const FimCaso& f, const EnderecoTeste& em,
                  const uint8_t* esperados, size_t n, bool palavras, const std::string& nota,
                  std::vector<std::string>& falhas, std::string& erro) {
    int32_t a = 0;
    if (!Resolve(em, f.Montagem, a, erro)) return false;
    if (static_cast<size_t>(a) + n > TamanhoMemoria) {
        erro = "a memória em " + em.Texto() + " passa do endereço 65535";
        return false;
    }
    const uint8_t* obtidos = f.M->Memoria.data() + a;
    if (std::memcmp(obtidos, esperados, n) != 0)
        falhas.push_back(titulo + " em " + em.Texto() + (em.Rotulo.empty() ? "" : " (" + std::to_string(a) + ")") +
                         ": esperado " + TextoBytes(esperados, n, palavras) + nota + ", obtido " +
                         TextoBytes(obtidos, n, palavras));
    return true;
}

// Checks every expectation of the case; false, with the reason, when one cannot be checked
// on this program (a label it does not have).
bool ConfereCaso(const CasoTeste& c, const Submissao& s, const FimCaso& f, const FimCaso* modelo,
                 std::vector<std::string>& falhas, std::string& erro) {
    const Maquina& m = *f.M;
    ConfereParada(c, s, f, falhas);
    if (c.MaximoInstrucoes && f.Instrucoes > *c.MaximoInstrucoes)
        falhas.push_back("instruções: executou " + std::to_string(f.Instrucoes) + ", o máximo é " +
                         std::to_string(*c.MaximoInstrucoes));
    const std::string display = SemBrancosNoFim(LinhaDisplay(m));
    if (c.Display && display != SemBrancosNoFim(*c.Display))
        falhas.push_back("display: esperado \"" + SemBrancosNoFim(*c.Display) + "\", obtido \"" +
                         display + "\"");
    if (c.Padrao && !std::regex_match(display, *c.Padrao))
        falhas.push_back("display: \"" + display + "\" não segue o padrão \"" + *c.PadraoDisplay + "\"");
    for (const RegistradorTeste& r : c.RegistradoresEsperados) {
        int32_t v = 0;
        if (!Resolve(r.Valor, f.Montagem, v, erro)) return false;
        if (m.Reg[static_cast<size_t>(r.Indice)] != v)
            falhas.push_back(std::string(NomeRegistrador(r.Indice)) + ": esperado " + r.Valor.Texto() +
                             (r.Valor.Rotulo.empty() ? "" : " (" + std::to_string(v) + ")") +
                             ", obtido " + std::to_string(m.Reg[static_cast<size_t>(r.Indice)]));
    }
    for (const FlagTeste& x : c.FlagsEsperados) {
        const uint8_t obtido = Flag(*f.M, x.Nome);
        if (obtido != x.Valor)
            falhas.push_back(std::string(1, x.Nome) + ": esperado " + std::to_string(x.Valor) +
                             ", obtido " + std::to_string(obtido));
    }
    for (const BlocoTeste& b : c.MemoriaEsperada)
        if (!ConfereBytes("memória", f, b.Em, b.Bytes.data(), b.Bytes.size(), b.Palavras, "", falhas, erro))
            return false;

    if (!modelo || c.Modelo.Vazia()) return true;
    const Maquina& mm = *modelo->M;
    const std::string nota = " (como a resposta modelo)";
    if (c.Modelo.Display) {
        const std::string esperado = SemBrancosNoFim(LinhaDisplay(mm));
        if (display != esperado)
            falhas.push_back("display: esperado \"" + esperado + "\"" + nota + ", obtido \"" + display + "\"");
    }
    for (int r : c.Modelo.Registradores)
        if (m.Reg[static_cast<size_t>(r)] != mm.Reg[static_cast<size_t>(r)])
            falhas.push_back(std::string(NomeRegistrador(r)) + ": esperado " +
                             std::to_string(mm.Reg[static_cast<size_t>(r)]) + nota + ", obtido " +
                             std::to_string(m.Reg[static_cast<size_t>(r)]));
    for (char x : c.Modelo.Flags) {
        const uint8_t a = Flag(*f.M, x), b = Flag(*modelo->M, x);
        if (a != b)
            falhas.push_back(std::string(1, x) + ": esperado " + std::to_string(b) + nota +
                             ", obtido " + std::to_string(a));
    }
    for (const FaixaTeste& faixa : c.Modelo.Memoria) {
        int32_t a = 0;
        // The model's own labels: the model answer was checked against every one of them.
        if (!Resolve(faixa.Em, modelo->Montagem, a, erro)) return false;
        if (!ConfereBytes("memória", f, faixa.Em, mm.Memoria.data() + a,
                          static_cast<size_t>(faixa.Tamanho), faixa.Palavras, nota, falhas, erro))
            return false;
    }
    return true;
}

// The assembly of a source in the mode of a case, and its messages for the result.
bool ConfereMontagem(Submissao& s, bool compat, ResultadoSubmissao& r) {
    if (!s.Fonte) return true;
    const MontagemFonte& m = s.Montagem(compat);
    if (m.Ok()) return true;
    if (r.ErrosMontagem.empty()) {
        for (const ErroFonte& e : m.Erros) r.ErrosMontagem.push_back({e.Linha, e.Coluna, e.Mensagem});
        r.MontagemTruncada = m.Interrompida;
        r.Erro = "o programa não montou: " + std::to_string(m.Erros.size()) +
                 (m.Erros.size() == 1 ? " erro" : " erros") + (m.Interrompida ? " (e mais)" : "");
    }
    return false;
}

} // namespace

Modelo::Modelo(const ArquivoTestes& testes, Submissao programa) : FPrograma(std::move(programa)) {
    if (!FPrograma.ErroLeitura.empty()) {
        FErro = "a resposta modelo: " + FPrograma.ErroLeitura;
        return;
    }
    for (const CasoTeste& c : testes.Casos) {
        auto fim = std::make_unique<FimCaso>();
        ResultadoSubmissao r;
        std::string erro;
        if (!ConfereMontagem(FPrograma, c.Compat, r)) {
            const NotaMontagem e = r.ErrosMontagem.empty() ? NotaMontagem{} : r.ErrosMontagem[0];
            FErro = "a resposta modelo " + TextoVisivel(FPrograma.Caminho) + " não montou (linha " +
                    std::to_string(e.Linha) + ", coluna " + std::to_string(e.Coluna) + ": " + e.Texto + ")";
            return;
        }
        std::vector<std::string> falhas;
        if (!RodaCaso(c, FPrograma, *fim, erro) ||
            !ConfereCaso(c, FPrograma, *fim, nullptr, falhas, erro)) {
            FErro = "caso \"" + c.Nome + "\": na resposta modelo, " + erro;
            return;
        }
        // What the model is compared on must exist in it.
        for (const FaixaTeste& faixa : c.Modelo.Memoria) {
            int32_t a = 0;
            if (!Resolve(faixa.Em, fim->Montagem, a, erro) ||
                static_cast<size_t>(a) + static_cast<size_t>(faixa.Tamanho) > TamanhoMemoria) {
                FErro = "caso \"" + c.Nome + "\": na resposta modelo, " +
                        (erro.empty() ? "a memória em " + faixa.Em.Texto() + " passa do endereço 65535" : erro);
                return;
            }
        }
        FFins.push_back(std::move(fim));
    }
}

Modelo::~Modelo() = default;

const FimCaso* Modelo::Fim(size_t caso) const {
    return caso < FFins.size() ? FFins[caso].get() : nullptr;
}

ResultadoSubmissao AvaliaSubmissao(const ArquivoTestes& testes, Submissao& s, const Modelo* modelo) {
    ResultadoSubmissao r;
    r.Nome = s.Nome;
    r.Maximo = testes.Maximo();
    if (!s.ErroLeitura.empty()) r.Erro = s.ErroLeitura;
    for (size_t i = 0; i < testes.Casos.size(); ++i) {
        const CasoTeste& c = testes.Casos[i];
        ResultadoCaso rc;
        rc.Nome = c.Nome;
        rc.Pontos = c.Pontos;
        if (!s.ErroLeitura.empty() || !ConfereMontagem(s, c.Compat, r)) {
            rc.Falhas.push_back(r.Erro);
        } else {
            FimCaso fim;
            std::string erro;
            if (RodaCaso(c, s, fim, erro)) {
                rc.Parada = TextoParada(fim.Parada);
                rc.Instrucoes = fim.Instrucoes;
                rc.Display = SemBrancosNoFim(LinhaDisplay(*fim.M));
                if (ConfereCaso(c, s, fim, modelo ? modelo->Fim(i) : nullptr, rc.Falhas, erro))
                    rc.Estado = rc.Falhas.empty() ? EstadoCaso::Passou : EstadoCaso::Falhou;
            }
            if (!erro.empty()) {
                rc.Estado = EstadoCaso::Erro;
                rc.Falhas.push_back(erro);
            }
        }
        if (rc.Estado == EstadoCaso::Passou) rc.Obtidos = rc.Pontos;
        else rc.Retorno = c.Retorno;
        r.Pontos += rc.Obtidos;
        r.Casos.push_back(std::move(rc));
    }
    if (s.Fonte) {
        const MontagemFonte* m = s.Montagens[0] ? s.Montagens[0].get() : s.Montagens[1].get();
        if (m)
            for (const ErroFonte& e : m->Avisos) r.AvisosMontagem.push_back({e.Linha, e.Coluna, e.Mensagem});
    }
    return r;
}

} // namespace kwarp16
