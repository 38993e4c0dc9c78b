#include "files/SalvaTexto.h"

#include "codetools/Numeros.h"
#include "files/ArquivoMemoria.h"
#include "files/ArquivoSistema.h"
#include "files/Listagem.h"
#include "files/Texto1252.h"
#include "machine/Maquina.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kwarp16 {

namespace {

constexpr const char* MensagensRegiao[4] = {
    "ERRO: Endereço incial do programa incorreto.",
    "ERRO: Endereço final do programa incorreto.",
    "ERRO: Endereço inicial dos dados incorreto.",
    "ERRO: Endereço final dos dados incorreto.",
};

} // namespace

std::array<std::string, 4> TextosRegioesPadrao(bool decimal) {
    const RegioesTexto r;
    return {FormataNumero(r.IniP, decimal), FormataNumero(r.FimP, decimal),
            FormataNumero(r.IniD, decimal), FormataNumero(r.FimD, decimal)};
}

std::optional<ErroRegiao> ValidaRegioes(const std::array<std::string, 4>& textos, bool decimal,
                                        RegioesTexto& regioes) {
    int32_t* campos[4] = {&regioes.IniP, &regioes.FimP, &regioes.IniD, &regioes.FimD};
    for (int i = 0; i < 4; ++i) {
        *campos[i] = LeNumero(textos[i], decimal);
        if (*campos[i] < 0 || *campos[i] > 65535)
            return ErroRegiao{static_cast<CampoRegiao>(i), MensagensRegiao[i]};
    }
    return std::nullopt;
}

bool GeraListagem(const Maquina& m, const RegioesTexto& regioes,
                  const std::function<bool(const std::string&)>& escreve) {
    // An instruction is listed whole even past FimP; one that runs past the end of memory
    // ends the region (its successor would start above 65535).
    int32_t a = regioes.IniP;
    while (a <= regioes.FimP && a <= 65535) {
        int32_t proximo = 0;
        if (!escreve(LinhaArquivoTexto(LinhaPrograma(m, static_cast<uint16_t>(a), proximo))))
            return false;
        a = proximo;
    }
    if (!escreve(LinhaArquivoTexto(""))) return false;
    for (int32_t d = regioes.IniD; d <= regioes.FimD; ++d)
        if (!escreve(LinhaArquivoTexto(LinhaDados(m, static_cast<uint16_t>(d))))) return false;
    return true;
}

bool SalvaTexto(const Maquina& m, PainelFrontal& painel, Dialogos& dialogos,
                const std::string& caminho, const RegioesTexto& regioes) {
    const std::string nome = NomeVisivel(caminho);
    painel.MostraEspera(true);
    painel.MostraStatus("Salvando arquivo " + NomeMensagem(painel, caminho) + ". Aguarde...");
    painel.ProcessaEventos();

    const AberturaArquivo a = AbreEscrita(caminho);
    std::FILE* f = a.Arquivo;
    if (!f) {
        const std::string razao = RazaoErro(a.Erro);
        painel.MostraEspera(false);
        // The waiting text goes; the error box tells what happened.
        painel.MostraStatus(m.Rodando ? "Rodando..." : "Ok.");
        dialogos.MostraErro("Não foi possível criar o arquivo " + nome + ": " + razao + ".");
        return false;
    }
    bool ok = GeraListagem(m, regioes, [f](const std::string& linha) {
        return std::fwrite(linha.data(), 1, linha.size(), f) == linha.size();
    });
    // What is still buffered is written at the close, which may fail as well.
    if (std::fclose(f) != 0) ok = false;
    painel.MostraEspera(false);
    painel.MostraMensagem(ok ? "Arquivo " + NomeMensagem(painel, caminho) + " salvo."
                             : "Erro na gravacao. Verifique disco.");
    return ok;
}

DialogoArquivo DialogoSalvarTexto() {
    return {"Salvar arquivo texto",
            {{"Arquivos texto (*.txt)", "*.TXT"}, {"Todos os arquivos (*.*)", "*.*"}},
            "txt",
            ""};
}

} // namespace kwarp16
