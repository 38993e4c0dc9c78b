// The unsaved-changes mark across the file operations: a program typed by hand must still be
// offered for saving after a refused load or a partial load that copied nothing, and only
// memory really replaced from (or written to) a file counts as saved.
#include "ArquivosTeste.h"
#include "codetools/Montador.h"
#include "files/ArquivoMemoria.h"
#include "files/CargaParcial.h"
#include "files/Lote.h"
#include "machine/Maquina.h"
#include "support/Gravador.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kwarp16 {
namespace {

TEST(MemoriaModificada, EdicoesAMaoSobrevivemACadaCargaQueNadaSubstitui) {
    teste::TPastaTemporaria pasta;
    teste::GravaBytes(pasta / "bom.mem", teste::BytesImagem(TamanhoImagem, 1));
    teste::GravaBytes(pasta / "errado.mem", {4, 'K', '1', '6', 0, 0});
    teste::GravaBytes(pasta / "curto.mem", teste::BytesImagem(1000, 2));
    auto m = std::make_unique<Maquina>();
    teste::PainelGravador painel;
    teste::DialogosGravador dialogos;
    ReiniciaMaquina(*m, painel);

    ASSERT_EQ(MontaInstrucao(*m, painel, "MOV R2, R1", 0), 2); // typed by hand
    ASSERT_TRUE(m->MemoriaModificada);
    const auto digitado = m->Memoria;

    struct Passo {
        std::string Nome;
        std::function<void()> Faz;
        bool Marca; // MemoriaModificada afterwards: the exit question asks while it is set
    } passos[] = {
        {"load refused for its signature",
         [&] { CarregaArquivo(*m, painel, dialogos, pasta / "errado.mem"); }, true},
        {"load that cannot open the file",
         [&] { CarregaArquivo(*m, painel, dialogos, pasta / "falta.mem"); }, true},
        {"partial load refused for its signature",
         [&] { CargaParcial(*m, painel, dialogos, pasta / "errado.mem"); }, true},
        {"partial load cancelled",
         [&] {
             dialogos.RespostasTexto = {"0", std::nullopt};
             CargaParcial(*m, painel, dialogos, pasta / "bom.mem");
         },
         true},
        {"partial load with a refused address",
         [&] {
             dialogos.RespostasTexto = {"0", "10", "70000"};
             CargaParcial(*m, painel, dialogos, pasta / "bom.mem");
         },
         true},
        // The last two change memory: a short image replaces its own bytes.
        {"load of a short image", [&] { CarregaArquivo(*m, painel, dialogos, pasta / "curto.mem"); },
         true},
        {"batch run", [&] { ProcessaLote(*m, dialogos, "bom.mem", 0, 1, 2, pasta.Caminho()); },
         true},
    };
    for (const Passo& p : passos) {
        p.Faz();
        EXPECT_EQ(m->MemoriaModificada, p.Marca) << p.Nome;
        // The batch uses memory as its work buffer; a short image replaces its own bytes.
        if (p.Nome != "batch run" && p.Nome != "load of a short image") {
            EXPECT_TRUE(m->Memoria == digitado) << p.Nome;
        }
    }

    // A partial copy replaces memory from a file: the mark is cleared.
    dialogos.RespostasTexto = {"0", "1", "100"};
    EXPECT_EQ(CargaParcial(*m, painel, dialogos, pasta / "bom.mem"),
              ResultadoCargaParcial::Copiada);
    EXPECT_FALSE(m->MemoriaModificada);

    ASSERT_EQ(MontaInstrucao(*m, painel, "MOV R3, R1", 0), 2);
    ASSERT_TRUE(m->MemoriaModificada);
    EXPECT_EQ(CarregaArquivo(*m, painel, dialogos, pasta / "bom.mem"), ResultadoCarga::Completo);
    EXPECT_FALSE(m->MemoriaModificada);
}

} // namespace
} // namespace kwarp16
