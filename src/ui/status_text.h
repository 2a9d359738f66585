// The main window's status line: what the last command did, in a few words,
// read from the result it returned ("314 vaccinazioni estratte", "Salvato
// in …", "Estrazione interrotta").
#ifndef VACCINAZIONI_UI_STATUS_TEXT_H_
#define VACCINAZIONI_UI_STATUS_TEXT_H_

#include <string>

#include "form/command_result.h"

namespace ui {

// What a command makes: rows of a table, or files.
enum class CommandKind {
  kVaccinations,  // "Estrai"
  kRefusals,      // "Estrai NO VAX"
  kEligible,      // "Vaccinabili"
  kFiles,         // the summaries, workbooks and the regional file
};

std::string StatusText(CommandKind kind, const TCommandResult& result);

}  // namespace ui

#endif  // VACCINAZIONI_UI_STATUS_TEXT_H_
