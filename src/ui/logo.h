// The program's logo, drawn by our own code at any size: a teal rounded
// square with a white syringe across a white cross. The main window shows
// it at its top left, the login dialog on its left.
#ifndef VACCINAZIONI_UI_LOGO_H_
#define VACCINAZIONI_UI_LOGO_H_

#include <QPixmap>

namespace ui {

// The logo as a square picture of `size` pixels.
QPixmap Logo(int size);

}  // namespace ui

#endif  // VACCINAZIONI_UI_LOGO_H_
