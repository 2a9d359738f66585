#include "reports/totals_workbook.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "form/dataset.h"
#include "form/result_tables.h"
#include "foundation/tools.h"
#include "platform/text.h"
#include "reports/workbook_export.h"

namespace reports {
namespace {

// Spreadsheet programs refuse sheet names longer than 31 characters.
constexpr int kMaxSheetName = 31;
constexpr std::string_view kRefusedInNames = ":\\/?*[]";

constexpr int kBandWidth = 10;
constexpr int kCategoryWidth = 50;

// The kind word of row 0, by the kind radio that is on.
std::string KindWord(const TMainWindowState& w) {
  if (w.chk_influenza.Checked || w.chk_influenza_vit_D.Checked)
    return "influenzali ";
  if (w.chk_pneumococco.Checked)
    return "pneumococciche ";
  if (w.chk_meningococco.Checked)
    return "meningococciche ";
  if (w.chk_tetano.Checked)
    return "antitetaniche ";
  if (w.chk_covid.Checked)
    return "COVID ";
  if (w.chk_zoster.Checked)
    return "HERPES ZOSTER ";
  return "";
}

// The second pass over the rows: the counters of the group, the category
// and the band being counted, and the sheets they write.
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
    const std::string tipo = t_.Text(position, "Tipo");
    const std::string minsan = t_.Text(position, "Minsan");
    if (tipo != group_tipo_ || minsan != group_minsan_) {
      ++groups_;
      if (groups_ > 1 && categories_ > 0)
        FinishGroup();
      if (groups_ > 1)
        x_.NewSheet();
      group_tipo_ = tipo;
      group_minsan_ = minsan;
      BeginSheet(tipo + " " + " Farmaco: " + t_.Text(position, "Farmaco"));
      category_ = "--- ";
    }
    const std::string categoria = t_.Text(position, "Categoria");
    if (categoria != category_) {
      if (categories_ > 0)
        WritePending();
      category_ = categoria;
      ++categories_;
      x_.WriteString(0, categories_ + 5, kGenerale, t_.Text(position, "Categoria Descrizione"));
      band_.clear();
      count_ = 0;
    }
    const std::string fascia = t_.Text(position, "Fascia");
    if (fascia != band_) {
      WritePending();
      band_ = fascia;
      count_ = 1;
    } else {
      ++count_;
    }
  }

  // After the last row.
  void End() {
    if (categories_ > 0)
      FinishGroup();
  }

  // The sheet of a table with no row: titles, band labels and zero totals.
  void WriteEmpty() {
    BeginSheet("");
    WriteTotalsRow();
  }

 private:
  // Rows 0, 1 and 3 (when there is a group), the widths and row 5; the
  // counters start again.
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
    band_.clear();
    count_ = 0;
    categories_ = 0;
  }

  // The rows of the band just counted, under that band in the category's
  // row; a band that is none of the codes is counted nowhere.
  void WritePending() {
    const auto band = std::find(codes_.begin(), codes_.end(), band_);
    if (band == codes_.end())
      return;
    const auto i = static_cast<std::size_t>(band - codes_.begin());
    x_.WriteNumber(static_cast<int>(i) + 1, categories_ + 5, kGenerale, count_);
    totals_[i] += count_;
  }

  void FinishGroup() {
    WritePending();
    WriteTotalsRow();
  }

  void WriteTotalsRow() {
    const int row = categories_ + 6;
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
  std::vector<int> totals_;  // T: by band, over the group's categories
  int groups_ = 0;           // g: groups begun
  int categories_ = 0;       // s: categories of the current group
  int count_ = 0;            // q: rows of the current band
  std::string group_tipo_;
  std::string group_minsan_;
  std::string category_ = "---";
  std::string band_;
};

TCommandResult WriteTotals(TMainWindowState& w) {
  TCommandResult result;
  TDataSet& t = w.ClientDSVaccini;
  TotalsSheets sheets(w, KindWord(w));
  t.SetIndexName("ClientDSVacciniIndex2");
  XLSWrite::TXLSWrite& x = *w.XLSWrite;
  x.SetXLSVersion(XLSWrite::xls97);
  const std::optional<std::string> file =
      AskWorkbookName("Excel", w.FUser.CodiceFiscale() + "_" + w.KindName() + "_Vaccinazioni_" +
                                   Today("yyyy-mm-dd") + ".xls");
  if (!file) {
    result.outcome = TCommandOutcome::kCancelled;
    return result;
  }
  // FNumVaccinazioni rows from the first; with the vitamin-D view on the
  // table shows fewer, and the walk ends at its last row rather than
  // counting that row again.
  const int rows = std::min(w.FNumVaccinazioni, t.RecordCount());
  std::vector<std::string> groups;
  std::string tipo;
  std::string minsan;
  for (int p = 0; p < rows; ++p) {
    if (t.Text(p, "Tipo") != tipo || t.Text(p, "Minsan") != minsan) {
      tipo = t.Text(p, "Tipo");
      minsan = t.Text(p, "Minsan");
      groups.push_back("Vaccinazioni " + tipo);
      groups.back() += " " + minsan;
    }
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
  result.files.push_back(*file);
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
  } catch (const std::exception& e) {
    return TCommandResult{TCommandOutcome::kFailed, {}, e.what()};
  } catch (...) {
    return TCommandResult{TCommandOutcome::kFailed, {}, "Errore sconosciuto"};
  }
}

}  // namespace reports
