/*
 * Customises QTableView for the grids over a TableModel. The constructor drops the header's column
 * selection, keyPressEvent turns Ctrl+Z into the model's UndoLastEdit and Enter into an edit, and
 * viewportEvent shows a tooltip only for text IsCut finds wider than its column. SizeToFont sizes
 * the rows from the font and the columns from samples_ and the bold header titles;
 * SetColumnSamples and every font change run it.
 */
#include "ui/grid_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

#include "ui/table_model.h"

namespace ui {

GridView::GridView(QWidget* parent) : QTableView(parent) {
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  // QTableView selects a column when its title is pressed (or dragged over);
  // here a title click only sorts.
  QHeaderView* titles = horizontalHeader();
  // Both connections are QTableView's own; without them a pressed or dragged-over title selects
  // columns instead of leaving the click to the sort handler.
  disconnect(titles, SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
  disconnect(titles, SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
  titles->setSectionsClickable(true);
  titles->setHighlightSections(false);
}

TableModel* GridView::Table() const {
  return qobject_cast<TableModel*>(model());
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // While an editor is open, Ctrl+Z reaches the editor; otherwise it undoes the model's last edit,
  // and is consumed even when the model is not a TableModel.
  if (event->matches(QKeySequence::Undo) && state() != EditingState) {
    if (TableModel* table = Table())
      table->UndoLastEdit();
    event->accept();
    return;
  }
  // Enter edits, as F2 does (Qt's views only do so on macOS).
  bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Only a bare Enter outside editing on a valid cell starts an edit; other cases go on to
  // QTableView.
  if (enter && event->modifiers() == Qt::NoModifier && state() != EditingState &&
      currentIndex().isValid()) {
    edit(currentIndex(), EditKeyPressed, event);
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

bool GridView::IsCut(const QModelIndex& index) const {
  QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty())
    return false;
  // The cell's own font is used when the model gives one, so a bold cell is measured in bold.
  QFont font =
      index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : this->font();
  // The room a cell leaves for its text: the style's margin on either side.
  int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  // Example: a 100-pixel column with a margin of 3 leaves 94 pixels, so a 95-pixel text counts as
  // cut.
  int room = columnWidth(index.column()) - 2 * margin;
  return QFontMetrics(font).horizontalAdvance(text) > room;
}

void GridView::SetColumnSamples(const QStringList& samples) {
  samples_ = samples;
  SizeToFont();
}

void GridView::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    SizeToFont();
}

void GridView::SizeToFont() {
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  QFont bold = font();
  bold.setBold(true);
  QFontMetrics titles(bold);
  // Only columns with a sample are sized; the others keep their width. Without a model the title
  // is empty and the sample alone decides. Example: an 80-pixel sample and a 90-pixel bold title
  // give 106.
  for (int i = 0; i < samples_.size(); ++i) {
    QString title =
        model() != nullptr ? model()->headerData(i, Qt::Horizontal).toString() : QString();
    int width =
        std::max(fontMetrics().horizontalAdvance(samples_[i]), titles.horizontalAdvance(title));
    setColumnWidth(i, width + 16);
  }
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip)
    return QTableView::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  QModelIndex index = indexAt(help->pos());
  if (index.isValid() && IsCut(index))
    QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(),
                       visualRect(index));
  else
    QToolTip::hideText();
  // The tooltip event is always consumed here, so a tooltip the model itself gives for a cell is
  // never shown.
  return true;
}

}  // namespace ui
