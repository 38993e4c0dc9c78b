// The binding of the core for the web page's worker (embind): the simulator's commands, the
// machine's state as plain JavaScript values, the assembler, the disassembler, the display's
// glyph table, the instruction set reference and the source tokenizer the editor colors by.
#include "Simulador.h"

#include "codetools/Desmontador.h"
#include "codetools/ExpressaoFonte.h"
#include "codetools/FonteDots.h"
#include "codetools/Referencia.h"
#include "codetools/TextosInstrucao.h"
#include "machine/Dispositivos.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>
#include <vector>

using emscripten::val;

namespace kwarp16 {
namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators will point here
// when MotivoParada gains one. Interrompida breaks out to the final return, which also answers for
// a value outside the enumeration.
const char* NomeMotivo(MotivoParada m) {
    switch (m) {
    case MotivoParada::Passo: return "step";
    case MotivoParada::HLT: return "hlt";
    case MotivoParada::Breakpoint: return "breakpoint";
    case MotivoParada::Watchpoint: return "watch";
    case MotivoParada::PedidoParada: return "stop";
    case MotivoParada::Limite: return "limit";
    case MotivoParada::Interrompida: break;
    }
    return "interrupted";
}

// These words are what JavaScript receives from CarregaImagem, so changing one changes the
// interface. A value outside the enumeration falls to the last return and reads as a failed load.
const char* NomeCarga(ResultadoCarga r) {
    switch (r) {
    case ResultadoCarga::Falha: return "falha";
    case ResultadoCarga::AssinaturaInvalida: return "assinatura";
    case ResultadoCarga::Completo: return "completo";
    case ResultadoCarga::VersaoAntiga: return "versao-antiga";
    case ResultadoCarga::Curto: return "curto";
    }
    return "falha";
}

// Copies s into a new Uint8Array that JavaScript owns. The typed_memory_view is just a window on
// the module's own memory, alive for the duration of the "set" call; returning it instead would
// leave the page with a view of a buffer that may be gone. An empty s gives an array of length 0.
val Bytes(std::string_view s) {
    val a = val::global("Uint8Array").new_(s.size());
    a.call<void>("set", val(emscripten::typed_memory_view(
                            s.size(), reinterpret_cast<const uint8_t*>(s.data()))));
    return a;
}

// The string serves as a byte container: it is built from a range, not from a C string, so zero
// bytes inside an image are kept and the length is that of the array.
std::string DeBytes(const val& bytes) {
    const std::vector<uint8_t> v = emscripten::convertJSArrayToNumberVector<uint8_t>(bytes);
    return std::string(v.begin(), v.end());
}

// Keeps the order of the vector; with no errors the page gets an empty array, never null, so it
// can loop without a test.
val ListaErros(const std::vector<ErroFonte>& erros) {
    val a = val::array();
    for (const ErroFonte& e : erros) {
        val o = val::object();
        o.set("linha", e.Linha);
        o.set("coluna", e.Coluna);
        o.set("mensagem", e.Mensagem);
        a.call<void>("push", o);
    }
    return a;
}

// Holds one simulator, so two objects made by the page are two independent machines. S is public
// because the lambdas in the binding block below reach through it. As with any embind class, the
// JavaScript side must call delete() on the object to run the destructor.
class Ligacao {
  public:
    // The whole state the page shows and the differential test compares, with the names of
    // the runner's JSON.
    val Estado() {
        const Maquina& m = S.M();
        val o = val::object();
        val r = val::array();
        for (uint16_t v : m.Reg)
            r.call<void>("push", v);
        o.set("R", r);
        o.set("N", m.FlagN);
        o.set("Z", m.FlagZ);
        o.set("V", m.FlagV);
        o.set("C", m.FlagC);
        o.set("Breakpoint", m.Breakpoint);
        // Counters cross as double so that the page gets ordinary numbers and not BigInt. A double
        // is exact for integers up to 2^53 (9007199254740992); beyond that the value shown would
        // be rounded.
        o.set("ContAcessos", static_cast<double>(m.ContAcessos));
        o.set("ContInstrucoes", static_cast<double>(m.ContInstrucoes));
        o.set("TextoRI", TextoRI(m));
        o.set("TextoMnemonico", TextoMnemonico(m));
        o.set("TratandoInterrupcao", m.TratandoInterrupcao);
        o.set("ContTotalInstrucoes", static_cast<double>(m.ContTotalInstrucoes));
        o.set("ContInstrucoesTratamento", static_cast<double>(m.ContInstrucoesTratamento));
        o.set("ContAtendimentos", static_cast<double>(m.ContAtendimentos));
        o.set("ContRTI", static_cast<double>(m.ContRTI));
        o.set("ContPedidosTeclado", static_cast<double>(m.ContPedidosTeclado));
        o.set("ContIPSTecladoLigado", static_cast<double>(m.ContIPSTecladoLigado));
        o.set("ContIPSTecladoDesligado", static_cast<double>(m.ContIPSTecladoDesligado));
        o.set("ContPedidosTimer", static_cast<double>(m.ContPedidosTimer));
        o.set("ContIPSTimerLigado", static_cast<double>(m.ContIPSTimerLigado));
        o.set("ContIPSTimerDesligado", static_cast<double>(m.ContIPSTimerDesligado));
        // Bytes copies the display area, so a state the page keeps does not change when the
        // machine runs on. The area must lie wholly inside Memoria, as the view is built from its
        // first byte and a length.
        o.set("display",
              Bytes(std::string_view(reinterpret_cast<const char*>(&m.Memoria[EndDisplay]),
                                     TamanhoDisplay)));
        o.set("rodando", S.Rodando());
        o.set("motivo", std::string(NomeMotivo(S.Motivo())));
        o.set("decimal", m.BaseDecimal);
        o.set("compatibilidade", m.ModoCompatibilidade);
        o.set("modificada", m.MemoriaModificada);
        o.set("passosGuardados", static_cast<double>(S.Depuracao().PassosGuardados()));
        o.set("teclasPendentes", static_cast<double>(S.Painel().TeclasPendentes()));
        val msgs = val::array();
        for (const std::string& t : S.TomaMensagens())
            msgs.call<void>("push", t);
        o.set("mensagens", msgs);
        return o;
    }

    // The machine's memory, as a view (valid until the worker's memory grows): copy it.
    val Memoria() {
        // No copy is made, unlike in Bytes: the array aliases the machine's memory, so it shows
        // later changes, and a write through it would reach the machine without passing through
        // EscreveMemoria.
        return val(emscripten::typed_memory_view(TamanhoMemoria, S.M().Memoria.data()));
    }

    // n instructions from an address, as the Programa window lists them.
    val Desmonta(int inicio, int n) {
        const Maquina& m = S.M();
        val a = val::array();
        // Kept in 32 bits and narrowed just for the call, so that the address can reach or pass
        // TamanhoMemoria and end the loop instead of wrapping back to 0. The list may therefore be
        // shorter than n.
        int32_t endereco = inicio;
        for (int i = 0; i < n && endereco < TamanhoMemoria; ++i) {
            int32_t proximo = endereco;
            val l = val::object();
            l.set("e", endereco);
            // The qualified name is needed because this method hides the free function of the same
            // name. The call also sets proximo, so it must come before the length is computed:
            // from address 100 with proximo set to 103, "n" is 3 and the next entry starts at 103.
            l.set("t", kwarp16::Desmonta(m, static_cast<uint16_t>(endereco), proximo));
            l.set("n", proximo - endereco);
            a.call<void>("push", l);
            endereco = proximo;
        }
        return a;
    }

    val CarregaImagem(const std::string& nome, const val& bytes) {
        return val(std::string(NomeCarga(S.CarregaImagem(nome, DeBytes(bytes)))));
    }
    val ImagemMemoria() { return Bytes(S.ImagemMemoria()); }
    bool EhImagem(const std::string& nome, const val& inicio) {
        return S.EhImagem(nome, DeBytes(inicio));
    }

    val MontaFonte(const std::string& nome, const std::string& fonte) {
        // What the page needs is copied from r into JavaScript values, so the returned object does
        // not depend on how long the assembly result lives.
        const MontagemFonte& r = S.MontaFonte(nome, fonte);
        val o = val::object();
        o.set("erros", ListaErros(r.Erros));
        o.set("avisos", ListaErros(r.Avisos));
        o.set("interrompida", r.Interrompida);
        o.set("ok", r.Ok());
        o.set("primeiroEndereco", r.PrimeiroEndereco);
        // Address -> line of every statement that wrote bytes: [endereco, tamanho, linha,
        // instrucao] flat.
        val linhas = val::array();
        for (const ComandoMontado& c : r.Comandos) {
            linhas.call<void>("push", c.Endereco);
            linhas.call<void>("push", c.Tamanho);
            linhas.call<void>("push", c.Linha);
            linhas.call<void>("push", c.Instrucao ? 1 : 0);
        }
        o.set("linhas", linhas);
        return o;
    }

    TSimulador S;
};

// The pieces of a source line as the assembler reads them, for the editor's colors: flat
// [coluna, comprimento, tipo] triples (columns 1-based, in characters). Tipo: 0 name, 1
// label, 2 mnemonic, 3 register, 4 number, 5 text, 6 directive, 7 sign, 8 comment, 9 error.
val TokensLinha(const std::string& linha) {
    std::vector<Token> tokens;
    ErroFonteLinha erro;
    val a = val::array();
    auto poe = [&a](int coluna, int comprimento, int tipo) {
        a.call<void>("push", coluna);
        a.call<void>("push", comprimento);
        a.call<void>("push", tipo);
    };
    // Gives a byte offset, or npos when the line has no comment. In A ";" ; x the semicolon at
    // byte 3 is inside quotes and is passed over, so the result is 6. An unclosed quote runs to
    // the end of the line and leaves no comment.
    const size_t comentario = [&] {
        // The comment begins at the first ";" outside a text or a character literal.
        char aspas = 0;
        for (size_t i = 0; i < linha.size(); ++i) {
            const char c = linha[i];
            if (aspas) {
                // Inside quotes a backslash takes the next byte with it, so an escaped quote does
                // not close the text. Outside quotes it has no effect.
                if (c == '\\')
                    ++i;
                else if (c == aspas)
                    aspas = 0;
            } else if (c == '"' || c == '\'') {
                aspas = c;
            } else if (c == ';') {
                return i;
            }
        }
        return std::string::npos;
    }();
    // Turns a byte offset into a 1-based column by skipping UTF-8 continuation bytes (10xxxxxx).
    // In "é;" the semicolon is at byte 2, but é counts once, so its column is 2.
    auto colunaDe = [&linha](size_t byte) {
        int col = 1;
        for (size_t i = 0; i < byte && i < linha.size(); ++i)
            if ((static_cast<unsigned char>(linha[i]) & 0xC0) != 0x80) ++col;
        return col;
    };
    // The same counting rule as colunaDe, for lengths: "memória" has 8 bytes and gives 7.
    auto caracteres = [](std::string_view t) {
        int n = 0;
        for (unsigned char c : t)
            if ((c & 0xC0) != 0x80) ++n;
        return n;
    };
    if (!Tokeniza(linha, tokens, erro)) {
        // On failure the tokens are not used; one triple of kind 9 runs from the error's column to
        // the end of the part before the comment. With 5 characters there and an error at column 3
        // the length is 5 - 3 + 1 = 3, columns 3 to 5. With npos, substr takes the whole line.
        poe(erro.Coluna,
            caracteres(std::string_view(linha).substr(0, comentario)) - erro.Coluna + 1, 9);
    } else {
        bool instrucao = true; // the first name of a statement, after its label, is its operation
        for (size_t i = 0; i < tokens.size(); ++i) {
            const Token& t = tokens[i];
            // Kind 7 stands unless a case below replaces it.
            int tipo = 7;
            switch (t.Tipo) {
            case TipoToken::Nome:
                // The label test comes first, so a name followed by ":" or "=" counts as a label
                // even if it is also a register's name, and a label leaves instrucao true for the
                // name after it. In "laco: ADD R1, x" the kinds are 1, 7, 2, 3, 7, 0.
                if (i + 1 < tokens.size() && tokens[i + 1].Tipo == TipoToken::Sinal &&
                    (tokens[i + 1].Sinal == ':' || tokens[i + 1].Sinal == '=') && instrucao)
                    tipo = 1;
                else if (NumeroRegistrador(t.Texto) >= 0)
                    tipo = 3;
                else if (instrucao) {
                    tipo = 2;
                    instrucao = false;
                } else
                    tipo = 0;
                break;
            case TipoToken::Numero: tipo = 4; break;
            case TipoToken::Texto: tipo = 5; break;
            case TipoToken::Diretiva:
                tipo = 6;
                // After a directive the names that follow are operands, so none of them may be
                // colored as a label or a mnemonic.
                instrucao = false;
                break;
            case TipoToken::Ponto: tipo = 0; break;
            case TipoToken::Sinal: tipo = 7; break;
            }
            // What follows "name =" is a value, not an operation: in "max = base", base gets 0 and
            // not 2. Kind 1 already proves that the next token is a sign, so its Sinal can be read
            // without checking Tipo.
            if (tipo == 1 && i + 1 < tokens.size() && tokens[i + 1].Sinal == '=') instrucao = false;
            poe(t.Coluna, caracteres(t.Texto), tipo);
        }
    }
    // Done outside the branches, so a comment keeps its color on a line that fails to tokenize. It
    // goes last, after the pieces to its left.
    if (comentario != std::string::npos)
        poe(colunaDe(comentario), caracteres(std::string_view(linha).substr(comentario)), 8);
    return a;
}

// The glyph rows of codes 0..127, seven a code, bit 4 the leftmost dot.
val Glifos() {
    // The string is a byte buffer with the rows laid end to end, so row l of code c is at c *
    // LinhasGlifo + l. With seven rows, code 65 starts at 455 and the whole table has 896 bytes.
    std::string linhas;
    for (int c = 0; c < 128; ++c)
        for (int l = 0; l < LinhasGlifo; ++l)
            linhas += static_cast<char>(LinhaGlifo(c, l));
    return Bytes(linhas);
}

std::string Referencia() {
    return ReferenciaTexto();
}

} // namespace
} // namespace kwarp16

// Embind registers these names when the module starts. The strings are the interface the page's
// script calls, so they must change together with it, while the C++ names can change freely.
EMSCRIPTEN_BINDINGS(kwarp16) {
    using namespace kwarp16;
    using emscripten::class_;
    using emscripten::function;
    class_<Ligacao>("Simulador")
        .constructor<>()
        .function("estado", &Ligacao::Estado)
        .function("memoria", &Ligacao::Memoria)
        .function("desmonta", &Ligacao::Desmonta)
        .function("carregaImagem", &Ligacao::CarregaImagem)
        .function("imagemMemoria", &Ligacao::ImagemMemoria)
        .function("ehImagem", &Ligacao::EhImagem)
        .function("montaFonte", &Ligacao::MontaFonte)
        .function("reinicia", emscripten::optional_override([](Ligacao& l) { l.S.Reinicia(); }))
        .function("inicia", emscripten::optional_override([](Ligacao& l) { l.S.Inicia(); }))
        .function(
            "fatia", emscripten::optional_override([](Ligacao& l, double instrucoes, double ms) {
                // True means the run is not over and the page should ask for another slice; for
                // why it ended, Estado gives "motivo". The count arrives as a JavaScript number
                // and must be finite and not negative for the conversion to hold.
                return l.S.Fatia(static_cast<uint64_t>(instrucoes), ms) == EstadoFatia::Continua;
            }))
        .function("para", emscripten::optional_override([](Ligacao& l) { l.S.Para(); }))
        .function("passo", emscripten::optional_override(
                               [](Ligacao& l) { return std::string(NomeMotivo(l.S.Passo())); }))
        .function("voltaPassos", emscripten::optional_override([](Ligacao& l, int n) {
                      return static_cast<int>(l.S.VoltaPassos(static_cast<size_t>(n)));
                  }))
        .function("zeraPC", emscripten::optional_override([](Ligacao& l) { l.S.ZeraPC(); }))
        .function("defineRegistrador", emscripten::optional_override([](Ligacao& l, int r, int v) {
                      // The value is reduced to 16 bits: -1 becomes 65535 and 65536 becomes 0. The
                      // register number goes on unchanged.
                      l.S.DefineRegistrador(r, static_cast<uint16_t>(v));
                  }))
        .function("defineFlag", emscripten::optional_override(
                                    [](Ligacao& l, int f, bool v) { l.S.DefineFlag(f, v); }))
        .function("escreveMemoria", emscripten::optional_override([](Ligacao& l, int e, int v) {
                      // The address wraps at 16 bits and the value at 8, so writing 300 stores 44.
                      l.S.EscreveMemoria(static_cast<uint16_t>(e), static_cast<uint8_t>(v));
                  }))
        .function("defineBreakpoint", emscripten::optional_override([](Ligacao& l, int e) {
                      // Sets the machine's field directly, with the address cut to 16 bits; Estado
                      // reports it back as "Breakpoint".
                      l.S.M().Breakpoint = static_cast<uint16_t>(e);
                  }))
        .function("defineCompatibilidade", emscripten::optional_override([](Ligacao& l, bool v) {
                      l.S.DefineCompatibilidade(v);
                  }))
        .function("defineBase",
                  emscripten::optional_override([](Ligacao& l, bool d) { l.S.DefineBase(d); }))
        .function("defineHistorico", emscripten::optional_override([](Ligacao& l, bool v) {
                      l.S.Depuracao().DefineHistorico(v);
                  }))
        .function("digita", emscripten::optional_override(
                                [](Ligacao& l, const std::string& t) { l.S.Digita(t); }))
        .function("defineTimerInstrucoes", emscripten::optional_override([](Ligacao& l, double n) {
                      // The fraction of the number is dropped, so 2.9 becomes 2.
                      l.S.Painel().InstrucoesTimer = static_cast<uint64_t>(n);
                  }))
        .function("defineLimite", emscripten::optional_override([](Ligacao& l, double n) {
                      l.S.Painel().LimiteInstrucoes = static_cast<uint64_t>(n);
                  }))
        .function("adicionaVigia",
                  emscripten::optional_override([](Ligacao& l, int inicio, int fim, int tipo) {
                      Vigia v;
                      v.Inicio = static_cast<uint16_t>(inicio);
                      v.Fim = static_cast<uint16_t>(fim);
                      // 1 is a read watch and 4 a change watch; any other number becomes a write
                      // watch. The vigias function returns the enumerator's own number, so keep
                      // these numbers in step with TipoVigia.
                      v.Tipo = tipo == 1   ? TipoVigia::Leitura
                               : tipo == 4 ? TipoVigia::Mudanca
                                           : TipoVigia::Escrita;
                      l.S.Depuracao().AdicionaVigia(v);
                  }))
        .function("removeVigia", emscripten::optional_override([](Ligacao& l, int i) {
                      // The sign is tested before the cast, since -1 as size_t would be a huge
                      // index. An index outside the list is ignored without a message.
                      if (i >= 0 && static_cast<size_t>(i) < l.S.Depuracao().Vigias().size())
                          l.S.Depuracao().RemoveVigia(static_cast<size_t>(i));
                  }))
        .function("vigias", emscripten::optional_override([](Ligacao& l) {
                      val a = val::array();
                      // Builds new objects at each call, so the page may change them without
                      // touching the watches. The position in this array is the index removeVigia
                      // takes.
                      for (const Vigia& v : l.S.Depuracao().Vigias()) {
                          val o = val::object();
                          o.set("inicio", v.Inicio);
                          o.set("fim", v.Fim);
                          o.set("tipo", static_cast<int>(v.Tipo));
                          a.call<void>("push", o);
                      }
                      return a;
                  }));
    // Free functions of the module: the page can call them without creating a Simulador.
    function("tokensLinha", &TokensLinha);
    function("glifos", &Glifos);
    function("referencia", &Referencia);
}
