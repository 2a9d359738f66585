// The view of a grid (GridVaccini, GridPazienti) over its TableModel.
//
// A doctor reads the grid more than he edits it, so a typed key never
// starts an edit: editing starts on a double-click, F2 or Enter, and Ctrl+Z
// puts back the value the last edit replaced. A click on a column title
// sorts (the window's handler) without selecting the whole column. A text
// cut by its column shows in full as the cell's tooltip. Rows and columns
// follow the font: a larger font gives taller rows and wider columns.
#ifndef VACCINAZIONI_UI_GRID_VIEW_H_
#define VACCINAZIONI_UI_GRID_VIEW_H_

#include <QTableView>

namespace ui {

class TableModel;

class GridView : public QTableView {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);

  // The text of a cell is wider than its column leaves room for.
  bool IsCut(const QModelIndex& index) const;

  // Sizes each column to hold its sample text and its title (in bold, as
  // the sort column's), now and at every change of font.
  void SetColumnSamples(const QStringList& samples);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  TableModel* Table() const;
  void SizeToFont();

  QStringList samples_;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_GRID_VIEW_H_
