/*
 * Writes a machine's instructions, interrupts and keys as CSV or JSON lines. Each event reserves
 * room in FBuffer, builds its line through a moving pointer and ends in FechaLinha. Without a
 * limit the lines gather there and leave in blocks; with one, a ring keeps the latest lines until
 * Entrega or Termina writes them. ArquivoRastro puts a C file under that stream, keeps the first
 * error number, and either replaces the target at the end or writes it directly, rewriting it at
 * each delivery when a limited trace goes to a regular file.
 */
#include "files/Rastro.h"

#include "codetools/TextosInstrucao.h"
#include "files/ArquivoSistema.h"

#include <array>
#include <cerrno>
#include <tuple>
#include <charconv>
#include <cstring>
#include <ostream>

#include <sys/stat.h>
#include <unistd.h>

namespace kwarp16 {

namespace {

constexpr size_t TamanhoBloco = size_t{1} << 20; // written when this much is waiting
constexpr size_t MaximoLinha = 512;               // a line apart from its mnemonic

// The column order is repeated by hand in the event methods, down to the commas of empty columns,
// so a change here must be made there too.
constexpr char CabecalhoCsv[] =
    "kind,count,pc,bytes,mnemonic,r0,r1,r2,r3,r4,r5,r6,r7,n,z,v,c,writes,key\n";

// Like the other helpers that take p, returns the position after what it wrote; room must have
// been reserved beforehand.
char* Copia(char* p, const char* texto, size_t n) {
    std::memcpy(p, texto, n);
    return p + n;
}

template <size_t N>
char* Literal(char* p, const char (&texto)[N]) {
    // N counts the terminating zero, which must not reach the line.
    return Copia(p, texto, N - 1);
}

char* Decimal(char* p, uint64_t v) {
    // Twenty digits hold the largest 64-bit value, 18446744073709551615, so the conversion cannot
    // run out of room.
    return std::to_chars(p, p + 20, v).ptr;
}

char* Hexa(char* p, uint8_t b) {
    static constexpr char Digitos[] = "0123456789ABCDEF";
    p[0] = Digitos[b >> 4];
    p[1] = Digitos[b & 15];
    return p + 2;
}

// Quotes a field only when it holds a comma, a quote or a line break, and doubles inner quotes:
// a,b becomes "a,b".
std::string CampoCsv(const std::string& t) {
    if (t.find_first_of(",\"\r\n") == std::string::npos) return t;
    std::string s = "\"";
    for (const char c : t) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

std::string TextoJson(const std::string& t) {
    static constexpr char Digitos[] = "0123456789abcdef";
    std::string s = "\"";
    for (const char c : t) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (b < 0x20 || b >= 0x7F) {
            // A byte outside ASCII is taken as the character of that code.
            s += "\\u00";
            s += Digitos[b >> 4];
            s += Digitos[b & 15];
        } else {
            s += c;
        }
    }
    return s + '"';
}

} // namespace

// An empty map is treated as no map, so the label columns appear only when there are names to
// show.
EscritorRastro::EscritorRastro(std::ostream& saida, FormatoRastro formato, uint64_t limite,
                               const MapaFonte* mapa)
    : FSaida(saida), FFormato(formato), FLimite(limite), FMapa(mapa && !mapa->Vazio() ? mapa : nullptr) {
    // A block is sent as soon as it is full, so a new line starts below TamanhoBloco and the extra
    // space normally takes it without growing.
    FBuffer.resize(TamanhoBloco + 4 * MaximoLinha);
    // Without a limit the header must precede the first line in the buffer; with one,
    // EscreveGuardadas writes it at each delivery.
    if (FFormato == FormatoRastro::Csv && FLimite == 0) {
        const std::string_view c = Cabecalho();
        FUso = static_cast<size_t>(Copia(FBuffer.data(), c.data(), c.size()) - FBuffer.data());
    }
}

std::string_view EscritorRastro::Cabecalho() const {
    static constexpr char ComRotulos[] =
        "kind,count,pc,bytes,mnemonic,r0,r1,r2,r3,r4,r5,r6,r7,n,z,v,c,writes,key,label,write_labels\n";
    return FMapa ? std::string_view(ComRotulos, sizeof ComRotulos - 1)
                 : std::string_view(CabecalhoCsv, sizeof CabecalhoCsv - 1);
}

// Gives the end of the line. With pc named LOOP and two writes, the first to X and the second
// unnamed, CSV gets ",LOOP,X -" and JSON a label "LOOP" with write_labels ["X",null].
std::string EscritorRastro::Rotulos(uint16_t pc, const uint16_t* enderecos, int n) const {
    if (!FMapa) return {};
    const bool csv = FFormato == FormatoRastro::Csv;
    std::string r = csv ? "," + FMapa->Nome(pc) + "," : ",\"label\":\"" + FMapa->Nome(pc) + "\",\"write_labels\":[";
    for (int i = 0; i < n; ++i) {
        const std::string nome = FMapa->NomeOperando(enderecos[i]);
        if (i > 0) r += csv ? " " : ",";
        r += csv ? (nome.empty() ? "-" : nome) : (nome.empty() ? "null" : "\"" + nome + "\"");
    }
    if (!csv) r += ']';
    return r;
}

char* EscritorRastro::Reserva(size_t n) {
    // Growing may move the buffer, so earlier pointers die here. Callers therefore work out the
    // whole line's size first and reserve once.
    if (FUso + n > FBuffer.size()) FBuffer.resize(FUso + n + FBuffer.size() / 2);
    return FBuffer.data() + FUso;
}

// Takes the end of the line begun at Reserva's pointer. FLinhas also counts lines that the ring
// later drops.
void EscritorRastro::FechaLinha(char* fim) {
    *fim++ = '\n';
    ++FLinhas;
    const size_t tamanho = static_cast<size_t>(fim - (FBuffer.data() + FUso));
    // Only this path advances FUso; under a limit each line is built at the start of the buffer
    // and copied out.
    if (FLimite == 0) {
        FUso += tamanho;
        if (FUso >= TamanhoBloco) Descarrega();
        return;
    }
    // The ring keeps its strings, whose capacity is reused by the lines that follow.
    if (FAnel.size() < FLimite) {
        FAnel.emplace_back(FBuffer.data(), tamanho);
    } else {
        FAnel[FProxima].assign(FBuffer.data(), tamanho);
        FProxima = FProxima + 1 == FAnel.size() ? 0 : FProxima + 1;
    }
}

// FUso returns to 0 even if the write fails; the failure stays in the stream's state, which
// Entrega and Termina return.
void EscritorRastro::Descarrega() {
    if (FUso > 0) FSaida.write(FBuffer.data(), static_cast<std::streamsize>(FUso));
    FUso = 0;
}

void EscritorRastro::EscreveGuardadas() {
    if (FFormato == FormatoRastro::Csv) {
        const std::string_view c = Cabecalho();
        FSaida.write(c.data(), static_cast<std::streamsize>(c.size()));
    }
    for (size_t i = 0; i < FAnel.size(); ++i) {
        // Starts at the oldest line, so the ring 4, 5, 3 comes out as 3, 4, 5. While the ring is
        // still filling, FProxima is 0 and the order is that of arrival.
        const std::string& l = FAnel[(FProxima + i) % FAnel.size()];
        FSaida.write(l.data(), static_cast<std::streamsize>(l.size()));
    }
}

// The ring is not cleared, so tracing can go on and the next delivery writes the kept lines again,
// header included. The target must be emptied between the two, as FimExecucao does.
bool EscritorRastro::Entrega() {
    if (FTerminado) return static_cast<bool>(FSaida);
    if (FLimite > 0) {
        EscreveGuardadas();
    } else {
        Descarrega();
    }
    FSaida.flush();
    return static_cast<bool>(FSaida);
}

// May be called again: the kept lines are written only the first time, and later calls just flush
// and report the stream's state.
bool EscritorRastro::Termina() {
    if (!FTerminado && FLimite > 0) {
        EscreveGuardadas();
        FAnel.clear();
    }
    FTerminado = true;
    Descarrega();
    FSaida.flush();
    return static_cast<bool>(FSaida);
}

// The disassembly of an instruction depends on the eight bytes at its PC, the base and the
// mode: a loop is disassembled once.
const std::string& EscritorRastro::TextoMnemonico(const Maquina& m) {
    const RegistroInstrucao& u = m.Ultima;
    uint64_t bytes = 0;
    std::memcpy(&bytes, u.BytesMnemonico.data(), sizeof bytes);
    // The three settings that change the text become bits: decimal with compatibility gives 1 + 2
    // = 3.
    const auto modo = static_cast<uint8_t>((u.Decimal ? 1 : 0) | (u.Compatibilidade ? 2 : 0) |
                                           (u.Reiniciado ? 4 : 0));
    // The multiplication spreads the bytes over the high bits, from which the slot is taken.
    uint64_t h = (bytes ^ modo) * 0x9E3779B97F4A7C15u;
    Mnemonico& e = FMnemonicos[(h >> 40) % FMnemonicos.size()];
    // Slots are shared, so both keys are compared in full; a collision costs a new disassembly,
    // never a wrong text. The returned reference holds only until another instruction takes the
    // slot.
    if (e.Modo != modo || e.Bytes != bytes) {
        const std::string texto = kwarp16::TextoMnemonico(m);
        // Stored already quoted for this writer's format, so a hit is copied straight into the
        // line.
        e.Texto = FFormato == FormatoRastro::Csv ? CampoCsv(texto) : TextoJson(texto);
        e.Bytes = bytes;
        e.Modo = modo;
    }
    return e.Texto;
}

// Starts with its own separator, and the registers are written in decimal in both formats.
char* EscritorRastro::Registradores(char* p, const Maquina& m) {
    const bool csv = FFormato == FormatoRastro::Csv;
    p = csv ? Literal(p, ",") : Literal(p, ",\"r\":[");
    for (int i = 0; i < 8; ++i) {
        if (i > 0) *p++ = ',';
        p = Decimal(p, m.Reg[i]);
    }
    if (csv) {
        const uint8_t f[] = {m.FlagN, m.FlagZ, m.FlagV, m.FlagC};
        for (const uint8_t b : f) {
            *p++ = ',';
            *p++ = static_cast<char>('0' + (b & 1));
        }
        return p;
    }
    p = Literal(p, "],\"n\":");
    *p++ = static_cast<char>('0' + (m.FlagN & 1));
    p = Literal(p, ",\"z\":");
    *p++ = static_cast<char>('0' + (m.FlagZ & 1));
    p = Literal(p, ",\"v\":");
    *p++ = static_cast<char>('0' + (m.FlagV & 1));
    p = Literal(p, ",\"c\":");
    *p++ = static_cast<char>('0' + (m.FlagC & 1));
    return p;
}

namespace {

// The writes column: "a=v a=v" (CSV) or ,"writes":[[a,v],[a,v]] (JSON).
template <class Endereco>
char* Escritas(char* p, bool csv, const Maquina& m, int n, Endereco endereco) {
    if (!csv) p = Literal(p, ",\"writes\":[");
    for (int i = 0; i < n; ++i) {
        const uint16_t a = endereco(i);
        if (csv) {
            if (i > 0) *p++ = ' ';
            p = Decimal(p, a);
            *p++ = '=';
            p = Decimal(p, m.Memoria[a]);
        } else {
            if (i > 0) *p++ = ',';
            *p++ = '[';
            p = Decimal(p, a);
            *p++ = ',';
            p = Decimal(p, m.Memoria[a]);
            *p++ = ']';
        }
    }
    if (!csv) *p++ = ']';
    return p;
}

// kind, count and pc, the start of every line.
char* Inicio(char* p, bool csv, const char* tipo, size_t n, const Maquina& m, uint16_t pc) {
    if (csv) {
        p = Copia(p, tipo, n);
        *p++ = ',';
    } else {
        p = Literal(p, "{\"kind\":\"");
        p = Copia(p, tipo, n);
        p = Literal(p, "\",\"count\":");
    }
    p = Decimal(p, static_cast<uint64_t>(m.ContInstrucoes));
    p = csv ? Literal(p, ",") : Literal(p, ",\"pc\":");
    return Decimal(p, pc);
}

} // namespace

// Call it once the instruction has run, since registers, flags and written bytes are read from m
// as they stand. That is why pc comes as a parameter, while the other two events take it from
// Reg[7].
void EscritorRastro::Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) {
    const bool csv = FFormato == FormatoRastro::Csv;
    const std::string& mnemonico = TextoMnemonico(m);
    std::string rotulos;
    if (FMapa) {
        std::array<uint16_t, std::tuple_size_v<decltype(AcessosInstrucao::Escritas)>> enderecos{};
        for (int i = 0; i < a.NEscritas; ++i) enderecos[static_cast<size_t>(i)] = a.Escritas[static_cast<size_t>(i)].Endereco;
        rotulos = Rotulos(pc, enderecos.data(), a.NEscritas);
    }
    char* p = Reserva(MaximoLinha + mnemonico.size() + rotulos.size());
    p = Inicio(p, csv, "instr", 5, m, pc);
    p = csv ? Literal(p, ",") : Literal(p, ",\"bytes\":\"");
    const RegistroInstrucao& u = m.Ultima;
    for (int i = 0; i < u.TamanhoRI; ++i) {
        if (i > 0) *p++ = ' ';
        p = Hexa(p, u.BytesRI[i]);
    }
    p = csv ? Literal(p, ",") : Literal(p, "\",\"mnemonic\":");
    p = Copia(p, mnemonico.data(), mnemonico.size());
    p = Registradores(p, m);
    if (csv) *p++ = ',';
    p = Escritas(p, csv, m, a.NEscritas, [&a](int i) { return a.Escritas[i].Endereco; });
    // Opens the key column, left empty here; the labels bring their own leading comma.
    if (csv) *p++ = ',';
    p = Copia(p, rotulos.data(), rotulos.size());
    if (!csv) *p++ = '}';
    FechaLinha(p);
}

void EscritorRastro::Interrupcao(const Maquina& m) {
    const bool csv = FFormato == FormatoRastro::Csv;
    // The entry pushed the return address (at SP+2) and the status word (at SP), then set
    // the interrupt status and cleared the master enable.
    const uint16_t sp = m.Reg[6];
    // The casts keep the addresses in 16 bits: SP 65534 gives 0 and 1 for the return address. The
    // list needs six entries, the count passed twice below.
    const uint16_t enderecos[] = {static_cast<uint16_t>(sp + 2), static_cast<uint16_t>(sp + 3), sp,
                                  static_cast<uint16_t>(sp + 1), EndStatusInt, EndHabilitaInt};
    const std::string rotulos = Rotulos(m.Reg[7], enderecos, 6);
    char* p = Reserva(MaximoLinha + rotulos.size());
    p = Inicio(p, csv, "irq", 3, m, m.Reg[7]);
    // Leaves bytes and mnemonic empty; the JSON line omits both names instead.
    if (csv) p = Literal(p, ",,");
    p = Registradores(p, m);
    if (csv) *p++ = ',';
    p = Escritas(p, csv, m, 6, [&enderecos](int i) { return enderecos[i]; });
    if (csv) *p++ = ',';
    p = Copia(p, rotulos.data(), rotulos.size());
    if (!csv) *p++ = '}';
    FechaLinha(p);
}

void EscritorRastro::Tecla(const Maquina& m, uint8_t codigo) {
    const bool csv = FFormato == FormatoRastro::Csv;
    const uint16_t enderecos[] = {EndStatusTeclado, EndDadoTeclado, EndStatusInt};
    // In compatibility mode the interrupt status, last in the list, is left out of the writes.
    const int n = m.ModoCompatibilidade ? 2 : 3;
    const std::string rotulos = Rotulos(m.Reg[7], enderecos, n);
    char* p = Reserva(MaximoLinha + rotulos.size());
    p = Inicio(p, csv, "key", 3, m, m.Reg[7]);
    // Skips the empty columns from bytes to c, so that the writes fall under their own heading.
    if (csv) p = Literal(p, ",,,,,,,,,,,,,,,");
    p = Escritas(p, csv, m, n, [&enderecos](int i) { return enderecos[i]; });
    p = csv ? Literal(p, ",") : Literal(p, ",\"key\":");
    p = Decimal(p, codigo);
    p = Copia(p, rotulos.data(), rotulos.size());
    if (!csv) *p++ = '}';
    FechaLinha(p);
}

// A short count makes the stream above report failure. Only the first error number is kept, as
// later ones may be mere consequences.
std::streamsize ArquivoRastro::Fluxo::xsputn(const char* s, std::streamsize n) {
    const size_t escritos = std::fwrite(s, 1, static_cast<size_t>(n), Arquivo);
    if (escritos != static_cast<size_t>(n) && Erro == 0) Erro = errno ? errno : EIO;
    return static_cast<std::streamsize>(escritos);
}

// Takes single characters through xsputn, so they share its error handling; an end-of-file
// argument carries nothing to write and counts as success.
ArquivoRastro::Fluxo::int_type ArquivoRastro::Fluxo::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
}

// The -1 turns into a failed state of the stream on flush, which the writer's return values then
// show.
int ArquivoRastro::Fluxo::sync() {
    if (std::fflush(Arquivo) == 0) return 0;
    if (Erro == 0) Erro = errno;
    return -1;
}

// With AoTerminar the lines go through GravacaoSegura and take the target's place only in Fecha;
// otherwise the file itself is opened and written as the trace advances. On failure returns null
// with the reason in erro.
std::unique_ptr<ArquivoRastro> ArquivoRastro::Abre(const std::string& caminho,
                                                   FormatoRastro formato, uint64_t limite,
                                                   std::string& erro, EntregaRastro entrega,
                                                   const MapaFonte* mapa) {
    if (entrega == EntregaRastro::AoTerminar) {
        auto gravacao = std::make_unique<GravacaoSegura>();
        erro = gravacao->Abre(caminho);
        if (!erro.empty()) return nullptr;
        std::FILE* f = gravacao->Arquivo();
        return std::unique_ptr<ArquivoRastro>(
            new ArquivoRastro(std::move(gravacao), f, formato, limite, false, mapa));
    }
    const AberturaArquivo a = AbreEscrita(caminho);
    if (!a.Arquivo) {
        erro = RazaoErro(a.Erro);
        return nullptr;
    }
    struct stat st;
    // Only a regular file can be cut to zero and written again. A limited trace to a pipe or
    // device is therefore held back until Fecha.
    const bool regular = ::fstat(::fileno(a.Arquivo), &st) == 0 && S_ISREG(st.st_mode);
    return std::unique_ptr<ArquivoRastro>(
        new ArquivoRastro(nullptr, a.Arquivo, formato, limite, limite > 0 && regular, mapa));
}

// The flush comes first so that no pending bytes land after the cut. Cutting leaves the file
// position where it was, so without the rewind the new text would follow a gap of zeros.
bool ArquivoRastro::Esvazia() {
    if (!FSaida.flush()) return false;
    if (::ftruncate(::fileno(FFluxo.Arquivo), 0) != 0) {
        if (FFluxo.Erro == 0) FFluxo.Erro = errno;
        return false;
    }
    std::rewind(FFluxo.Arquivo);
    return true;
}

std::string ArquivoRastro::FimExecucao() {
    // The runner's trace is whole only at its end.
    if (FGravacao || !FFluxo.Arquivo || (FLimitado && !FReescreve)) return {};
    // If emptying fails nothing is delivered, so the new lines are not appended to the old ones.
    const bool entregue = (!FReescreve || Esvazia()) && FEscritor.Entrega();
    if (!entregue && FFluxo.Erro == 0) FFluxo.Erro = EIO;
    return FFluxo.Erro ? RazaoErro(FFluxo.Erro) : std::string();
}

// Returns the reason for the first failure, or an empty text. A second call finds the pointer null
// and does nothing, which the destructor relies on.
std::string ArquivoRastro::Fecha() {
    if (!FFluxo.Arquivo) return {};
    // The result can be ignored: a failure is already in Erro or in the stream's state, both
    // looked at below.
    if (FReescreve) Esvazia();
    const bool escrito = FEscritor.Termina();
    int erro = FFluxo.Erro;
    if (!escrito && erro == 0) erro = EIO;
    std::FILE* f = FFluxo.Arquivo;
    FFluxo.Arquivo = nullptr;
    // The safe write owns this file, so it is finished or dropped here and never passed to fclose.
    if (FGravacao) {
        if (erro) {
            FGravacao.reset(); // the old file stays
            return RazaoErro(erro);
        }
        return FGravacao->Conclui();
    }
    // Buffered bytes may fail only at the close, so its result counts too, unless an earlier error
    // is already known.
    if (std::fclose(f) != 0 && erro == 0) erro = errno;
    return erro ? RazaoErro(erro) : std::string();
}

ArquivoRastro::~ArquivoRastro() {
    // The reason is lost here; a caller that wants it calls Fecha first.
    Fecha();
}

} // namespace kwarp16
