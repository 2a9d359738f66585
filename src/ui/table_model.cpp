/*
 * Adapts the table engine to a Qt view. Texts, counts, titles and flags are read from the engine
 * on each call, while rows_, revision_, bold_ and order_ hold what the view was last told, so Sync
 * can announce only the differences. setData records each stored edit with its before and after
 * text, and UndoLastEdit replays them from the back. setData, UndoLastEdit and Sync first drop the
 * edits once the engine's generation has moved on.
 */
#include "ui/table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>

#include "platform/text.h"

namespace ui {
namespace {

// The pale background of a cell edited in the grid.
const QColor kEditedBackground(0xff, 0xf4, 0xc2);

}  // namespace

// Starts in step with the engine, so the first Sync announces only changes made after
// construction.
TableModel::TableModel(TDataSet& table, const TGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      grid_(grid),
      rows_(table.RecordCount()),
      revision_(table.Revision()),
      bold_(grid.BoldTitles),
      order_(table.IndexFieldNames()),
      generation_(table.Generation()) {}

int TableModel::rowCount(const QModelIndex& parent) const {
  // Returns the count last announced, not the engine's, so the view meets no row before Sync has
  // reported its insertion.
  return parent.isValid() ? 0 : rows_;
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.FieldCount();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid())
    return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      // The edit role gets the same display text, so an editor opens on what the cell shows.
      return QString::fromStdString(table_.DisplayText(index.row(), index.column()));
    case Qt::FontRole:
      if (IsEdited(index)) {
        QFont font;
        font.setItalic(true);
        return font;
      }
      return {};
    case Qt::BackgroundRole:
      return IsEdited(index) ? QVariant(QBrush(kEditedBackground)) : QVariant();
    default:
      return {};
  }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= table_.FieldCount())
    return {};
  if (role == Qt::DisplayRole)
    return QString::fromStdString(table_.Fields()[section].name);
  if (role == Qt::FontRole && IsSortTitle(section)) {
    QFont font;
    font.setBold(true);
    return font;
  }
  return {};
}

bool TableModel::IsSortTitle(int section) const {
  return grid_.BoldTitles.count(section) != 0 &&
         text::equal_ignoring_ascii_case(table_.IndexFieldNames(), table_.Fields()[section].name);
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  // Only fields the engine does not mark read-only are editable.
  if (!table_.FieldState(index.column()).read_only)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole)
    return false;
  ForgetEditsOfEarlierFillings();
  // The row's address is kept because an edit to an ordering key can move it to another position.
  const TRow* row = &table_.Row(index.row());
  int field = index.column();
  std::string before = table_.DisplayText(index.row(), field);
  std::string typed = value.toString().toStdString();
  if (typed == before)
    return true;  // the editor closed on the same value: no edit to undo
  bool stored = table_.EditDisplayText(index.row(), field, typed);
  if (stored) {
    // The row may have moved (a key of the order) or left the view (the filter).
    int now = PositionOf(row);
    // The after text is read back at the row's new place, so it holds the engine's own rendering
    // of the input; for a row the filter hid, the typed text is kept.
    edits_.push_back(
        CellEdit{row, field, before, now >= 0 ? table_.DisplayText(now, field) : typed});
  }
  // Runs even when the engine refused the edit, so the view follows whatever the engine did.
  Sync();
  return stored;
}

bool TableModel::UndoLastEdit() {
  ForgetEditsOfEarlierFillings();
  while (!edits_.empty()) {
    CellEdit last = edits_.back();
    edits_.pop_back();
    // A row the filter has taken out of the view cannot be reached; its
    // edit is passed over for the one before.
    int position = PositionOf(last.row);
    if (position < 0)
      continue;
    // The undo goes through the engine but is not recorded, so a second undo reaches the edit
    // before.
    table_.EditDisplayText(position, last.field, last.before);
    Sync();
    return true;
  }
  return false;
}

bool TableModel::IsEdited(const QModelIndex& index) const {
  // After a new filling, stored row addresses may belong to other rows, so no cell counts as
  // edited until the edits are cleared.
  if (edits_.empty() || table_.Generation() != generation_)
    return false;
  const TRow* row = &table_.Row(index.row());
  return std::any_of(edits_.begin(), edits_.end(),
                     [&](const CellEdit& e) { return e.row == row && e.field == index.column(); });
}

// Linear search over the rows in view; -1 when the row is filtered out or gone.
int TableModel::PositionOf(const TRow* row) const {
  for (int i = 0; i < table_.RecordCount(); ++i) {
    if (&table_.Row(i) == row)
      return i;
  }
  return -1;
}

void TableModel::ForgetEditsOfEarlierFillings() {
  if (table_.Generation() == generation_)
    return;
  edits_.clear();
  generation_ = table_.Generation();
}

void TableModel::Sync() {
  ForgetEditsOfEarlierFillings();
  if (table_.Revision() == revision_ && grid_.BoldTitles == bold_)
    return;
  int rows = table_.RecordCount();
  // Example: with 100 rows announced and 130 in the engine, rows 100 to 129 are inserted and then
  // all 130 are reported changed.
  if (rows > rows_) {
    beginInsertRows(QModelIndex(), rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  } else if (rows < rows_) {
    beginRemoveRows(QModelIndex(), rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  }
  int columns = table_.FieldCount();
  if (table_.Revision() != revision_ && rows_ > 0 && columns > 0)
    emit dataChanged(index(0, 0), index(rows_ - 1, columns - 1),
                     {Qt::DisplayRole, Qt::EditRole, Qt::FontRole, Qt::BackgroundRole});
  // IsSortTitle depends on both the bold set and the order, so a change in either refreshes every
  // title.
  if ((grid_.BoldTitles != bold_ || table_.IndexFieldNames() != order_) && columns > 0)
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
  revision_ = table_.Revision();
  bold_ = grid_.BoldTitles;
  order_ = table_.IndexFieldNames();
}

}  // namespace ui
