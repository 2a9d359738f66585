#include "reports/totals_workbook.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "campaign/vaccine_kinds.h"
#include "form/dataset.h"
#include "form/result_tables.h"
#include "form/run_walk.h"
#include "foundation/tools.h"
#include "platform/desktop.h"
#include "platform/text.h"
#include "reports/workbook_export.h"

namespace reports {
namespace {

// Spreadsheet programs refuse sheet names longer than 31 characters.
constexpr int kMaxSheetName = 31;
constexpr std::string_view kRefusedInNames = ":\\/?*[]";

constexpr int kBandWidth = 10;
constexpr int kCategoryWidth = 50;

enum TotalsLevel : std::size_t { kGroup, kCategory, kBand };

// The group level of the workbook: a run of Tipo and Minsan, compared at
// first with an empty Tipo and Minsan, so that leading rows with both empty
// begin no group.
RunLevel GroupLevel() {
  return {{"Tipo", "Minsan"}, RunKey{"", ""}, std::nullopt};
}

// Groups, then the categories of a group (held at first as "---", and as
// "--- " at each new group), then the bands of a category (held empty).
RunWalk TotalsRuns() {
  return RunWalk({GroupLevel(),
                  {{"Categoria"}, RunKey{"---"}, RunKey{"--- "}},
                  {{"Fascia"}, RunKey{""}, RunKey{""}}});
}

// The second pass over the rows: the sheets written from the runs of
// groups, categories and bands, with the band totals of the group.
class TotalsSheets {
 public:
  TotalsSheets(TMainWindowState& w, std::string kind_word)
      : w_(w),
        t_(w.ClientDSVaccini),
        x_(*w.XLSWrite),
        kind_word_(std::move(kind_word)),
        codes_(w.FFascia.Codes()),
        labels_(w.FFascia.Labels()),
        totals_(codes_.size(), 0) {}

  // One row of the table, at `position` of its current order.
  void Row(int position) {
    // The band counted up to this row, which the row may end.
    const Pending before = Counted();
    runs_.Next(t_, position);
    if (runs_.Began(kGroup)) {
      // Each group after the first finishes the one before and takes a
      // sheet of its own.
      const int groups = runs_.Runs(kGroup);
      if (groups > 1 && before.categories > 0)
        FinishGroup(before);
      if (groups > 1)
        x_.NewSheet();
      BeginSheet(runs_.Text(kGroup, 0) + " " + " Farmaco: " + t_.Text(position, "Farmaco"));
    }
    if (runs_.Began(kCategory)) {
      // From a group's second category on, the band of the category before ends.
      if (runs_.Runs(kCategory) > 1)
        WritePending(before);
      x_.WriteString(0, runs_.Runs(kCategory) + 5, kGenerale,
                     t_.Text(position, "Categoria Descrizione"));
    } else if (runs_.Began(kBand) && !runs_.Began(kGroup)) {
      // A new band of the same category ends the band before.
      WritePending(before);
    }
  }

  // After the last row.
  void End() {
    const Pending last = Counted();
    if (last.categories > 0)
      FinishGroup(last);
  }

  // The sheet of a table with no row: titles, band labels and zero totals.
  void WriteEmpty() {
    BeginSheet("");
    WriteTotalsRow(0);
  }

 private:
  // The band being counted, its rows, and the categories of the group so
  // far: the band's count goes in the row of the last of them.
  struct Pending {
    std::string band;
    int count;
    int categories;
  };

  Pending Counted() const {
    return {runs_.Text(kBand), runs_.Length(kBand), runs_.Runs(kCategory)};
  }

  // Rows 0, 1 and 3 (when there is a group), the widths and row 5; the
  // totals start again.
  void BeginSheet(const std::string& group_line) {
    x_.WriteString(0, 0, kHeader,
                   "Vaccinazioni " + kind_word_ +
                       tools::format_date_locale(w_.edt_Dal.Date, "yyyy") + " Dr. " +
                       w_.FUser.Nome() + " " + w_.FUser.Cognome() +
                       " CF: " + w_.FUser.CodiceFiscale());
    x_.WriteString(0, 1, kHeader,
                   "estrazione dal " + result_tables::DateToText(w_.edt_Dal.Date) + " al " +
                       result_tables::DateToText(w_.edt_Al.Date));
    x_.WriteString(0, 3, kHeader, group_line);
    x_.SetColumnWidth(0, 0, kGenerale, CharactersWide(kCategoryWidth));
    for (std::size_t i = 0; i < codes_.size(); ++i) {
      const int column = static_cast<int>(i) + 1;
      x_.SetColumnWidth(column, column, kGenerale, CharactersWide(kBandWidth));
    }
    x_.WriteString(0, 5, kGenerale, "Categoria");
    for (std::size_t i = 0; i < labels_.size(); ++i)
      x_.WriteString(static_cast<int>(i) + 1, 5, kGenerale, labels_[i]);
    std::fill(totals_.begin(), totals_.end(), 0);
  }

  // The rows of a band counted, under that band in its category's row; a
  // band that is none of the codes is counted nowhere.
  void WritePending(const Pending& pending) {
    const auto band = std::find(codes_.begin(), codes_.end(), pending.band);
    if (band == codes_.end())
      return;
    const auto i = static_cast<std::size_t>(band - codes_.begin());
    x_.WriteNumber(static_cast<int>(i) + 1, pending.categories + 5, kGenerale, pending.count);
    totals_[i] += pending.count;
  }

  void FinishGroup(const Pending& pending) {
    WritePending(pending);
    WriteTotalsRow(pending.categories);
  }

  void WriteTotalsRow(int categories) {
    const int row = categories + 6;
    int sum = 0;
    for (std::size_t i = 0; i < totals_.size(); ++i) {
      x_.WriteNumber(static_cast<int>(i) + 1, row, kGenerale, totals_[i]);
      sum += totals_[i];
    }
    x_.WriteString(0, row, kGenerale, "Totali " + tools::int2string(sum, 10));
  }

  TMainWindowState& w_;
  const TDataSet& t_;
  XLSWrite::TXLSWrite& x_;
  const std::string kind_word_;
  const std::vector<std::string> codes_;
  const std::vector<std::string> labels_;
  std::vector<int> totals_;  // by band, over the group's categories
  RunWalk runs_ = TotalsRuns();
};

TCommandResult WriteTotals(TMainWindowState& w) {
  TCommandResult result;
  TDataSet& t = w.ClientDSVaccini;
  // The kind word of row 0 follows the kind radio that is on.
  TotalsSheets sheets(w, vaccine_kinds::KindWordsOf(w.CheckedKind()).totals_workbook);
  t.SetIndexName("ClientDSVacciniIndex2");
  XLSWrite::TXLSWrite& x = *w.XLSWrite;
  x.SetXLSVersion(XLSWrite::xls97);
  const std::optional<std::string> file =
      AskFile(kTotalsWorkbookDialog, w.FUser.CodiceFiscale() + "_" + w.KindName() +
                                         "_Vaccinazioni_" + Today("yyyy-mm-dd") + ".xls");
  if (!file) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  // FNumVaccinazioni rows from the first; with the vitamin-D view on the
  // table shows fewer, and the walk ends at its last row rather than
  // counting that row again.
  const int rows = std::min(w.FNumVaccinazioni, t.RecordCount());
  std::vector<std::string> groups;
  RunWalk group_runs({GroupLevel()});
  for (int p = 0; p < rows; ++p) {
    group_runs.Next(t, p);
    if (group_runs.Began(kGroup))
      groups.push_back("Vaccinazioni " + group_runs.Text(kGroup, 0) + " " +
                       group_runs.Text(kGroup, 1));
  }
  WriteOrDiscard(x, [&] {
    OpenWorkbook(x, *file,
                 groups.empty() ? std::vector<std::string>{"Vaccinazioni"} : SheetNames(groups));
    if (rows == 0) {
      sheets.WriteEmpty();
    } else {
      for (int p = 0; p < rows; ++p)
        sheets.Row(p);
      sheets.End();
    }
    x.Close();
  });
  result.Wrote(*file, rows);
  result.rows_walked = rows;
  if (rows > 0)
    result.message = ShowSaved(*file);
  return result;
}

}  // namespace

std::vector<std::string> SheetNames(const std::vector<std::string>& group_names) {
  std::vector<std::string> names;
  for (const std::string& group : group_names) {
    std::string base = group;
    for (char& c : base) {
      if (kRefusedInNames.find(c) != std::string_view::npos)
        c = '_';
    }
    base = CutToWidth(base, kMaxSheetName);
    // A name may neither begin nor end with an apostrophe.
    if (!base.empty() && base.front() == '\'')
      base.front() = '_';
    if (!base.empty() && base.back() == '\'')
      base.back() = '_';
    std::string name = base;
    for (int n = 2; std::any_of(
             names.begin(), names.end(),
             [&](const std::string& used) { return text::equal_ignoring_ascii_case(used, name); });
         ++n) {
      const std::string suffix = "~" + std::to_string(n);
      name = CutToWidth(base, kMaxSheetName - static_cast<int>(suffix.size())) + suffix;
    }
    names.push_back(name);
  }
  return names;
}

TCommandResult WriteTotalsWorkbook(TMainWindowState& w) {
  try {
    return WriteTotals(w);
  } catch (const XLSWrite::EXLSFileError& e) {
    // A file that could not be written is said, naming it; other failures
    // end the command silently.
    tools::message_box(e.what(), kExportCaption, platform::MB_OK | platform::MB_ICONERROR);
    return TCommandResult{TCommandOutcome::kFailed, {}, e.what()};
  } catch (const std::exception& e) {
    return TCommandResult{TCommandOutcome::kFailed, {}, e.what()};
  } catch (...) {
    return TCommandResult{TCommandOutcome::kFailed, {}, "Errore sconosciuto"};
  }
}

}  // namespace reports
