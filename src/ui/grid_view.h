// The view of a grid (GridVaccini, GridPazienti) over its TableModel.
//
// A doctor reads the grid more than he edits it, so a typed key never
// starts an edit: editing starts on a double-click, F2 or Enter, and Ctrl+Z
// puts back the value the last edit replaced. A click on a column title
// sorts (the window's handler) without selecting the whole column. A text
// cut by its column shows in full as the cell's tooltip.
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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  TableModel* Table() const;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_GRID_VIEW_H_
