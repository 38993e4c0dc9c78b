#include "ui/ModeloMemoria.h"

#include "codetools/Desmontador.h"
#include "codetools/Numeros.h"
#include "machine/Maquina.h"

#include <cstdlib>

namespace kwarp16 {
namespace {

// How many rows with text are kept before those far from the decoded range are dropped, and
// how far from it a row must be to be dropped.
constexpr std::size_t MaximoGuardados = 4096;
constexpr int DistanciaGuardada = 1024;

} // namespace

TModeloMemoria::TModeloMemoria(const Maquina& m, QStringList cabecalhos, QObject* parent)
    : QAbstractTableModel(parent), FM(m), FCabecalhos(std::move(cabecalhos)) {}

int TModeloMemoria::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : TamanhoMemoria;
}

int TModeloMemoria::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(FCabecalhos.size());
}

QVariant TModeloMemoria::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= FCabecalhos.size()) return {};
    if (papel == Qt::DisplayRole) return FCabecalhos[secao];
    return {};
}

QVariant TModeloMemoria::data(const QModelIndex& indice, int papel) const {
    if (!checkIndex(indice, CheckIndexOption::IndexIsValid)) return {};
    switch (papel) {
    case Qt::DisplayRole: return Texto(indice.row(), indice.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(
            (ADireita(indice.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop));
    case Qt::ToolTipRole: {
        if (!FDica || !ComDica(indice.column())) return {};
        const QString dica = FDica(indice.row());
        return dica.isEmpty() ? QVariant() : QVariant(dica);
    }
    default: return {};
    }
}

void TModeloMemoria::Repinta() {
    emit dataChanged(index(0, 0), index(TamanhoMemoria - 1, columnCount() - 1), {Qt::DisplayRole});
}

QString TModeloMemoria::Numero(int valor) const {
    return QString::fromStdString(FormataNumero(valor, FM.BaseDecimal));
}

TModeloDados::TModeloDados(const Maquina& m, QObject* parent)
    : TModeloMemoria(m, {QStringLiteral("Ender."), QStringLiteral("Dado")}, parent) {}

QString TModeloDados::Texto(int endereco, int coluna) const {
    return Numero(coluna == 0 ? endereco : FM.Memoria[endereco]);
}

TModeloPrograma::TModeloPrograma(const Maquina& m, QObject* parent)
    : TModeloMemoria(m,
                     {QStringLiteral("P"), QStringLiteral("Ender."), QStringLiteral("Dado"),
                      QStringLiteral("Mnemônico")},
                     parent) {}

QString TModeloPrograma::Texto(int endereco, int coluna) const {
    switch (coluna) {
    case ColEndereco: return Numero(endereco);
    case ColDado: return Numero(FM.Memoria[endereco]);
    case ColMnemonico: return Mnemonico(endereco);
    default: return {};
    }
}

QString TModeloPrograma::Mnemonico(int endereco) const {
    auto it = FMnemonicos.find(endereco);
    return it == FMnemonicos.end() ? QString() : it->second;
}

void TModeloPrograma::InterpretaMnemonicos(int endereco, int limite) {
    const int inicio = endereco;
    int a = endereco;
    // Past the last address there are no rows to write and no memory to read.
    while (a < limite && a < TamanhoMemoria) {
        int32_t proximo = a;
        const std::string texto = Desmonta(FM, static_cast<uint16_t>(a), proximo);
        FMnemonicos[a] = QStringLiteral(" ") + QString::fromStdString(texto);
        for (int e = a + 1; e <= proximo && e < TamanhoMemoria; ++e)
            FMnemonicos.erase(e);
        a = proximo;
    }
    if (a <= inicio) return;
    const int fim = std::min(a, TamanhoMemoria - 1);
    Esquece(inicio, fim);
    emit dataChanged(index(inicio, ColMnemonico), index(fim, ColMnemonico), {Qt::DisplayRole});
}

void TModeloPrograma::Esquece(int inicio, int fim) {
    if (FMnemonicos.size() <= MaximoGuardados) return;
    for (auto it = FMnemonicos.begin(); it != FMnemonicos.end();) {
        const bool longe =
            it->first < inicio - DistanciaGuardada || it->first > fim + DistanciaGuardada;
        it = longe ? FMnemonicos.erase(it) : std::next(it);
    }
}

} // namespace kwarp16
