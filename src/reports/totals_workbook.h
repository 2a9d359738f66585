// The totals workbook: the vaccinations of ClientDSVaccini counted by risk
// category and age band, one sheet per vaccine code and drug, as the ASL
// asks for them. "Riepilogo..." writes it after its PDF when the doctor
// answers Yes.
//
// The table is ordered by ClientDSVacciniIndex2 (Tipo, Minsan, Categoria,
// Fascia) and stays so. A group is a run of rows with the same Tipo and
// Minsan; each gets a sheet, in the order of the index:
//   row 0  "Vaccinazioni " + the kind word + the year of the period's start
//          + " Dr. " + the doctor + " CF: " + the fiscal code      (bold)
//   row 1  "estrazione dal <dd-mm-yyyy> al <dd-mm-yyyy>"           (bold)
//   row 3  the group's Tipo + "  Farmaco: " + its first row's drug (bold)
//   row 5  "Categoria" and the band labels of FFascia
//   then one row per category (its first row's description, then as
//   numbers how many of its rows fall in each band; a band with no row has
//   no cell) and a totals row: every band's total, 0 included, and
//   "Totali " + their sum.
// Column 0 is 50 characters wide, the band columns 10. A row whose band is
// none of FFascia's codes is counted nowhere.
//
// Sheet names are "Vaccinazioni " + Tipo + " " + Minsan, made fit for every
// spreadsheet program (SheetNames).
//
// With no row to walk the workbook still says so: one sheet "Vaccinazioni"
// with rows 0, 1 and 5 and a totals row of zeros ("Totali 0").
//
// The dialog is kTotalsWorkbookDialog, proposing <CodiceFiscale>_<KindName>
// _Vaccinazioni_<yyyy-mm-dd of today>.xls; ".xls" is added to a chosen name
// without it.
//
// What a failure leaves: a cancelled dialog writes nothing. Any failure
// once the command has begun drops the workbook (no file appears, one
// already there stays) and ends the command, the result saying kFailed
// with the error's text. A file that could not be written says so in a box
// captioned "export vaccinazioni" ("Impossibile scrivere <file>: <reason>");
// any other failure ends it silently, as the summary that calls it
// expects. No "Salvato in " then, nor in the empty case.
#ifndef VACCINAZIONI_REPORTS_TOTALS_WORKBOOK_H_
#define VACCINAZIONI_REPORTS_TOTALS_WORKBOOK_H_

#include <string>
#include <vector>

#include "form/command_result.h"
#include "form/window_state.h"
#include "reports/command_dialogs.h"

namespace reports {

inline constexpr TSaveDialog kTotalsWorkbookDialog = {"Excel", "File excel|*.xls", ".xls"};

TCommandResult WriteTotalsWorkbook(TMainWindowState& w);

// The sheet names of the groups, in order: "Vaccinazioni " + Tipo + " " +
// Minsan with every character a spreadsheet program refuses in a name
// (: \ / ? * [ ]) and a closing apostrophe written as "_", cut to 31
// characters; a name equal to an earlier one (letter case aside) ends in
// "~2", "~3", ... within the same 31 characters.
std::vector<std::string> SheetNames(const std::vector<std::string>& group_names);

}  // namespace reports

#endif  // VACCINAZIONI_REPORTS_TOTALS_WORKBOOK_H_
