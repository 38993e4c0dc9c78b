/*
 * Exercises the text listing of memory and the reading of the region limits that choose what it
 * lists. The fixture prepares a machine with a few known instructions and one data byte, and each
 * test saves to a temporary folder, reads the file back as lines and compares them with exact
 * columns. A listing is the program region, one empty line, then the data region. Recorders stand
 * in for panel and dialogs, so the tests also check the order of messages and which of the two
 * reports a failure.
 */
#include "files/SalvaTexto.h"
#include "ArquivosTeste.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace kwarp16 {
namespace {

using Textos = std::vector<std::string>;

// Blank padding, called as count times field width: an instruction of 2 bytes leaves 4 of the 6
// byte fields empty, so B(4 * 5) in decimal.
std::string B(size_t n) {
    return std::string(n, ' ');
}

// The lines of a listing; every line must end with CR LF.
Textos Linhas(const std::string& t) {
    // Text after the last CR LF is not returned as a line, but it leaves i short of the size and
    // fails the check below. Consecutive terminators give empty lines, which is how the separator
    // between regions shows up.
    Textos linhas;
    size_t i = 0;
    for (size_t p; (p = t.find("\r\n", i)) != std::string::npos; i = p + 2)
        linhas.push_back(t.substr(i, p - i));
    EXPECT_EQ(i, t.size()) << "the listing does not end with CR LF";
    return linhas;
}

class SalvarTexto : public ::testing::Test {
  protected:
    // The second MOV starts exactly at 1023, the last address of the default program region, so
    // its other three bytes lie beyond it. The mark is set here so that a test can see whether
    // saving a listing clears it.
    void SetUp() override {
        const uint8_t mov[] = {0x90, 0x81};                // MOV R2, R1
        const uint8_t movImediato[] = {0x93, 0xC0, 0, 10}; // MOV (R7)+, R0
        std::copy(std::begin(mov), std::end(mov), &m->Memoria[0]);
        std::copy(std::begin(movImediato), std::end(movImediato), &m->Memoria[1023]);
        m->Memoria[65000] = 7;
        m->MemoriaModificada = true;
    }
    Textos Salva(const RegioesTexto& r = {}) {
        EXPECT_TRUE(SalvaTexto(*m, painel, dialogos, pasta / "lista.txt", r));
        return Linhas(teste::LeTexto(pasta / "lista.txt"));
    }
    std::unique_ptr<Maquina> m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    teste::DialogosGravador dialogos;
    teste::TPastaTemporaria pasta;
};

TEST_F(SalvarTexto, RegioesPadraoEmDecimal) {
    bool existiaAoProcessar = true;
    // The flag starts true, so the check below also fails if the callback never runs.
    painel.AoProcessarEventos = [&](long) {
        existiaAoProcessar = std::filesystem::exists(pasta / "lista.txt");
    };
    const Textos l = Salva();
    // 0: MOV (2 bytes), 2..1022: NOP (1 byte each), 1023: MOV listed whole past FimP.
    ASSERT_EQ(l.size(), 1023u + 1 + 536);
    // After the first line, index k holds address k + 1, because the MOV takes two bytes: l[1022]
    // is address 1023. The separator is l[1023] and the data starts at l[1024].
    EXPECT_EQ(l[0], "    0   144  129  " + B(4 * 5) + " MOV R2, R1");
    EXPECT_EQ(l[1], "    2     0  " + B(5 * 5) + " NOP");
    EXPECT_EQ(l[1022], " 1023   147  192    0   10  " + B(2 * 5) + " MOV (R7)+, R0");
    EXPECT_EQ(l[1023], "");
    EXPECT_EQ(l[1024], "65000     7  " + B(5 * 5));
    EXPECT_EQ(l.back(), "65535     0  " + B(5 * 5));
    for (size_t i = 1024; i < l.size(); ++i)
        ASSERT_EQ(l[i].size(), 38u) << i;

    EXPECT_EQ(painel.ContEventos, 1);
    EXPECT_FALSE(existiaAoProcessar) << "events are pumped before the file is created";
    EXPECT_EQ(painel.Eventos, (Textos{"espera+", "status:Salvando arquivo lista.txt. Aguarde...",
                                      "espera-", "msg:Arquivo lista.txt salvo."}));
    // A listing is not a memory image, so writing one leaves the unsaved mark set.
    EXPECT_TRUE(m->MemoriaModificada);
}

TEST_F(SalvarTexto, LargurasDosCamposEmHexadecimal) {
    // Hexadecimal narrows the address and each byte field from 5 to 4 columns: a data line goes
    // from 5 + 1 + 6 * 5 + 2 = 38 characters to 4 + 1 + 6 * 4 + 2 = 31.
    m->BaseDecimal = false;
    const Textos l = Salva();
    EXPECT_EQ(l[0], "   0   90  81  " + B(4 * 4) + " MOV R2, R1");
    EXPECT_EQ(l[1022], " 3FF   93  C0   0   A  " + B(2 * 4) + " MOV (R7)+, R0");
    EXPECT_EQ(l[1024], "FDE8    7  " + B(5 * 4));
    for (size_t i = 1024; i < l.size(); ++i)
        ASSERT_EQ(l[i].size(), 31u) << i;
}

TEST_F(SalvarTexto, RegioesNasBordas) {
    const uint8_t seis[] = {0x96, 0x6F, 0x00, 0x05, 0x00, 0x64}; // MOV 5(R1), ((R7)+)
    // The instruction straddles the end of memory: two bytes at 65534 and 65535, four from address
    // 0, over the fixture's first MOV. Its listing must wrap to fetch them and then stop. A region
    // whose start exceeds its end lists nothing, yet the separator line remains.
    m->Memoria[65534] = seis[0];
    m->Memoria[65535] = seis[1];
    std::copy(seis + 2, seis + 6, &m->Memoria[0]);
    struct Caso {
        std::string Nome;
        RegioesTexto Regioes;
        Textos Linhas;
    } casos[] = {
        {"both regions empty", {5, 4, 10, 9}, {""}},
        {"program region empty", {1, 0, 65535, 65535}, {"", "65535   111  " + B(5 * 5)}},
        {"an instruction that runs past 65535",
         {65534, 65535, 1, 0},
         {"65534   150  111    0    5    0  100   MOV 5(R1), ((R7)+)", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Nome);
        EXPECT_EQ(Salva(c.Regioes), c.Linhas);
    }
}

TEST_F(SalvarTexto, FalhasAoCriarOuAoEscrever) {
    // The file cannot be created: the error box, no status message.
    EXPECT_FALSE(SalvaTexto(*m, painel, dialogos, pasta / "nao/existe.txt", {}));
    ASSERT_EQ(dialogos.Erros.size(), 1u);
    EXPECT_NE(dialogos.Erros[0].find("existe.txt"), std::string::npos);
    EXPECT_NE(dialogos.Erros[0].find("arquivo ou pasta inexistente"), std::string::npos);
    EXPECT_EQ(painel.Eventos, (Textos{"espera+", "status:Salvando arquivo existe.txt. Aguarde...",
                                      "espera-", "status:Ok."}));

    // A line cannot be written: writing stops, and the disk message replaces the success one.
    painel = {};
    // On Linux this device opens normally and refuses every write for lack of space, so creation
    // succeeds and only writing fails.
    EXPECT_FALSE(SalvaTexto(*m, painel, dialogos, "/dev/full", {}));
    EXPECT_EQ(painel.Mensagens, Textos{"Erro na gravacao. Verifique disco."});

    painel = {};
    {
        // The data region alone would need 65536 lines of 40 bytes, far over the limit, so writing
        // fails midway and leaves a partial file.
        teste::TLimiteTamanhoArquivo limite(20000);
        EXPECT_FALSE(SalvaTexto(*m, painel, dialogos, pasta / "lista.txt", {0, 65535, 0, 65535}));
    }
    EXPECT_EQ(painel.Mensagens, Textos{"Erro na gravacao. Verifique disco."});
    EXPECT_LE(std::filesystem::file_size(pasta / "lista.txt"), 20000u);
    // The dialogs were not reset, so the single error is still the one from the failed creation:
    // write failures go to the panel only.
    EXPECT_EQ(dialogos.Erros.size(), 1u);
}

TEST(ValidaRegioes, CamposLidosEmOrdemAteOPrimeiroInvalido) {
    struct Caso {
        std::array<std::string, 4> Textos;
        bool Decimal;
        std::optional<CampoRegiao> Campo;
        std::string Mensagem;
        RegioesTexto Lidas; // what the fields hold afterwards, starting from {1, 2, 3, 4}
    } casos[] = {
        {{"0", "1023", "65000", "65535"}, true, {}, "", {0, 1023, 65000, 65535}},
        {{"3FF", "0", "ffff", "FDE8"}, false, {}, "", {1023, 0, 65535, 65000}},
        {{"-1", "$10", " 7", "0x20"}, true, {}, "", {65535, 16, 7, 32}},
        {{"x", "y", "z", "w"},
         true,
         CampoRegiao::InicioP,
         "ERRO: Endereço incial do programa incorreto.",
         {NumeroInvalido, 2, 3, 4}},
        {{"0", "65536", "z", "w"},
         true,
         CampoRegiao::FimP,
         "ERRO: Endereço final do programa incorreto.",
         {0, 65536, 3, 4}},
        {{"0", "1", "10000", "w"},
         false,
         CampoRegiao::InicioD,
         "ERRO: Endereço inicial dos dados incorreto.",
         {0, 1, 65536, 4}},
        {{"0", "1", "2", "3 x"},
         true,
         CampoRegiao::FimD,
         "ERRO: Endereço final dos dados incorreto.",
         {0, 1, 2, NumeroInvalido}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Textos[0] + "|" + c.Textos[1] + "|" + c.Textos[2] + "|" + c.Textos[3]);
        // Distinct starting values show which fields were written. The refused field is stored
        // too, and those after it keep their value: "10000" in hexadecimal leaves 65536 in IniD
        // and 4 in FimD.
        RegioesTexto r{1, 2, 3, 4};
        const auto erro = ValidaRegioes(c.Textos, c.Decimal, r);
        // Must be fatal: the block below dereferences both optionals.
        ASSERT_EQ(erro.has_value(), c.Campo.has_value());
        if (erro) {
            EXPECT_EQ(erro->Campo, *c.Campo);
            EXPECT_EQ(erro->Mensagem, c.Mensagem);
        }
        EXPECT_EQ(std::tie(r.IniP, r.FimP, r.IniD, r.FimD),
                  std::tie(c.Lidas.IniP, c.Lidas.FimP, c.Lidas.IniD, c.Lidas.FimD));
    }
}

TEST(ValidaRegioes, TextosPadraoNasDuasBasesSaoValidos) {
    EXPECT_EQ(TextosRegioesPadrao(true),
              (std::array<std::string, 4>{"0", "1023", "65000", "65535"}));
    EXPECT_EQ(TextosRegioesPadrao(false), (std::array<std::string, 4>{"0", "3FF", "FDE8", "FFFF"}));
    // Each set of texts must be read in its own base: "65000" taken as hexadecimal would exceed
    // 65535 and be refused.
    for (bool decimal : {true, false}) {
        RegioesTexto r{1, 2, 3, 4};
        EXPECT_FALSE(ValidaRegioes(TextosRegioesPadrao(decimal), decimal, r));
        EXPECT_EQ(std::tie(r.IniP, r.FimP, r.IniD, r.FimD), std::make_tuple(0, 1023, 65000, 65535));
    }
}

} // namespace
} // namespace kwarp16
