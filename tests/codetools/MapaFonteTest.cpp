// The address map of a source: the line of every byte written, instructions told from data,
// and the names the views and the runner give addresses.
#include "codetools/MapaFonte.h"

#include <gtest/gtest.h>

namespace kwarp16 {
namespace {

constexpr const char* Fonte = "        .org 10\n"          // 1
                              "inicio: MOV #1, R0\n"       // 2: 10..13
                              "laco:   SOB R0, laco\n"     // 3: 14..15
                              "dados:  .word 1, 2\n"       // 4: 16..19
                              "texto:  .ascii \"ab\"\n"    // 5: 20..21
                              "        .space 3\n"         // 6: 22..24
                              "        .org 100\n"         // 7
                              "fim:    HLT\n"              // 8: 100
                              "LIMITE = 50\n"              // 9
                              "vazio:\n";                  // 10: 101, nothing written

TEST(MapaFonte, LinhaDeCadaByteENomes) {
    const MontagemFonte m = MontaFonte(Fonte, false);
    ASSERT_TRUE(m.Ok());
    const MapaFonte mapa(m);
    const struct {
        uint16_t endereco;
        int linha;
        bool instrucao;
        const char* nome;
        const char* operando;
    } casos[] = {
        {9, 0, false, "", ""},                  // before the first .org
        {10, 2, true, "inicio", "inicio"},
        {13, 2, false, "inicio+3", "inicio+3"}, // the immediate word's last byte
        {14, 3, true, "laco", "laco"},
        {15, 3, false, "laco+1", "laco+1"},
        {16, 4, false, "dados", "dados"},
        {19, 4, false, "dados+3", "dados+3"},
        {21, 5, false, "texto+1", "texto+1"},
        {24, 6, false, "texto+4", "texto+4"},   // .space belongs to the text's run
        {25, 0, false, "", ""},                 // the gap the .org left
        {50, 0, false, "", "LIMITE"},           // a constant names only an exact operand
        {99, 0, false, "", ""},
        {100, 8, true, "fim", "fim"},
        {101, 0, false, "vazio", "vazio"},      // a label on nothing: its own address only
        {102, 0, false, "", ""},
        {65535, 0, false, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.endereco);
        EXPECT_EQ(mapa.Linha(c.endereco), c.linha);
        EXPECT_EQ(mapa.InicioInstrucao(c.endereco), c.instrucao);
        EXPECT_EQ(mapa.Nome(c.endereco), c.nome);
        EXPECT_EQ(mapa.NomeOperando(c.endereco), c.operando);
    }
    // Every byte an instruction wrote maps to its line: the listing's own count.
    int escritos = 0;
    for (int a = 0; a < 65536; ++a) escritos += mapa.Linha(static_cast<uint16_t>(a)) != 0;
    EXPECT_EQ(escritos, m.BytesEscritos);
}

TEST(MapaFonte, TabelaDeSimbolos) {
    const MapaFonte mapa = MapaFonte::DeTabela({{"tabela", 1000, 1, false}, {"outra", 1000, 2, false}, {"fim", 2000, 3, false}});
    EXPECT_EQ(mapa.Nome(1000), "tabela"); // the first defined of two at one address
    EXPECT_EQ(mapa.Nome(1000 + MapaFonte::MaximoDeslocamento), "tabela+255");
    EXPECT_EQ(mapa.Nome(1000 + MapaFonte::MaximoDeslocamento + 1), "");
    EXPECT_EQ(mapa.Nome(999), "");
    EXPECT_EQ(mapa.Linha(1000), 0);
    EXPECT_TRUE(MapaFonte().Vazio());
}

} // namespace
} // namespace kwarp16
