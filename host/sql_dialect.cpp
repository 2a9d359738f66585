/*
 * Turns the host dialect into something SQLite can run and supplies the functions it relies on.
 * to_sqlite scans a statement byte by byte, copying literals, quoted names and comments untouched,
 * and replaces each standalone word ilike with LIKE. The registered like() decodes its UTF-8
 * arguments, compiles the pattern into case-folded items and matches them against the text,
 * checking the StatementLimit deadline as it goes. list() keeps a heap string in SQLite's
 * aggregate context: list_step appends to it and list_final hands it out and frees it.
 */
#include "host/sql_dialect.h"

#include <sqlite3.h>

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace sql_dialect {
namespace {

// '$' and every byte from 0x80 up count as word bytes, so "xilike" or "ilikeé" are single words
// and are not rewritten.
bool is_word_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$' || c >= 0x80;
}

// Copies a quoted run (literal or name) that starts at i, closing quote included;
// a doubled closing quote stays inside the run. Returns the index after it.
size_t copy_quoted(std::string_view s, size_t i, char close, std::string& out) {
  out += s[i++];
  while (i < s.size()) {
    out += s[i];
    if (s[i] == close) {
      // A bracketed name has no doubled-quote escape: in "[a]]b" the run ends at the first ']'.
      if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
        out += s[i + 1];
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  // An unclosed quote runs to the end of the input, and s.size() is returned.
  return i;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only a is lowered, so b must already be lowercase, as "ilike" is.
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    if (x != b[i])
      return false;
  }
  return true;
}

// Decodes UTF-8; a byte that does not start a well-formed sequence stands for itself.
std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    // A lead byte C2–DF takes one continuation byte, E0–EF two and F0–F4 three; C0, C1, F5 and
    // above, and stray continuation bytes are kept as themselves.
    int extra = c >= 0xC2 && c <= 0xDF   ? 1
                : c >= 0xE0 && c <= 0xEF ? 2
                : c >= 0xF0 && c <= 0xF4 ? 3
                                         : 0;
    // The last continuation byte, at i + extra, must lie inside s.
    bool ok = extra > 0 && i + extra < s.size();
    // The mask keeps the payload bits of the lead byte. For "é" = C3 A9: cp = 0x03, then (0x03 <<
    // 6) | 0x29 = 0xE9.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (ok) {
      out += cp;
      i += extra + 1;
    } else {
      out += static_cast<char32_t>(c);
      ++i;
    }
  }
  return out;
}

// Lower case of Latin letters; other characters are left alone.
char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z')
    return c + 32;
  // Latin-1 capitals except × (0xD7) are 32 below their small letters, e.g. 0xC9 É becomes 0xE9 é.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
    return c + 32;
  // In these runs capitals are even and small letters odd, so c | 1 lowers 0x100 to 0x101 and
  // leaves 0x101 unchanged.
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return c | 1;
  // In these runs the capitals are odd, e.g. 0x139 becomes 0x13A.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
    return (c & 1) != 0 ? c + 1 : c;
  if (c == 0x178)
    return 0xFF;
  return c;
}

struct PatternItem {
  enum Kind { kAnyRun, kOne, kLiteral } kind;
  char32_t literal;
};

std::vector<PatternItem> compile(const std::u32string& pattern, char32_t escape) {
  std::vector<PatternItem> items;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char32_t c = pattern[i];
    // The escape makes the next character literal, even '%' or '_'; an escape at the very end is
    // treated as an ordinary character.
    if (escape != 0 && c == escape && i + 1 < pattern.size()) {
      items.push_back({PatternItem::kLiteral, fold(pattern[++i])});
    } else if (c == '%') {
      // A run of consecutive '%' collapses into one kAnyRun, since extra ones would add nothing
      // but steps.
      if (items.empty() || items.back().kind != PatternItem::kAnyRun) {
        items.push_back({PatternItem::kAnyRun, 0});
      }
    } else if (c == '_') {
      items.push_back({PatternItem::kOne, 0});
    } else {
      items.push_back({PatternItem::kLiteral, fold(c)});
    }
  }
  return items;
}

enum class Match { kNo, kYes, kOutOfTime };

// Greedy matching with one backtracking point: the last '%' seen. Its steps
// grow with the product of the lengths of pattern and text, so it looks at
// the deadline every few thousand steps.
Match match(const std::vector<PatternItem>& items, const std::u32string& text,
            std::chrono::steady_clock::time_point deadline) {
  constexpr unsigned kStepsBetweenClockReads = 1U << 14;
  unsigned steps = 0;
  size_t p = 0;
  size_t t = 0;
  size_t star_p = std::string::npos;
  size_t star_t = 0;
  // Trace "a%c" against "abc": 'a' matches, '%' sets star_p=2 and star_t=1, 'c' fails on 'b', the
  // next try starts at t=2, 'c' matches, and p reaches 3, which gives kYes.
  while (t < text.size()) {
    if (++steps == kStepsBetweenClockReads) {
      steps = 0;
      if (std::chrono::steady_clock::now() > deadline)
        return Match::kOutOfTime;
    }
    if (p < items.size()) {
      const PatternItem& item = items[p];
      if (item.kind == PatternItem::kAnyRun) {
        star_p = ++p;
        star_t = t;
        continue;
      }
      if (item.kind == PatternItem::kOne || item.literal == fold(text[t])) {
        ++p;
        ++t;
        continue;
      }
    }
    if (star_p == std::string::npos)
      return Match::kNo;
    // Retry the items after the last '%', which now absorbs one more character of the text.
    p = star_p;
    t = ++star_t;
  }
  // A trailing '%' also matches the empty rest of the text.
  while (p < items.size() && items[p].kind == PatternItem::kAnyRun)
    ++p;
  return p == items.size() ? Match::kYes : Match::kNo;
}

std::string_view value_text(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  if (text == nullptr)
    return {};
  // The byte count is taken after sqlite3_value_text, so it measures the UTF-8 form just obtained.
  return {text, static_cast<size_t>(sqlite3_value_bytes(value))};
}

// Measured in bytes of the UTF-8 pattern, before any decoding work.
constexpr int kMaxPatternBytes = 50000;

// Runs the body of a function of the dialect so that nothing it raises
// reaches SQLite's C frames: the statement fails with an SQL error instead.
template <typename Body>
void guarded(sqlite3_context* context, Body body) {
  try {
    body();
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  } catch (...) {
    sqlite3_result_error(context, "errore nella funzione SQL", -1);
  }
}

void like_function(sqlite3_context* context, int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i) {
    // Returning without setting a result makes SQLite give NULL.
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
      return;  // NULL result
  }
  std::string_view pattern = value_text(argv[0]);
  if (pattern.size() > kMaxPatternBytes) {
    sqlite3_result_error(context, "LIKE pattern too complex", -1);
    return;
  }
  guarded(context, [&] {
    char32_t escape = 0;
    if (argc == 3) {
      std::u32string e = decode(value_text(argv[2]));
      // The escape is counted in decoded characters, so a multibyte one such as "é" is accepted.
      if (e.size() != 1) {
        sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        return;
      }
      escape = e[0];
    }
    const auto* limit = static_cast<const StatementLimit*>(sqlite3_user_data(context));
    std::optional<bool> matches = like_match(pattern, value_text(argv[1]), escape, limit->deadline);
    if (!matches) {
      // A passed deadline fails the statement as interrupted rather than returning a false match.
      sqlite3_result_error_code(context, SQLITE_INTERRUPT);
      return;
    }
    sqlite3_result_int(context, *matches ? 1 : 0);
  });
}

// The text that list() builds, kept by SQLite in the aggregate's context and
// freed by list_final, which SQLite calls even for a statement that failed.
struct ListState {
  // A pointer is used because the aggregate context starts zeroed: null means no value has been
  // joined yet.
  std::string* joined;
};

void list_step(sqlite3_context* context, int argc, sqlite3_value** argv) {
  // NULL values are skipped, so a column that is all NULL yields NULL.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
    return;
  auto* state = static_cast<ListState*>(sqlite3_aggregate_context(context, sizeof(ListState)));
  if (state == nullptr) {
    sqlite3_result_error_nomem(context);
    return;
  }
  guarded(context, [&] {
    // The first value gets no separator.
    const std::string_view separator = state->joined == nullptr ? std::string_view()
                                       : argc == 2              ? value_text(argv[1])
                                                                : std::string_view(",");
    const std::string_view value = value_text(argv[0]);
    // Passing -1 reads the connection's limit without changing it.
    const auto longest = static_cast<size_t>(
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LENGTH, -1));
    const size_t built = state->joined == nullptr ? 0 : state->joined->size();
    // Stop before growing past what SQLite would accept as the result.
    if (separator.size() + value.size() > longest - std::min(built, longest)) {
      sqlite3_result_error_toobig(context);
      return;
    }
    if (state->joined == nullptr)
      state->joined = new std::string;
    state->joined->append(separator).append(value);
  });
}

void list_final(sqlite3_context* context) {
  // Size 0 asks for the context without creating it, giving null when list_step never allocated
  // one.
  auto* state = static_cast<ListState*>(sqlite3_aggregate_context(context, 0));
  if (state == nullptr || state->joined == nullptr)
    return;  // no value: NULL
  // SQLITE_TRANSIENT makes SQLite copy the text, so deleting the string right after is allowed.
  sqlite3_result_text(context, state->joined->data(), static_cast<int>(state->joined->size()),
                      SQLITE_TRANSIENT);
  delete state->joined;
  state->joined = nullptr;
}

}  // namespace

std::string to_sqlite(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    // Quoted runs are copied whole, so 'ilike' inside a literal or a quoted name is left
    // unchanged.
    if (c == '\'' || c == '"' || c == '`') {
      i = copy_quoted(s, i, c, out);
    } else if (c == '[') {
      i = copy_quoted(s, i, ']', out);
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      // A line comment stops before its newline, which the last branch then copies.
      size_t end = s.find('\n', i);
      end = end == std::string_view::npos ? s.size() : end;
      out.append(s.substr(i, end - i));
      i = end;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      // An unclosed block comment extends to the end of the statement.
      end = end == std::string_view::npos ? s.size() : end + 2;
      out.append(s.substr(i, end - i));
      i = end;
    } else if (is_word_byte(static_cast<unsigned char>(c))) {
      size_t end = i;
      while (end < s.size() && is_word_byte(static_cast<unsigned char>(s[end])))
        ++end;
      std::string_view word = s.substr(i, end - i);
      // Only a whole word is rewritten, in any case: "ILike" becomes LIKE, while "ilikes" stays.
      out.append(equals_ignoring_case(word, "ilike") ? std::string_view("LIKE") : word);
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool like_match(std::string_view pattern, std::string_view text, char32_t escape) {
  // time_point::max never passes, so this overload never runs out of time.
  return match(compile(decode(pattern), escape), decode(text),
               std::chrono::steady_clock::time_point::max()) == Match::kYes;
}

std::optional<bool> like_match(std::string_view pattern, std::string_view text, char32_t escape,
                               std::chrono::steady_clock::time_point deadline) {
  switch (match(compile(decode(pattern), escape), decode(text), deadline)) {
    case Match::kYes:
      return true;
    case Match::kNo:
      return false;
    case Match::kOutOfTime:
      break;
  }
  return std::nullopt;
}

bool register_functions(sqlite3* db, const StatementLimit* limit) {
  // Only like is marked deterministic; list is registered with SQLITE_UTF8 alone.
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // LIKE reads the limit, which SQLite passes back as the function's user data.
  void* user_data = const_cast<StatementLimit*>(limit);
  // Both arities are registered so that LIKE works with and without ESCAPE.
  for (int argc : {2, 3}) {
    if (sqlite3_create_function(db, "like", argc, flags, user_data, like_function, nullptr,
                                nullptr) != SQLITE_OK) {
      return false;
    }
  }
  for (int argc : {1, 2}) {
    if (sqlite3_create_function(db, "list", argc, SQLITE_UTF8, nullptr, nullptr, list_step,
                                list_final) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

}  // namespace sql_dialect
