// The host-side objects that new_object creates: the datasets "vaccino",
// "esenzione" and "problema" of i_hl_dataset, the object "i_vaccino" and the
// professional lookup "i_professionista". A dataset loads its rows in memory
// with "carica" and answers "rowcount", "setrow" and "leggi_attributo".
#ifndef VACCINAZIONI_HOST_HOST_DATASET_H_
#define VACCINAZIONI_HOST_HOST_DATASET_H_

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host_store.h"

namespace host {

// The criteria of a "carica": items separated by "|", each key=value or a bare switch.
class Criteria {
 public:
  explicit Criteria(std::string_view text);

  // Raises HostError naming the first item whose key is not among the allowed ones.
  void allow_only(std::initializer_list<std::string_view> keys) const;
  // The value of the last key=value item with that key; nullopt when there is none.
  std::optional<std::string> value(std::string_view key) const;
  bool has_switch(std::string_view name) const;

 private:
  struct Item {
    std::string key;
    std::optional<std::string> value;
  };
  std::vector<Item> items_;
};

// Hexadecimal key (two digits per character, as string2hex writes it) to the id.
// Raises HostError when the text is not such a key.
std::string decode_key(std::string_view hex);

// The date text itself when it reads "yyyy-mm-dd"; raises HostError otherwise.
std::string checked_date(const std::string& text);

// "lotto_e_scadenza": the lot padded or cut to 14 characters, then the expiry as
// yymmdd; without an expiry, the lot cut to 14 characters alone.
std::string lot_and_expiry(std::string_view lot, std::string_view expiry);

enum class DatasetKind { kVaccino, kIVaccino, kEsenzione, kProblema, kProfessionista };

// One set of column names and the attribute each answers; one per kind.
struct DatasetLayout;

class Dataset {
 public:
  explicit Dataset(DatasetKind kind);

  // One call_method_pipe on this object.
  std::string call_method(HostStore& store, const std::string& method,
                          const std::string& parameters);

 private:
  void load(HostStore& store, const std::string& criteria);
  std::string attribute(const std::string& name) const;

  const DatasetLayout& layout_;
  std::vector<std::string> cells_;  // rows one after the other
  size_t rows_ = 0;
  size_t current_ = 0;  // 1-based; 0 before any row is current
};

}  // namespace host

#endif  // VACCINAZIONI_HOST_HOST_DATASET_H_
