// The program's logo, drawn by our own code at any size: a teal rounded
// square with a white syringe across a white cross. The main window shows
// it at its top left, the login dialog on its left; the package installs it
// as the program's icon, drawn at build time into SVG and PNG files.
#ifndef VACCINAZIONI_UI_LOGO_H_
#define VACCINAZIONI_UI_LOGO_H_

#include <QPixmap>

class QPainter;

namespace ui {

// Draws the logo on a square of `size` units whose top left corner is the
// painter's origin; the painter's state is left as it was.
void DrawLogo(QPainter& p, int size);

// The logo as a square picture of `size` pixels.
QPixmap Logo(int size);

}  // namespace ui

#endif  // VACCINAZIONI_UI_LOGO_H_
