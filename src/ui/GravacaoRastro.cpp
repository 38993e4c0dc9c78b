#include "ui/GravacaoRastro.h"

#include "codetools/TextosInstrucao.h"
#include "machine/Maquina.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kwarp16 {

namespace {

// One writer for both formats: the lines differ only in how a record is spelled.
class RastroArquivo final : public Rastreador {
  public:
    RastroArquivo(std::FILE* arquivo, bool json) : FArquivo(arquivo), FJson(json) {
        if (!FJson)
            std::fputs("evento,pc,mnemonico,r0,r1,r2,r3,r4,r5,r6,r7,nzvc,escritas,tecla\n",
                       FArquivo);
    }
    ~RastroArquivo() override { std::fclose(FArquivo); }

    void Instrucao(const Maquina& m, uint16_t pc, const AcessosInstrucao& a) override {
        std::string escritas;
        for (int i = 0; i < a.NEscritas; ++i) {
            const uint16_t e = a.Escritas[i].Endereco;
            const std::string par = std::to_string(e) + (FJson ? "," : ":") +
                                    std::to_string(m.Memoria[e]);
            if (FJson) {
                escritas += (i ? ",[" : "[") + par + "]";
            } else {
                escritas += (i ? " " : "") + par;
            }
        }
        Linha("instrucao", pc, m, TextoMnemonico(m), escritas, -1);
    }

    void Interrupcao(const Maquina& m) override { Linha("interrupcao", m.Reg[7], m, "", "", -1); }

    void Tecla(const Maquina& m, uint8_t codigo) override {
        Linha("tecla", m.Reg[7], m, "", "", codigo);
    }

  private:
    void Linha(const char* evento, uint16_t pc, const Maquina& m, const std::string& mnemonico,
               const std::string& escritas, int tecla) {
        std::string r, nzvc;
        for (size_t i = 0; i < m.Reg.size(); ++i)
            r += (i ? "," : "") + std::to_string(m.Reg[i]);
        for (uint8_t f : {m.FlagN, m.FlagZ, m.FlagV, m.FlagC})
            nzvc += static_cast<char>('0' + f);
        std::string s;
        if (FJson) {
            s = std::string("{\"evento\":\"") + evento + "\",\"pc\":" + std::to_string(pc);
            if (!mnemonico.empty()) s += ",\"mnemonico\":" + TextoJson(mnemonico);
            s += ",\"r\":[" + r + "],\"nzvc\":\"" + nzvc + "\"";
            if (!escritas.empty()) s += ",\"escritas\":[" + escritas + "]";
            if (tecla >= 0) s += ",\"tecla\":" + std::to_string(tecla);
            s += "}\n";
        } else {
            s = std::string(evento) + "," + std::to_string(pc) + "," + CampoCsv(mnemonico) + "," +
                r + "," + nzvc + "," + escritas + "," + (tecla >= 0 ? std::to_string(tecla) : "") +
                "\n";
        }
        std::fwrite(s.data(), 1, s.size(), FArquivo);
    }

    static std::string CampoCsv(const std::string& t) {
        if (t.find_first_of(",\"\r\n") == std::string::npos) return t;
        std::string s = "\"";
        for (char c : t) {
            if (c == '"') s += '"';
            s += c;
        }
        return s + "\"";
    }

    // The mnemonic's bytes are the keyboard's code page; above 127 they are written as the
    // code points of the same number.
    static std::string TextoJson(const std::string& t) {
        std::string s = "\"";
        for (unsigned char c : t) {
            if (c == '"' || c == '\\') {
                s += '\\';
                s += static_cast<char>(c);
            } else if (c < 0x20 || c >= 0x7F) {
                char u[8];
                std::snprintf(u, sizeof u, "\\u%04x", c);
                s += u;
            } else {
                s += static_cast<char>(c);
            }
        }
        return s + "\"";
    }

    std::FILE* FArquivo;
    bool FJson;
};

bool TerminaEm(std::string nome, const std::string& extensao) {
    std::transform(nome.begin(), nome.end(), nome.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return nome.size() >= extensao.size() &&
           nome.compare(nome.size() - extensao.size(), extensao.size(), extensao) == 0;
}

} // namespace

std::unique_ptr<Rastreador> AbreRastroArquivo(const std::string& caminho, std::string& erro) {
    std::FILE* f = std::fopen(caminho.c_str(), "wb");
    if (!f) {
        erro = std::strerror(errno);
        return nullptr;
    }
    return std::make_unique<RastroArquivo>(f, TerminaEm(caminho, ".jsonl"));
}

DialogoArquivo DialogoGravarRastro() {
    return {"Gravar rastro",
            {{"Arquivos CSV (*.csv)", "*.csv"},
             {"JSON Lines (*.jsonl)", "*.jsonl"},
             {"Todos os arquivos (*.*)", "*.*"}},
            "csv",
            ""};
}

} // namespace kwarp16
