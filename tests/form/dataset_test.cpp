// TDataSet, the table engine behind the grids: fields found without regard
// to ASCII case, texts cut to their width, rows ordered by each level of a
// named index (equal keys in their order of addition; texts alphabetically
// as the host orders them, or by bytes for the groups of a report), the filter switch,
// edits that move a row or take it out of the view, dates as the grid shows
// and edits them, read-only fields, and the incremental view against a
// stable sort of random rows.
#include "form/dataset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/alphabetical_order.h"

namespace {

// A small table: a name cut at 5 characters, a group of 3, a date and a
// note without a width limit.
TDataSet SmallTable() {
  return TDataSet({{"Nome", TFieldType::ftText, 5},
                   {"Gruppo", TFieldType::ftText, 3},
                   {"Data", TFieldType::ftDate, 0},
                   {"Nota", TFieldType::ftText, 0}});
}

void Add(TDataSet& table, const std::string& nome, const std::string& gruppo,
         platform::TDateTime data = 0, const std::string& nota = "") {
  TRow row = table.NewRow();
  table.SetText(row, "Nome", nome);
  table.SetText(row, "Gruppo", gruppo);
  table.SetDate(row, "Data", data);
  table.SetText(row, "Nota", nota);
  table.Append(std::move(row));
}

// The values of one field along the view.
std::vector<std::string> Column(const TDataSet& table, const std::string& field) {
  std::vector<std::string> values;
  values.reserve(table.RecordCount());
  for (int i = 0; i < table.RecordCount(); ++i) {
    values.push_back(table.Text(i, field));
  }
  return values;
}

using Texts = std::vector<std::string>;

platform::TDateTime Day(int year, int month, int day) {
  return platform::encode_date(year, month, day).value();
}

TEST(CutToWidthTest, CountsCharactersNotBytes) {
  struct Case {
    std::string text;
    int width;
    std::string cut;
  };
  const Case cases[] = {
      {"abcdef", 3, "abc"},
      {"abc", 3, "abc"},
      {"ab", 3, "ab"},
      {"", 3, ""},
      {"abc", 0, ""},
      {"\u00E0\u00E8\u00EC\u00F2\u00F9", 3, "\u00E0\u00E8\u00EC"},  // two bytes each
      {"\u20AC\u20AC", 1, "\u20AC"},                                // three bytes
      {"a\U0001F600b", 2, "a\U0001F600"},                           // four bytes
      {"Nicol\u00F2", 6, "Nicol\u00F2"},
      {"Nicol\u00F2", 5, "Nicol"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CutToWidth(c.text, c.width), c.cut) << c.text << " / " << c.width;
  }
}

TEST(DataSetTest, FindsFieldsWithoutRegardToAsciiCase) {
  TDataSet table({{"Fascia", TFieldType::ftText, 3}, {"Et\u00E0", TFieldType::ftText, 5}});
  EXPECT_EQ(table.FieldIndex("Fascia"), 0);
  EXPECT_EQ(table.FieldIndex("fascia"), 0);
  EXPECT_EQ(table.FieldIndex("FASCIA"), 0);
  EXPECT_EQ(table.FieldIndex("ET\u00E0"), 1);
  EXPECT_EQ(table.FieldIndex("Fasci"), -1);
  EXPECT_EQ(table.FieldIndex(""), -1);
}

TEST(DataSetTest, StoresTextsCutToTheFieldWidth) {
  TDataSet table = SmallTable();
  const std::string long_note(500, 'x');
  Add(table, "Nicol\u00F2 Rossi", "ABCD", 0, long_note);
  EXPECT_EQ(table.Text(0, "Nome"), "Nicol");
  EXPECT_EQ(table.Text(0, "Gruppo"), "ABC");
  EXPECT_EQ(table.Text(0, "Nota"), long_note);  // width 0: no limit

  // A row built by hand is cut when it is appended, and its wrong types mended.
  table.Append(TRow{std::string("\u00C0\u00C8\u00CC\u00D2\u00D9\u00C0"), 7.0});
  EXPECT_EQ(table.Text(1, "Nome"), "\u00C0\u00C8\u00CC\u00D2\u00D9");
  EXPECT_EQ(table.Text(1, "Gruppo"), "");
  EXPECT_EQ(table.Date(1, "Data"), 0);
  EXPECT_EQ(table.Row(1).size(), 4u);

  // An edit is cut as well.
  EXPECT_TRUE(table.SetText(0, "Nome", "\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8\u00E8"));
  EXPECT_EQ(table.Text(0, "Nome"), "\u00E8\u00E8\u00E8\u00E8\u00E8");
}

TEST(DataSetTest, SettersIgnoreFieldsOfTheOtherTypeOrMissing) {
  TDataSet table = SmallTable();
  TRow row = table.NewRow();
  table.SetText(row, "Data", "05/03/2015");
  table.SetDate(row, "Nome", 42000);
  table.SetText(row, "Nessuno", "x");
  EXPECT_EQ(row, table.NewRow());
  // The time of day is dropped: a date field holds whole days.
  table.SetDate(row, "Data", 42000.75);
  EXPECT_EQ(table.DateOf(row, "data"), 42000);
}

TEST(DataSetTest, EqualKeysKeepTheOrderOfAddition) {
  TDataSet table = SmallTable();
  table.SetIndexFieldNames("Gruppo");
  Add(table, "b1", "B");
  Add(table, "a1", "A");
  Add(table, "b2", "B");
  Add(table, "a2", "A");
  Add(table, "b3", "B");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1", "a2", "b1", "b2", "b3"}));
  // Reordering by another field and back gives the same order again.
  table.SetIndexFieldNames("Nome");
  table.SetIndexFieldNames("gruppo");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1", "a2", "b1", "b2", "b3"}));
}

// What a person reads orders text as the host's "alfabetico" (case and
// accents ignored, equal folded keys in their order of addition); an index
// a report walks for groups orders by the bytes; dates order by value.
TEST(DataSetTest, TextsOrderAlphabeticallyOrByBytesAndDatesByValue) {
  struct Case {
    const char* order;
    void (*select)(TDataSet&);
    Texts notes;
  };
  const Case cases[] = {
      {"alphabetical, as a title click orders",
       [](TDataSet& t) { t.SetIndexFieldNames("Nota"); },
       {"abate", "de Santis", "De Santis", "\u00C8rcoli", "Esposito", "Rossi", "\u0160imi\u0107",
        "Vitale", "Zanni"}},
      {"alphabetical, a named index by default",
       [](TDataSet& t) {
         t.AddIndex("PerNota", "Nota");
         t.SetIndexName("PerNota");
       },
       {"abate", "de Santis", "De Santis", "\u00C8rcoli", "Esposito", "Rossi", "\u0160imi\u0107",
        "Vitale", "Zanni"}},
      {"bytes, a named index for groups",
       [](TDataSet& t) {
         t.AddIndex("PerGruppi", "Nota", TTextOrder::kBytes);
         t.SetIndexName("PerGruppi");
       },
       {"De Santis", "Esposito", "Rossi", "Vitale", "Zanni", "abate", "de Santis",
        "\u00C8rcoli" /* C3 88 */, "\u0160imi\u0107" /* C5 A0 */}},
      {"dates by value",
       [](TDataSet& t) { t.SetIndexFieldNames("Data"); },
       {"Zanni", "\u00C8rcoli", "abate", "Esposito", "Vitale", "de Santis", "Rossi", "De Santis",
        "\u0160imi\u0107"}},
  };
  for (const Case& c : cases) {
    TDataSet table = SmallTable();
    // Added after their index is chosen, so that each takes its place as it comes.
    c.select(table);
    const struct {
      const char* nota;
      platform::TDateTime data;
    } rows[] = {{"Vitale", Day(2015, 3, 5)},
                {"de Santis", Day(2015, 3, 6)},
                {"\u00C8rcoli", 0},
                {"\u0160imi\u0107", Day(2016, 1, 1)},
                {"Zanni", Day(1899, 12, 20)},
                {"De Santis", Day(2015, 3, 8)},
                {"Esposito", Day(1999, 12, 31)},
                {"abate", Day(1999, 1, 1)},
                {"Rossi", Day(2015, 3, 7)}};
    for (const auto& row : rows)
      Add(table, "", "", row.data, row.nota);
    EXPECT_EQ(Column(table, "Nota"), c.notes) << c.order;
    // A full rebuild gives the order that placing one row at a time gave.
    table.SetFiltered(true);
    table.SetFiltered(false);
    EXPECT_EQ(Column(table, "Nota"), c.notes) << c.order << ", rebuilt";
  }
}

TEST(DataSetTest, OrdersByEachLevelOfAnIndexInTurn) {
  TDataSet table = SmallTable();
  table.SetIndexFieldNames("Gruppo; Data");  // blanks around a name are ignored
  Add(table, "r1", "B", 20);
  Add(table, "r2", "A", 30);
  Add(table, "r3", "B", 10);
  Add(table, "r4", "A", 10);
  Add(table, "r5", "A", 30);
  EXPECT_EQ(Column(table, "Nome"), (Texts{"r4", "r2", "r5", "r3", "r1"}));
  // A name that is no field is passed over.
  table.SetIndexFieldNames("Nessuno;Data");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"r3", "r4", "r1", "r2", "r5"}));
}

TEST(DataSetTest, SwitchesBetweenNamedIndexes) {
  TDataSet table = SmallTable();
  table.AddIndex("PerNome", "Nome");
  table.AddIndex("PerGruppo", "Gruppo;Nome");
  Add(table, "c", "X");
  Add(table, "a", "Y");
  Add(table, "b", "X");

  ASSERT_TRUE(table.SetIndexName("PerNome"));
  EXPECT_EQ(table.IndexName(), "PerNome");
  EXPECT_EQ(table.IndexFieldNames(), "Nome");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a", "b", "c"}));

  ASSERT_TRUE(table.SetIndexName("pergruppo"));
  EXPECT_EQ(table.IndexName(), "PerGruppo");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b", "c", "a"}));

  // An unknown name changes nothing.
  EXPECT_FALSE(table.SetIndexName("Nessuno"));
  EXPECT_EQ(table.IndexName(), "PerGruppo");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b", "c", "a"}));

  // A field list clears the name; "" gives the order of addition.
  table.SetIndexFieldNames("Nome");
  EXPECT_EQ(table.IndexName(), "");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a", "b", "c"}));
  ASSERT_TRUE(table.SetIndexName(""));
  EXPECT_EQ(Column(table, "Nome"), (Texts{"c", "a", "b"}));

  // Redefining the selected index reorders at once.
  ASSERT_TRUE(table.SetIndexName("PerNome"));
  table.AddIndex("PERNOME", "Gruppo");
  EXPECT_EQ(table.IndexFieldNames(), "Gruppo");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"c", "b", "a"}));
}

TEST(DataSetTest, FilterSwitchAndRefilter) {
  TDataSet table = SmallTable();
  std::string wanted = "A";
  table.SetOnFilterRecord(
      [&wanted](const TDataSet& t, const TRow& row) { return t.TextOf(row, "Gruppo") == wanted; });
  Add(table, "a1", "A");
  Add(table, "b1", "B");
  Add(table, "a2", "A");
  EXPECT_EQ(table.RecordCount(), 3);  // the switch is off

  table.SetFiltered(true);
  EXPECT_TRUE(table.Filtered());
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1", "a2"}));
  EXPECT_EQ(table.TotalRowCount(), 3);

  // What the filter reads changes: the view follows at Refilter.
  wanted = "B";
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1", "a2"}));
  table.Refilter();
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b1"}));

  // Rows added while the switch is on go into the view only when accepted.
  Add(table, "b2", "B");
  Add(table, "a3", "A");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b1", "b2"}));
  table.SetFiltered(false);
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1", "b1", "a2", "b2", "a3"}));

  // Clear empties the table and leaves the switch as it was.
  table.SetFiltered(true);
  table.Clear();
  EXPECT_TRUE(table.Filtered());
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(table.TotalRowCount(), 0);
  Add(table, "a4", "A");
  Add(table, "b3", "B");
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b3"}));
}

// What a report that must carry every row walks: the rows the filter
// rejects too, in the index's order, equal keys in the order of addition.
TEST(DataSetTest, RowsInOrderIgnoreTheFilterAndFollowTheIndex) {
  TDataSet table = SmallTable();
  table.SetOnFilterRecord(
      [](const TDataSet& t, const TRow& row) { return t.TextOf(row, "Gruppo") == "A"; });
  table.SetFiltered(true);
  Add(table, "b1", "B");
  Add(table, "a1", "A");
  Add(table, "c1", "C");
  Add(table, "b2", "B");
  auto names = [&table] {
    Texts texts;
    for (const TRow* row : table.RowsInOrder())
      texts.push_back(table.TextOf(*row, "Nome"));
    return texts;
  };
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1"}));
  EXPECT_EQ(names(), (Texts{"b1", "a1", "c1", "b2"}));
  table.SetIndexFieldNames("Gruppo");
  EXPECT_EQ(names(), (Texts{"a1", "b1", "b2", "c1"}));
  EXPECT_EQ(Column(table, "Nome"), (Texts{"a1"})) << "the view is left as it was";
}

TEST(DataSetTest, EditsMoveTheRowOrTakeItOutOfTheView) {
  TDataSet table = SmallTable();
  table.SetIndexFieldNames("Gruppo;Nome");
  Add(table, "a", "A", 0, "1");  // the note tells the order of addition
  Add(table, "b", "B", 0, "2");
  Add(table, "c", "C", 0, "3");

  // A key edit moves the row.
  ASSERT_TRUE(table.SetText(0, "Gruppo", "D"));
  EXPECT_EQ(Column(table, "Nota"), (Texts{"2", "3", "1"}));
  // An edit of another field leaves it in place.
  ASSERT_TRUE(table.SetText(0, "Data", "01/01/2000"));
  EXPECT_EQ(Column(table, "Nota"), (Texts{"2", "3", "1"}));
  EXPECT_EQ(table.Date(0, "Data"), Day(2000, 1, 1));
  ASSERT_TRUE(table.SetText(2, "Gruppo", "C"));
  EXPECT_EQ(Column(table, "Nota"), (Texts{"2", "1", "3"}));
  // Moved to a key equal to another row's, it goes where the order of
  // addition puts it: here before the row added after it.
  ASSERT_TRUE(table.SetText(1, "Nome", "c"));
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b", "c", "c"}));
  EXPECT_EQ(Column(table, "Nota"), (Texts{"2", "1", "3"}));
  ASSERT_TRUE(table.SetText(2, "Nome", "b"));
  EXPECT_EQ(Column(table, "Nota"), (Texts{"2", "3", "1"}));

  // An edited row that the filter no longer accepts leaves the view.
  table.SetOnFilterRecord(
      [](const TDataSet& t, const TRow& row) { return t.TextOf(row, "Nota") != "via"; });
  table.SetFiltered(true);
  ASSERT_TRUE(table.SetText(1, "Nota", "via"));
  EXPECT_EQ(Column(table, "Nota"), (Texts{"2", "1"}));
  EXPECT_EQ(table.TotalRowCount(), 3);
}

TEST(DataSetTest, ShowsDatesAsItalianShortDatesAndDateZeroAsEmpty) {
  TDataSet table = SmallTable();
  Add(table, "a", "A", Day(2015, 3, 5));
  Add(table, "b", "B", 0);
  Add(table, "c", "C", Day(1899, 12, 29));
  const int data = table.FieldIndex("Data");
  EXPECT_EQ(table.DisplayText(0, data), "05/03/2015");
  EXPECT_EQ(table.DisplayText(1, data), "");
  EXPECT_EQ(table.DisplayText(2, data), "29/12/1899");
  EXPECT_EQ(table.Text(0, "Data"), "05/03/2015");
  EXPECT_EQ(table.DisplayText(0, table.FieldIndex("Nome")), "a");
}

TEST(DataSetTest, EditsADateThroughItsDisplayText) {
  TDataSet table = SmallTable();
  table.SetIndexFieldNames("Data");
  Add(table, "a", "A", Day(2015, 3, 5));
  Add(table, "b", "B", Day(2016, 1, 1));
  const int data = table.FieldIndex("Data");

  ASSERT_TRUE(table.EditDisplayText(0, data, "07/04/2016"));  // moves after "b"
  EXPECT_EQ(Column(table, "Nome"), (Texts{"b", "a"}));
  EXPECT_EQ(table.Date(1, "Data"), Day(2016, 4, 7));
  ASSERT_TRUE(table.EditDisplayText(1, data, "5/3/2015"));
  EXPECT_EQ(table.Date(0, "Data"), Day(2015, 3, 5));
  ASSERT_TRUE(table.EditDisplayText(1, data, ""));
  EXPECT_EQ(table.Date(0, "Data"), 0);
  EXPECT_EQ(table.Text(0, "Nome"), "b");

  // Texts that are no date are refused and change nothing.
  const std::uint64_t before = table.Revision();
  for (const char* bad : {"31/02/2015", "2015-03-05", "05/03/15", "05/03/2015x", "05-03-2015",
                          "aa/bb/cccc", "/03/2015", "005/03/2015"}) {
    EXPECT_FALSE(table.EditDisplayText(1, data, bad)) << bad;
  }
  EXPECT_EQ(table.Revision(), before);
  EXPECT_EQ(table.Date(1, "Data"), Day(2015, 3, 5));
}

TEST(DataSetTest, ReadOnlyFieldsRefuseTheGridsEditOnly) {
  TDataSet table = SmallTable();
  Add(table, "a", "A");
  table.SetFieldReadOnly("nome", true);
  EXPECT_TRUE(table.FieldState(0).read_only);
  EXPECT_FALSE(table.EditDisplayText(0, 0, "z"));
  EXPECT_EQ(table.Text(0, "Nome"), "a");
  EXPECT_TRUE(table.EditDisplayText(0, 1, "B"));
  EXPECT_TRUE(table.SetText(0, "Nome", "z"));  // a command still writes it
  table.SetAllWritable();
  EXPECT_TRUE(table.EditDisplayText(0, 0, "y"));
  EXPECT_EQ(table.Text(0, "Nome"), "y");
}

TEST(DataSetTest, PositionsAndFieldsThatDoNotExistReadEmpty) {
  TDataSet table = SmallTable();
  Add(table, "a", "A", 100);
  EXPECT_EQ(table.Text(1, "Nome"), "");
  EXPECT_EQ(table.Text(-1, "Nome"), "");
  EXPECT_EQ(table.Text(0, "Nessuno"), "");
  EXPECT_EQ(table.Date(0, "Nome"), 0);
  EXPECT_EQ(table.Date(5, "Data"), 0);
  EXPECT_TRUE(table.Row(1).empty());
  EXPECT_EQ(table.DisplayText(0, 4), "");
  EXPECT_EQ(table.DisplayText(0, -1), "");
  EXPECT_FALSE(table.SetText(1, "Nome", "x"));
  EXPECT_FALSE(table.SetText(0, "Nessuno", "x"));
  EXPECT_FALSE(table.EditDisplayText(0, 9, "x"));
  EXPECT_FALSE(table.FieldState(9).read_only);
  EXPECT_EQ(table.Text(0, "Nome"), "a");
}

TEST(DataSetTest, RevisionGrowsAtEveryChange) {
  TDataSet table = SmallTable();
  table.SetOnFilterRecord([](const TDataSet&, const TRow&) { return true; });
  std::uint64_t last = table.Revision();
  auto grew = [&] {
    const bool up = table.Revision() > last;
    last = table.Revision();
    return up;
  };
  Add(table, "a", "A");
  EXPECT_TRUE(grew()) << "append";
  table.SetText(0, "Nota", "x");
  EXPECT_TRUE(grew()) << "edit";
  table.SetIndexFieldNames("Nome");
  EXPECT_TRUE(grew()) << "order";
  table.SetFiltered(true);
  EXPECT_TRUE(grew()) << "filter switch";
  table.Refilter();
  EXPECT_TRUE(grew()) << "refilter";
  table.SetFieldVisible("Nota", false);
  EXPECT_TRUE(grew()) << "presentation";
  table.Clear();
  EXPECT_TRUE(grew()) << "clear";
  EXPECT_FALSE(table.SetText(0, "Nome", "x"));
  EXPECT_FALSE(grew()) << "refused edit";
}

// Only emptying the table starts a new filling: a grid forgets what it knew
// of the rows before (their edits), even when new rows stand where they stood.
TEST(DataSetTest, GenerationGrowsOnlyWhenTheRowsAreDeleted) {
  TDataSet table = SmallTable();
  std::uint64_t first = table.Generation();
  Add(table, "a", "A");
  table.SetText(0, "Nota", "x");
  table.SetIndexFieldNames("Nome");
  table.SetFiltered(true);
  EXPECT_EQ(table.Generation(), first);
  table.Clear();
  Add(table, "a", "A");
  EXPECT_GT(table.Generation(), first);
}

// Appends and edits one at a time keep the view exactly as a full rebuild
// gives it: the accepted rows, stably sorted by the keys. The reference is a
// plain list of the rows in the order of addition, sorted with std::stable_sort.
TEST(DataSetTest, IncrementalViewMatchesAStableSortOfRandomRows) {
  struct Index {
    std::string names;
    std::vector<int> keys;  // field positions in SmallTable
  };
  const Index indexes[] = {{"", {}},
                           {"Gruppo", {1}},
                           {"Gruppo;Data", {1, 2}},
                           {"Data;Nome", {2, 0}},
                           {"Nome;Gruppo;Data", {0, 1, 2}}};
  const Texts names = {"", "a", "b", "B", "\u00E0", "\u00C0", "ab", "a b"};
  const Texts groups = {"A", "B", "C"};
  std::mt19937 random(20240901);
  auto pick = [&random](const Texts& list) {
    return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(random)];
  };
  auto accepted = [](const TRow& row) { return std::get<std::string>(row[1]) != "C"; };

  for (const Index& index : indexes) {
    for (auto [filtered, order] :
         {std::pair{false, TTextOrder::kAlphabetical}, std::pair{true, TTextOrder::kAlphabetical},
          std::pair{false, TTextOrder::kBytes}, std::pair{true, TTextOrder::kBytes}}) {
      TDataSet table = SmallTable();
      table.AddIndex("Prova", index.names, order);
      ASSERT_TRUE(table.SetIndexName("Prova"));
      table.SetOnFilterRecord(
          [&accepted](const TDataSet&, const TRow& row) { return accepted(row); });
      table.SetFiltered(filtered);
      std::vector<TRow> added;  // the reference, in the order of addition

      auto expected = [&] {
        std::vector<TRow> kept;
        std::copy_if(added.begin(), added.end(), std::back_inserter(kept),
                     [&](const TRow& row) { return !filtered || accepted(row); });
        // Texts compared as the order says, one key after the other.
        const auto compare = [order = order](const TFieldValue& a, const TFieldValue& b) {
          const auto* x = std::get_if<std::string>(&a);
          const auto* y = std::get_if<std::string>(&b);
          if (x != nullptr && y != nullptr && order == TTextOrder::kAlphabetical)
            return platform::compare_alphabetical(*x, *y);
          return a < b ? -1 : (b < a ? 1 : 0);
        };
        std::stable_sort(kept.begin(), kept.end(), [&](const TRow& a, const TRow& b) {
          for (int k : index.keys) {
            if (const int c = compare(a[k], b[k]); c != 0) {
              return c < 0;
            }
          }
          return false;
        });
        return kept;
      };
      auto view = [&table] {
        std::vector<TRow> rows;
        rows.reserve(table.RecordCount());
        for (int i = 0; i < table.RecordCount(); ++i) {
          rows.push_back(table.Row(i));
        }
        return rows;
      };

      for (int n = 0; n < 300; ++n) {
        if (n % 4 == 3 && table.RecordCount() > 0) {
          // Edit a row of the view, and the same row (told by its note) of the reference.
          const int position =
              std::uniform_int_distribution<int>(0, table.RecordCount() - 1)(random);
          const std::string field = n % 8 == 3 ? "Gruppo" : "Nome";
          const std::string value = pick(field == "Gruppo" ? groups : names);
          const std::string note = table.Text(position, "Nota");
          ASSERT_TRUE(table.SetText(position, field, value));
          for (TRow& row : added) {
            if (std::get<std::string>(row[3]) == note) {
              table.SetText(row, field, value);
            }
          }
        } else {
          TRow row = table.NewRow();
          table.SetText(row, "Nome", pick(names));
          table.SetText(row, "Gruppo", pick(groups));
          table.SetDate(row, "Data", std::uniform_int_distribution<int>(-3, 3)(random) * 1000.0);
          table.SetText(row, "Nota", std::to_string(n));  // tells the rows apart
          added.push_back(row);
          table.Append(std::move(row));
        }
        ASSERT_EQ(view(), expected()) << "index " << index.names << ", step " << n
                                      << (order == TTextOrder::kBytes ? ", bytes" : "");
      }
      const std::vector<TRow> incremental = view();
      table.Refilter();
      EXPECT_EQ(view(), incremental) << "index " << index.names;
    }
  }
}

}  // namespace
