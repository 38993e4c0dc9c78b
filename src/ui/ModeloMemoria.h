// The memory windows' lists as views over memory: one row per address, formatted only when
// a row is painted, so nothing is stored per row and a repaint always shows memory as it is.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

#include <unordered_map>

namespace kwarp16 {

struct Maquina;

class TModeloMemoria : public QAbstractTableModel {
    Q_OBJECT
  public:
    TModeloMemoria(const Maquina& m, QStringList cabecalhos, QObject* parent = nullptr);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;

    // Memory, the registers or the base changed: every row shows its cells anew.
    void Repinta();
    // The tooltip of an address's row (its label and source line), in the columns that
    // show the address or what is there; empty for none.
    void DefineDica(std::function<QString(int endereco)> dica) { FDica = std::move(dica); }

  protected:
    // The text of a cell of the row of an address.
    virtual QString Texto(int endereco, int coluna) const = 0;
    // Whether a column is right-aligned.
    virtual bool ADireita(int coluna) const = 0;
    // Whether a column's tooltip is the address's.
    virtual bool ComDica(int coluna) const { return coluna >= 0; }
    QString Numero(int valor) const;

    const Maquina& FM;

  private:
    QStringList FCabecalhos;
    std::function<QString(int)> FDica;
};

// "Ender." and "Dado": the address and its byte.
class TModeloDados final : public TModeloMemoria {
    Q_OBJECT
  public:
    explicit TModeloDados(const Maquina& m, QObject* parent = nullptr);

  protected:
    QString Texto(int endereco, int coluna) const override;
    bool ADireita(int) const override { return true; }
};

// "P", "Ender.", "Dado" and "Mnemônico". The marker column has no text (it is drawn); the
// mnemonic column holds what the relative-mnemonics pass last wrote into each row.
class TModeloPrograma final : public TModeloMemoria {
    Q_OBJECT
  public:
    enum Coluna { ColMarcador = 0, ColEndereco, ColDado, ColMnemonico };

    explicit TModeloPrograma(const Maquina& m, QObject* parent = nullptr);

    // The relative-mnemonics pass: from `endereco`, taken as the start of an instruction,
    // while the address is below `limite`, each instruction's first row gets " " and its
    // text and the rows after it, up to and including the next instruction's address, are
    // emptied.
    void InterpretaMnemonicos(int endereco, int limite);
    QString Mnemonico(int endereco) const;

  protected:
    QString Texto(int endereco, int coluna) const override;
    bool ADireita(int coluna) const override { return coluna != ColMnemonico; }
    bool ComDica(int coluna) const override { return coluna == ColEndereco || coluna == ColMnemonico; }

  private:
    void Esquece(int endereco, int limite);

    // Only rows that hold text are kept, and only near the rows last decoded: rows far from
    // the view are decoded again before they can be seen.
    std::unordered_map<int, QString> FMnemonicos;
};

} // namespace kwarp16
