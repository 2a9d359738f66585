// TDataSet: the small in-memory table engine behind the window's two result
// tables and their grids.
//
// A table has a fixed list of fields (text or date). Rows are kept in the
// order they were added; what a walk, a grid or a report sees is the
// current view: the rows in the order of the current index, with the rows
// that the filter rejects left out while the filter switch is on.
//
// Ordering: an index is a list of field names separated by ";" ("Data",
// "Tipo;Minsan;Categoria;fascia"), all ascending, names compared without
// regard to ASCII letter case; a name that is no field is passed over.
// Dates compare by value. Text keys compare in one of two orders:
//   alphabetical  as the host's "alfabetico" (platform/alphabetical_order.h),
//                 ignoring letter case and accents, so "de Santis" stands
//                 among the D's and "Èrcoli" among the E's: the order of
//                 every index a person reads (the grids, a title click);
//   bytes         by the bytes of their UTF-8 text: the order of an index
//                 that a report walks for groups found by exact comparison
//                 (RunWalk), which must find equal keys next to each other.
// Ordering is stable: rows with equal keys keep the order in which they
// were added. An empty index gives the order of addition.
//
// The view is kept as a full rebuild would give it: an appended row is put
// in its place by a binary search (after the last row with an equal key), and
// an edited row is taken out and put back the same way, so a run that adds
// rows one at a time while the grid redraws never sorts the whole table.
//
// Texts are UTF-8; a text longer than its field's width is cut to the width,
// counted in characters (code points), when it is stored. Dates are whole
// days: the time of day is dropped when a date is stored, and date 0 is
// "no date" (a grid shows it as an empty text).
//
// Positions of the view count from 0. Nothing here raises on a row position
// or field name that does not exist: reads answer "" or 0 and writes do
// nothing, as a grid that asks for a vanished row expects.
#ifndef VACCINAZIONI_FORM_DATASET_H_
#define VACCINAZIONI_FORM_DATASET_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/clock.h"

enum class TFieldType { ftText, ftDate };

// How an index orders text keys (above).
enum class TTextOrder { kAlphabetical, kBytes };

struct TFieldDef {
  std::string name;
  TFieldType type = TFieldType::ftText;
  int width = 0;  // characters, for text fields; 0 for no limit
};

// The presentation of a field in its grid.
struct TFieldState {
  bool visible = true;
  bool read_only = false;
};

// One row: a text or a date per field, in field order.
using TFieldValue = std::variant<std::string, platform::TDateTime>;
using TRow = std::vector<TFieldValue>;

class TDataSet {
 public:
  explicit TDataSet(std::vector<TFieldDef> fields);

  // Fields.
  const std::vector<TFieldDef>& Fields() const { return fields_; }
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // Position of a field (ASCII case ignored), -1 when there is none.
  int FieldIndex(std::string_view name) const;
  const TFieldState& FieldState(int field) const;
  void SetFieldVisible(std::string_view name, bool visible);
  void SetFieldReadOnly(std::string_view name, bool read_only);
  // Every field writable (a run starts with this).
  void SetAllWritable();

  // Adding rows. NewRow gives every text "" and every date 0; the setters cut
  // texts to the width and ignore a field of the other type.
  TRow NewRow() const;
  void SetText(TRow& row, std::string_view field, const std::string& value) const;
  void SetDate(TRow& row, std::string_view field, platform::TDateTime value) const;
  // Adds the row after every other; it takes its place in the current view.
  void Append(TRow row);

  // Deletes every row; the filter switch is left as it was.
  void Clear();

  // Named indexes (as "ClientDSVacciniIndex2"), selected by name (ASCII case
  // ignored). Adding a name again replaces its field list and its order.
  void AddIndex(const std::string& name, const std::string& field_names,
                TTextOrder order = TTextOrder::kAlphabetical);
  // Selects a named index; "" selects the order of addition. An unknown name
  // changes nothing and answers false.
  bool SetIndexName(const std::string& name);
  // Orders by a field list directly, texts alphabetically; the index name
  // becomes "".
  void SetIndexFieldNames(const std::string& field_names);
  const std::string& IndexName() const { return index_name_; }
  const std::string& IndexFieldNames() const { return index_fields_; }

  // The row filter, applied while the switch is on.
  using TFilter = std::function<bool(const TDataSet& table, const TRow& row)>;
  void SetOnFilterRecord(TFilter filter);
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  // Recomputes the view after something the filter reads has changed.
  void Refilter();

  // The view.
  int RecordCount() const;              // rows in the view
  int TotalRowCount() const;            // every row, filter or not
  const TRow& Row(int position) const;  // an empty row outside the view
  // Every row, those the filter rejects included, in the order of the
  // current index (rows with equal keys in the order of addition).
  std::vector<const TRow*> RowsInOrder() const;
  // The text of a field; a date field answers its display text.
  std::string Text(int position, std::string_view field) const;
  platform::TDateTime Date(int position, std::string_view field) const;
  // What a grid shows: texts as stored, dates as "dd/MM/yyyy", date 0 as "".
  std::string DisplayText(int position, int field) const;
  // Edits one field of a row of the view (a text is cut to the width; a
  // date field takes a "dd/MM/yyyy" text, an empty text meaning date 0, and
  // refuses anything else by answering false). The row moves when the field
  // is a key of the index, and leaves the view when the filter no longer
  // accepts it. False, and nothing changed, for a position or field that does
  // not exist.
  bool SetText(int position, std::string_view field, const std::string& value);
  // The grid's edit: as SetText, but a field marked read-only refuses it.
  bool EditDisplayText(int position, int field, const std::string& value);

  // Grows at every change of rows, values, order, filter or presentation: a
  // grid compares it to learn that it must redraw.
  std::uint64_t Revision() const { return revision_; }
  // Grows at every Clear: a row seen before belongs to an earlier filling,
  // even where a new row now stands at the same place.
  std::uint64_t Generation() const { return generation_; }

  // Texts read from a row.
  std::string TextOf(const TRow& row, std::string_view field) const;
  platform::TDateTime DateOf(const TRow& row, std::string_view field) const;

 private:
  void Rebuild();
  struct TIndex {
    std::string field_names;
    TTextOrder order = TTextOrder::kAlphabetical;
  };

  void SelectKeys(const std::string& name, const TIndex& index);
  // The order of the view: the keys, then the order of addition.
  bool Less(std::size_t a, std::size_t b) const;
  bool Accepts(std::size_t row) const;
  // Puts a row of rows_ into the view at its place, if the filter accepts it.
  void Place(std::size_t row);
  void StoreText(int position, int field, const std::string& value);
  void StoreDate(int position, int field, platform::TDateTime value);
  void Reposition(int position);
  bool ValidCell(int position, int field) const;

  std::vector<TFieldDef> fields_;
  std::vector<TFieldState> states_;
  std::vector<TRow> rows_;         // in the order of addition
  std::vector<std::size_t> view_;  // positions in rows_, in the current view
  std::vector<int> key_fields_;    // the fields of the current index
  std::map<std::string, TIndex> indexes_;
  TTextOrder text_order_ = TTextOrder::kAlphabetical;  // of the current index
  std::string index_name_;
  std::string index_fields_;
  TFilter filter_;
  bool filtered_ = false;
  std::uint64_t revision_ = 0;
  std::uint64_t generation_ = 0;
};

// Characters (code points) of a UTF-8 text cut to `width`.
std::string CutToWidth(const std::string& text, int width);

#endif  // VACCINAZIONI_FORM_DATASET_H_
