// The list of the memory windows: a table over a memory model that looks like the system's
// grids. Rows 19 pixels apart, vertical lines only, a fixed header row, whole-row selection
// drawn highlighted even without the focus, a vertical scroll bar always there.
//
// Rows are counted as the windows count them: row 0 is the header, row r (1..65536) shows
// address r - 1.
#pragma once

#include <QFont>
#include <QTableView>

#include <functional>
#include <vector>

namespace kwarp16 {

class TModeloMemoria;

// The fonts the windows ask for, each falling back to a look-alike present on the host.
QFont FonteGradeCabecalho();
QFont FonteGradeDados();
QFont FonteJanelaMemoria(bool negrito = false);

class TGradeMemoria : public QTableView {
    Q_OBJECT
  public:
    // Draws on the first column's cell of a row, under its text.
    using Desenhista = std::function<void(QPainter&, const QRect&, int linha, bool selecionada)>;

    TGradeMemoria(TModeloMemoria* modelo, const std::vector<int>& larguras,
                  QWidget* parent = nullptr);

    void DefineDesenhista(Desenhista d) { FDesenhista = std::move(d); }

    // The outer width that shows every column and the scroll bar exactly.
    int LarguraExata() const;
    // The selected row (1..65536).
    int Linha() const;
    // Selects a row, clamped to 1..65536, and scrolls it into view.
    void DefineLinha(int linha);
    // The first data row shown at the top (1..65536), and making a row the top one.
    int LinhaTopo() const;
    void DefineLinhaTopo(int linha);
    // Data rows wholly visible.
    int LinhasVisiveis() const;
    // The height of the client area including the header row.
    int AlturaCliente() const;

  protected:
    // Typing over the grid does not move the selection: the window's entry field takes the
    // characters.
    void keyboardSearch(const QString&) override {}
    // At the end of memory the top row stays whole, like every other scroll position.
    void scrollContentsBy(int dx, int dy) override;

  signals:
    // The selected row changed, or a row was clicked.
    void LinhaClicada();
    void Rolou();

  private:
    TModeloMemoria* FModelo;
    Desenhista FDesenhista;
    friend class TDesenhoCelula;
};

} // namespace kwarp16
