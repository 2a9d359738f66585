// The Qt model of a grid: a thin adapter over the table engine (TDataSet)
// and the grid's state (TGrid). Rows, order and filter stay in the engine;
// the model answers what the engine shows (its display texts), the field
// names as titles with the bold ones from the grid's state, and stores an
// edit through the engine, which refuses a read-only field.
//
// A title is bold only while the table is ordered by its field alone: a
// report that walked the table in another order leaves no title claiming
// an order the grid no longer shows.
//
// Edits made in the grid are kept, newest last, with the value each
// replaced: an edited cell is drawn in italics on a pale background, and
// UndoLastEdit puts the replaced value back. A row is known by its place in
// the engine, so the edits are forgotten when the table is emptied (a new
// run, a change of kind).
//
// The engine says nothing when it changes; Sync compares its revision and
// tells the view: the rows added since the last Sync (during a run, those of
// the last redraw interval) are announced as one insertion (at the end, then
// every row as changed, since the engine places a new row by its order),
// rows removed as removed.
#ifndef VACCINAZIONI_UI_TABLE_MODEL_H_
#define VACCINAZIONI_UI_TABLE_MODEL_H_

#include <QAbstractTableModel>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "form/controls.h"
#include "form/dataset.h"

namespace ui {

class TableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TableModel(TDataSet& table, const TGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Tells the view what changed in the table or the bold titles since the last call.
  void Sync();

  // Puts back the value that the last edit still in the view replaced.
  // False when there is none.
  bool UndoLastEdit();
  bool IsEdited(const QModelIndex& index) const;

 private:
  struct CellEdit {
    const TRow* row;  // in the engine, for this filling of the table
    int field;
    std::string before;
    std::string after;
  };
  int PositionOf(const TRow* row) const;
  bool IsSortTitle(int section) const;
  void ForgetEditsOfEarlierFillings();

  TDataSet& table_;
  const TGrid& grid_;
  int rows_ = 0;  // what the view was last told
  std::uint64_t revision_ = 0;
  std::set<int> bold_;
  std::string order_;
  std::vector<CellEdit> edits_;  // the last edit at the back
  std::uint64_t generation_ = 0;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_TABLE_MODEL_H_
