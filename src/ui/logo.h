// The program's logo, drawn by our own code at any size: a teal rounded
// square with a white syringe across a white cross. The main window shows
// it at its top left, the login dialog on its left; the package installs it
// as the program's icon, drawn at build time into SVG and PNG files.
#ifndef VACCINAZIONI_UI_LOGO_H_
#define VACCINAZIONI_UI_LOGO_H_

#include <QPixmap>
#include <QWidget>

class QPainter;

namespace ui {

// Draws the logo on a square of `size` units whose top left corner is the
// painter's origin; the painter's state is left as it was.
void DrawLogo(QPainter& p, int size);

// The logo as a square picture of `size` device-independent pixels, drawn
// with `ratio` device pixels to each (2 on a screen scaled to 200 %).
QPixmap Logo(int size, qreal ratio = 1.0);

// The logo as a widget of `size` pixels, drawn at the device pixel ratio of
// the screen it is on, so that it stays sharp on a scaled screen.
class LogoView : public QWidget {
 public:
  explicit LogoView(int size, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {size_, size_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int size_;
};

}  // namespace ui

#endif  // VACCINAZIONI_UI_LOGO_H_
