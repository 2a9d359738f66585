// Pictures of the program's windows, for reviewing the screens without a
// display (scripts/screenshots runs this on the offscreen platform, on a
// fresh demo practice).
#ifndef VACCINAZIONI_UI_SCREENSHOTS_H_
#define VACCINAZIONI_UI_SCREENSHOTS_H_

#include <string>
#include <vector>

namespace ui {

class QtDesktop;

// Starts the program's main window, logs in as the user the login dialog
// proposes with `password`, and writes PNG pictures into `directory` (which
// must exist): the login dialog, the main window after start-up, the main
// window showing each kind, the main window after "Estrai" on the influenza
// campaign and after "Vaccinabili" for influenza, the coverage window that
// "Copertura..." then opens (also at its refusals), the practice dialog after
// typing a prefix found once and one shared by several municipalities, and
// the main window at 10 and 12 pt, at its size and at its minimum size.
// Each file is named after what it shows. Returns the names written; throws
// std::runtime_error when the login fails or a picture cannot be written. A
// QApplication must exist.
std::vector<std::string> WriteScreenshots(QtDesktop& desktop, const std::string& directory,
                                          const std::string& password);

}  // namespace ui

#endif  // VACCINAZIONI_UI_SCREENSHOTS_H_
