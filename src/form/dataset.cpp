/*
 * Stores a table of rows whose cells are text or dates, and keeps a view of it: the indexes of the
 * rows that the optional filter accepts, sorted by the selected key fields. Rows stay in rows_ in
 * the order they were appended, and view_ holds indexes into it. Every position taken by Row,
 * Text, DisplayText or SetText is therefore a view position, not a row number. Each change a
 * reader could notice bumps revision_. Appends and edits re-place a single row by binary search,
 * while a new filter or new keys rebuild the whole view. Field and index names match ignoring
 * ASCII case.
 */
#include "form/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <utility>

#include "platform/alphabetical_order.h"
#include "platform/text.h"

namespace {

// A stored date is a whole day; anything that is not a number is no date.
platform::TDateTime WholeDay(platform::TDateTime value) {
  // trunc drops the time of day, so 45000.75 becomes 45000; NaN and the infinities become 0, the
  // empty date.
  return std::isfinite(value) ? std::trunc(value) : 0;
}

// "dd/MM/yyyy", the Italian short date; "" for date 0 and for a value
// outside the calendar.
std::string FormatDate(platform::TDateTime value) {
  // 0 is the empty date that NewRow puts in every date cell, so it shows as an empty text.
  if (value == 0) {
    return "";
  }
  const std::optional<platform::DateParts> parts = platform::decode_date(value);
  if (!parts) {
    return "";
  }
  // Ten characters and the terminator fit; snprintf cuts the text rather than overrun if a year
  // had more digits.
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", parts->day, parts->month, parts->year);
  return text;
}

// Reads up to `max_digits` decimal digits (at least one) at `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t max_digits, int& value) {
  const std::size_t start = pos;
  value = 0;
  // Stops at the first non-digit or after max_digits digits, leaving pos just after the last digit
  // read: in "7/3/2024" the day is 7 and pos stops at 1, on the '/'.
  while (pos < text.size() && pos - start < max_digits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return pos > start;
}

// A "dd/MM/yyyy" text (day and month of one or two digits, the year of four)
// as a date; "" is date 0; nothing for any other text or a day that does not exist.
std::optional<platform::TDateTime> ParseDate(std::string_view text) {
  text = text::trim(text);
  if (text.empty()) {
    return 0.0;
  }
  std::size_t pos = 0;
  int day = 0;
  int month = 0;
  int year = 0;
  // Each separator test checks pos first, so "1/2", which ends right after a number, fails without
  // reading past its end.
  if (!ReadNumber(text, pos, 2, day) || pos >= text.size() || text[pos++] != '/' ||
      !ReadNumber(text, pos, 2, month) || pos >= text.size() || text[pos++] != '/') {
    return std::nullopt;
  }
  const std::size_t year_start = pos;
  // The year needs exactly four digits and must end the text: "1/2/24" and "1/2/2024x" both fail.
  if (!ReadNumber(text, pos, 4, year) || pos - year_start != 4 || pos != text.size()) {
    return std::nullopt;
  }
  // Whether the day exists is left to encode_date.
  return platform::encode_date(year, month, day);
}

}  // namespace

std::string CutToWidth(const std::string& text, int width) {
  // A zero or negative width leaves nothing at all; callers that mean "no limit" by width 0 test
  // width > 0 before calling.
  if (width <= 0) {
    return "";
  }
  return std::string(text::utf8_prefix(text, static_cast<std::size_t>(width)));
}

TDataSet::TDataSet(std::vector<TFieldDef> fields)
    : fields_(std::move(fields)), states_(fields_.size()) {}

int TDataSet::FieldIndex(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    // First match wins; -1 for an unknown name makes every setter and reader below leave the field
    // alone.
    if (text::equal_ignoring_ascii_case(fields_[i].name, name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

const TFieldState& TDataSet::FieldState(int field) const {
  // A field out of range gets one shared default state.
  static const TFieldState none;
  return field >= 0 && field < FieldCount() ? states_[field] : none;
}

void TDataSet::SetFieldVisible(std::string_view name, bool visible) {
  const int field = FieldIndex(name);
  // revision_ moves only on a real change, so a call that changes nothing leaves it as it was.
  if (field >= 0 && states_[field].visible != visible) {
    states_[field].visible = visible;
    ++revision_;
  }
}

void TDataSet::SetFieldReadOnly(std::string_view name, bool read_only) {
  const int field = FieldIndex(name);
  if (field >= 0 && states_[field].read_only != read_only) {
    states_[field].read_only = read_only;
    ++revision_;
  }
}

void TDataSet::SetAllWritable() {
  for (TFieldState& state : states_) {
    state.read_only = false;
  }
  // Unlike the single-field setters, this bumps revision_ even when every field was already
  // writable.
  ++revision_;
}

TRow TDataSet::NewRow() const {
  TRow row;
  row.reserve(fields_.size());
  for (const TFieldDef& field : fields_) {
    // Each cell starts with the type of its field, date 0 or an empty text, the shape that Append
    // and the readers rely on.
    if (field.type == TFieldType::ftDate) {
      row.emplace_back(platform::TDateTime{0});
    } else {
      row.emplace_back(std::string());
    }
  }
  return row;
}

void TDataSet::SetText(TRow& row, std::string_view field, const std::string& value) const {
  const int i = FieldIndex(field);
  // Nothing is written for an unknown field, a row too short, or a field that is not text; a width
  // above 0 cuts the value.
  if (i >= 0 && static_cast<std::size_t>(i) < row.size() && fields_[i].type == TFieldType::ftText) {
    row[i] = fields_[i].width > 0 ? CutToWidth(value, fields_[i].width) : value;
  }
}

void TDataSet::SetDate(TRow& row, std::string_view field, platform::TDateTime value) const {
  const int i = FieldIndex(field);
  if (i >= 0 && static_cast<std::size_t>(i) < row.size() && fields_[i].type == TFieldType::ftDate) {
    row[i] = WholeDay(value);
  }
}

void TDataSet::Append(TRow row) {
  // A row not made by NewRow is brought to the table's shape, so that every
  // reader can rely on one value of the right type per field.
  row.resize(fields_.size());  // a new value is an empty text
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i].type == TFieldType::ftDate) {
      // A date field holding a text becomes date 0, and a text field holding a date becomes an
      // empty text.
      const auto* date = std::get_if<platform::TDateTime>(&row[i]);
      row[i] = date ? WholeDay(*date) : 0.0;
    } else if (auto* text = std::get_if<std::string>(&row[i])) {
      if (fields_[i].width > 0) {
        *text = CutToWidth(*text, fields_[i].width);
      }
    } else {
      row[i] = std::string();
    }
  }
  rows_.push_back(std::move(row));
  // Place puts just this row into the sorted view, so no rebuild is needed; a row the filter
  // rejects is stored but not in the view.
  Place(rows_.size() - 1);
  ++revision_;
}

void TDataSet::Clear() {
  rows_.clear();
  view_.clear();
  ++revision_;
  // generation_ counts the Clear calls alone, while revision_ counts every change.
  ++generation_;
}

void TDataSet::AddIndex(const std::string& name, const std::string& field_names, TTextOrder order) {
  const TIndex index{field_names, order};
  // An existing name keeps its stored spelling and gets the new fields and order; if it is the
  // index in use, its keys are selected again and the view resorted. A new name is stored but not
  // selected.
  for (auto& [known, entry] : indexes_) {
    if (text::equal_ignoring_ascii_case(known, name)) {
      entry = index;
      if (text::equal_ignoring_ascii_case(index_name_, name)) {
        SelectKeys(known, index);
      }
      return;
    }
  }
  indexes_.emplace(name, index);
}

bool TDataSet::SetIndexName(const std::string& name) {
  // With no keys the view falls back to the order in which rows were appended.
  if (name.empty()) {
    SelectKeys("", TIndex{});
    return true;
  }
  for (const auto& [known, index] : indexes_) {
    if (text::equal_ignoring_ascii_case(known, name)) {
      SelectKeys(known, index);
      return true;
    }
  }
  // An unknown name leaves the current keys and order as they were.
  return false;
}

void TDataSet::SetIndexFieldNames(const std::string& field_names) {
  // Fields named directly always sort text alphabetically and leave no index name selected.
  SelectKeys("", TIndex{field_names, TTextOrder::kAlphabetical});
}

void TDataSet::SelectKeys(const std::string& name, const TIndex& index) {
  index_name_ = name;
  index_fields_ = index.field_names;
  text_order_ = index.order;
  key_fields_.clear();
  std::string_view rest = index.field_names;
  // Splits on ';' and trims each name, so "Cognome; Nome" gives two keys; unknown names are
  // dropped, and a list of only unknown names gives no keys.
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const int field = FieldIndex(text::trim(rest.substr(0, end)));
    if (field >= 0) {
      key_fields_.push_back(field);
    }
    // min keeps the step inside the text when the last name has no ';' after it.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  Rebuild();
  ++revision_;
}

void TDataSet::SetOnFilterRecord(TFilter filter) {
  filter_ = std::move(filter);
  // A filter set while filtering is off is kept, and applied only by SetFiltered(true).
  if (filtered_) {
    Rebuild();
    ++revision_;
  }
}

void TDataSet::SetFiltered(bool on) {
  if (filtered_ != on) {
    filtered_ = on;
    Rebuild();
    ++revision_;
  }
}

void TDataSet::Refilter() {
  Rebuild();
  ++revision_;
}

int TDataSet::RecordCount() const {
  // Counts the view, so rows the filter rejects are left out; TotalRowCount counts every stored
  // row.
  return static_cast<int>(view_.size());
}

int TDataSet::TotalRowCount() const {
  return static_cast<int>(rows_.size());
}

const TRow& TDataSet::Row(int position) const {
  static const TRow none;
  // Outside the view a shared empty row comes back, which TextOf and DateOf read as an empty text
  // and date 0.
  return position >= 0 && position < RecordCount() ? rows_[view_[position]] : none;
}

std::vector<const TRow*> TDataSet::RowsInOrder() const {
  // Ignores the filter: every stored row, sorted by the current keys or in append order, as
  // pointers into rows_ that a later Append or Clear can leave dangling.
  std::vector<std::size_t> order(rows_.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (!key_fields_.empty()) {
    std::sort(order.begin(), order.end(),
              [this](std::size_t a, std::size_t b) { return Less(a, b); });
  }
  std::vector<const TRow*> rows;
  rows.reserve(order.size());
  for (std::size_t row : order)
    rows.push_back(&rows_[row]);
  return rows;
}

std::string TDataSet::Text(int position, std::string_view field) const {
  return TextOf(Row(position), field);
}

platform::TDateTime TDataSet::Date(int position, std::string_view field) const {
  return DateOf(Row(position), field);
}

std::string TDataSet::DisplayText(int position, int field) const {
  if (!ValidCell(position, field)) {
    return "";
  }
  const TFieldValue& value = rows_[view_[position]][field];
  if (const auto* date = std::get_if<platform::TDateTime>(&value)) {
    return FormatDate(*date);
  }
  return std::get<std::string>(value);
}

bool TDataSet::SetText(int position, std::string_view field, const std::string& value) {
  const int i = FieldIndex(field);
  if (!ValidCell(position, i)) {
    return false;
  }
  // A text field takes the value cut to its width; a date field parses it and, for any text
  // ParseDate rejects, answers false and leaves the cell unchanged.
  if (fields_[i].type == TFieldType::ftText) {
    StoreText(position, i, value);
    return true;
  }
  const std::optional<platform::TDateTime> date = ParseDate(value);
  if (!date) {
    return false;
  }
  StoreDate(position, i, *date);
  return true;
}

bool TDataSet::EditDisplayText(int position, int field, const std::string& value) {
  // Only this path honours read_only; SetText by position writes a read-only field too.
  if (!ValidCell(position, field) || states_[field].read_only) {
    return false;
  }
  return SetText(position, fields_[field].name, value);
}

std::string TDataSet::TextOf(const TRow& row, std::string_view field) const {
  const int i = FieldIndex(field);
  if (i < 0 || static_cast<std::size_t>(i) >= row.size()) {
    return "";
  }
  if (const auto* date = std::get_if<platform::TDateTime>(&row[i])) {
    return FormatDate(*date);
  }
  return std::get<std::string>(row[i]);
}

platform::TDateTime TDataSet::DateOf(const TRow& row, std::string_view field) const {
  const int i = FieldIndex(field);
  if (i < 0 || static_cast<std::size_t>(i) >= row.size()) {
    return 0;
  }
  const auto* date = std::get_if<platform::TDateTime>(&row[i]);
  // A text cell read as a date gives 0.
  return date ? *date : 0;
}

void TDataSet::Rebuild() {
  // Built aside, so that a filter that throws leaves the old view whole.
  std::vector<std::size_t> view;
  view.reserve(rows_.size());
  for (std::size_t row = 0; row < rows_.size(); ++row) {
    if (Accepts(row)) {
      view.push_back(row);
    }
  }
  // Without keys the view keeps append order, since rows are scanned by index.
  if (!key_fields_.empty()) {
    std::sort(view.begin(), view.end(),
              [this](std::size_t a, std::size_t b) { return Less(a, b); });
  }
  view_ = std::move(view);
}

bool TDataSet::Less(std::size_t a, std::size_t b) const {
  for (int field : key_fields_) {
    const TFieldValue& x = rows_[a][field];
    const TFieldValue& y = rows_[b][field];
    const auto* x_text = std::get_if<std::string>(&x);
    const auto* y_text = std::get_if<std::string>(&y);
    // Two texts under kAlphabetical go through compare_alphabetical; any other pair, dates
    // included, falls to std::variant's own ordering.
    if (x_text != nullptr && y_text != nullptr && text_order_ == TTextOrder::kAlphabetical) {
      const int order = platform::compare_alphabetical(*x_text, *y_text);
      if (order != 0) {
        return order < 0;
      }
      continue;
    }
    if (x < y) {
      return true;
    }
    if (y < x) {
      return false;
    }
  }
  // Equal keys fall back to row index, so sorting keeps append order among equals, and a new row,
  // having the highest index, lands after them.
  return a < b;
}

bool TDataSet::Accepts(std::size_t row) const {
  return !filtered_ || !filter_ || filter_(*this, rows_[row]);
}

void TDataSet::Place(std::size_t row) {
  if (!Accepts(row)) {
    return;
  }
  // Needs view_ sorted by Less, which Rebuild and every Place keep; without keys Less is append
  // order, so an appended row goes to the end.
  const auto at = std::lower_bound(view_.begin(), view_.end(), row,
                                   [this](std::size_t a, std::size_t b) { return Less(a, b); });
  view_.insert(at, row);
}

void TDataSet::StoreText(int position, int field, const std::string& value) {
  const int width = fields_[field].width;
  rows_[view_[position]][field] = width > 0 ? CutToWidth(value, width) : value;
  Reposition(position);
}

void TDataSet::StoreDate(int position, int field, platform::TDateTime value) {
  rows_[view_[position]][field] = WholeDay(value);
  Reposition(position);
}

void TDataSet::Reposition(int position) {
  const std::size_t row = view_[position];
  // The edited row is taken out and placed again, because a changed key can move it and a changed
  // value can make the filter drop it; the position the caller held may then name another row.
  view_.erase(view_.begin() + position);
  Place(row);
  ++revision_;
}

bool TDataSet::ValidCell(int position, int field) const {
  // Positions are checked against the view, and fields against the definitions.
  return position >= 0 && position < RecordCount() && field >= 0 && field < FieldCount();
}
