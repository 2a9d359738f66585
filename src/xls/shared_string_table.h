// The shared string table of a BIFF8 workbook: every distinct cell text once,
// in order of first use, written at the end of the workbook globals as one
// SST record followed by CONTINUE records.
//
// Records are sized as strings arrive, so that the table's size is known
// before it is written: a string that does not fit in what is left of the
// current record starts a new one, and only a string longer than a whole
// record is split; each continuation then starts with the string's flags byte.
// Two readers' constraints shape the splits: the first string always begins
// in the SST record itself (a reader starts there), and a split never falls
// between the two halves of a UTF-16 surrogate pair (a reader decodes each
// piece on its own).
#ifndef VACCINAZIONI_XLS_SHARED_STRING_TABLE_H_
#define VACCINAZIONI_XLS_SHARED_STRING_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/output_file.h"
#include "xls/BIFFRecs.h"

namespace shared_string_table {

// Where the pieces of strings go in a run of records of at most `max_record`
// data bytes, the first of which begins with the 8 bytes of the two counts.
class RecordSizer {
 public:
  explicit RecordSizer(std::size_t max_record) : max_record_(max_record) {}

  // Places a string. Calls piece(starts_record, first_unit, unit_count) for
  // each piece; the first piece carries the 3-byte head, the others a flags
  // byte.
  void place(const BIFFRecs::TBiff8Text& text,
             const std::function<void(bool, std::size_t, std::size_t)>& piece);

  // Data lengths of the records closed so far.
  const std::vector<std::uint32_t>& closed_records() const { return closed_; }
  // Data bytes of the record being filled.
  std::size_t fill() const { return fill_; }
  // Data bytes of all records.
  std::uint64_t total() const { return total_; }

 private:
  void close_record();

  std::size_t max_record_;
  std::size_t fill_ = 8;
  std::uint64_t total_ = 8;
  std::vector<std::uint32_t> closed_;
};

class SharedStringTable {
 public:
  explicit SharedStringTable(std::size_t max_record)
      : sizer_(max_record), max_record_(max_record) {}

  // Index of `utf8` in the table, appending it when it is new.
  std::uint32_t add(std::string_view utf8);

  std::uint32_t count() const { return static_cast<std::uint32_t>(order_.size()); }

  // Bytes of the SST and CONTINUE records, headers included.
  std::uint64_t size() const;

  // Writes the SST and CONTINUE records.
  void write(platform::ByteSink& out) const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> index_;
  std::vector<const std::string*> order_;  // keys of index_, which never move
  RecordSizer sizer_;
  std::size_t max_record_;
};

}  // namespace shared_string_table

#endif  // VACCINAZIONI_XLS_SHARED_STRING_TABLE_H_
