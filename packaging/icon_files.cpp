// vaccinazioni-icons: writes the program's logo as the files of an icon
// theme, for the package: DIR/scalable/apps/NAME.svg and, for each SIZE,
// DIR/SIZExSIZE/apps/NAME.png.
//
//   vaccinazioni-icons DIR NAME SIZE...
//
// The logo is drawn by the same code that paints it in the windows
// (ui::DrawLogo), so the menu and the program show the same picture.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/logo.h"

namespace {

// The square the logo is drawn on in the SVG file, in user units.
constexpr int kSvgSide = 100;

bool MakeFolder(const QString& folder) {
  if (QDir().mkpath(folder))
    return true;
  std::fprintf(stderr, "vaccinazioni-icons: cannot create %s\n", qPrintable(folder));
  return false;
}

bool WriteSvg(const QString& folder, const QString& name) {
  const QString path = folder + "/scalable/apps";
  if (!MakeFolder(path))
    return false;
  QSvgGenerator svg;
  svg.setFileName(path + "/" + name + ".svg");
  svg.setSize(QSize(kSvgSide, kSvgSide));
  svg.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
  svg.setTitle("Vaccinazioni");
  svg.setDescription("Il logo di Vaccinazioni");
  QPainter painter;
  if (!painter.begin(&svg)) {
    std::fprintf(stderr, "vaccinazioni-icons: cannot write %s/%s.svg\n", qPrintable(path),
                 qPrintable(name));
    return false;
  }
  ui::DrawLogo(painter, kSvgSide);
  return painter.end();
}

bool WritePng(const QString& folder, const QString& name, int size) {
  const QString path = QString("%1/%2x%2/apps").arg(folder).arg(size);
  if (!MakeFolder(path))
    return false;
  QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::transparent);
  {
    QPainter painter(&picture);
    ui::DrawLogo(painter, size);
  }
  const QString file = path + "/" + name + ".png";
  if (picture.save(file, "PNG"))
    return true;
  std::fprintf(stderr, "vaccinazioni-icons: cannot write %s\n", qPrintable(file));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: vaccinazioni-icons DIR NAME SIZE...\n", stderr);
    return 2;
  }
  // No display at build time: the offscreen platform draws as well.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int no_arguments = 1;
  QGuiApplication application(no_arguments, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  if (!WriteSvg(folder, name))
    return 1;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size <= 0) {
      std::fprintf(stderr, "vaccinazioni-icons: not a size: %s\n", argv[i]);
      return 2;
    }
    if (!WritePng(folder, name, size))
      return 1;
  }
  return 0;
}
