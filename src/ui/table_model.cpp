#include "ui/table_model.h"

#include <QFont>

namespace ui {

TableModel::TableModel(TDataSet& table, const TGrid& grid, QObject* parent)
    : QAbstractTableModel(parent),
      table_(table),
      grid_(grid),
      rows_(table.RecordCount()),
      revision_(table.Revision()),
      bold_(grid.BoldTitles) {}

int TableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int TableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.FieldCount();
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
    return {};
  return QString::fromStdString(table_.DisplayText(index.row(), index.column()));
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal)
    return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
  if (section < 0 || section >= table_.FieldCount())
    return {};
  if (role == Qt::DisplayRole)
    return QString::fromStdString(table_.Fields()[section].name);
  if (role == Qt::FontRole && grid_.BoldTitles.count(section) != 0) {
    QFont font;
    font.setBold(true);
    return font;
  }
  return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
  if (!table_.FieldState(index.column()).read_only)
    flags |= Qt::ItemIsEditable;
  return flags;
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole)
    return false;
  bool stored = table_.EditDisplayText(index.row(), index.column(), value.toString().toStdString());
  // The row may have moved (a key of the order) or left the view (the filter).
  Sync();
  return stored;
}

void TableModel::Sync() {
  if (table_.Revision() == revision_ && grid_.BoldTitles == bold_)
    return;
  int rows = table_.RecordCount();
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
    emit dataChanged(index(0, 0), index(rows_ - 1, columns - 1), {Qt::DisplayRole, Qt::EditRole});
  if (grid_.BoldTitles != bold_ && columns > 0)
    emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
  revision_ = table_.Revision();
  bold_ = grid_.BoldTitles;
}

}  // namespace ui
