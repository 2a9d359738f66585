#include "ui/screenshots.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <stdexcept>

#include "main/frmAmbulatorio.h"
#include "ui/ambulatorio_dialog.h"
#include "ui/coverage_window.h"
#include "ui/main_window.h"

namespace ui {
namespace {

// A unique prefix of the demo region (Sulmona) and one that several share.
constexpr const char* kOneMatchPrefix = "Sulm";
constexpr const char* kSharedPrefix = "Pesc";

class Pictures {
 public:
  explicit Pictures(std::string directory) : directory_(std::move(directory)) {}

  void Take(QWidget* widget, const std::string& name) {
    QCoreApplication::processEvents();
    std::string file = name + ".png";
    if (!widget->grab().save(QString::fromStdString(directory_ + "/" + file), "PNG"))
      throw std::runtime_error("cannot write " + directory_ + "/" + file);
    written_.push_back(file);
  }

  const std::vector<std::string>& written() const { return written_; }

 private:
  std::string directory_;
  std::vector<std::string> written_;
};

// "Influenzale e Vit. D" as a file name: "influenzale-e-vit-d".
std::string Slug(const QString& caption) {
  std::string slug;
  for (QChar c : caption.toLower()) {
    if (c.isLetterOrNumber())
      slug += c.toLatin1();
    else if (!slug.empty() && slug.back() != '-')
      slug += '-';
  }
  while (!slug.empty() && slug.back() == '-')
    slug.pop_back();
  return slug;
}

// Types a text key by key, as a user would, so that each change runs its handler.
void Type(QWidget* edit, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &release);
  }
}

// Plays the user at the login dialog: its picture, the password, "&OK". A
// refusal box is closed and the login cancelled, with its text kept.
void Login(Pictures& pictures, const std::string& password, std::string& refusal) {
  QWidget* modal = QApplication::activeModalWidget();
  if (modal == nullptr) {
    QTimer::singleShot(10,
                       [&pictures, &password, &refusal] { Login(pictures, password, refusal); });
    return;
  }
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    refusal = box->text().toStdString();
    box->accept();
    QTimer::singleShot(10, [] {
      if (QWidget* dialog = QApplication::activeModalWidget())
        dialog->findChild<QPushButton*>("btnAnnulla")->click();
    });
    return;
  }
  pictures.Take(modal, "login-dialog");
  modal->findChild<QLineEdit*>("editPassword")->setText(QString::fromStdString(password));
  // A refusal shows a box: watch for it.
  QTimer::singleShot(10, [&pictures, &password, &refusal] {
    if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      Login(pictures, password, refusal);
  });
  modal->findChild<QPushButton*>("btnOK")->click();
}

void TakeKinds(Pictures& pictures, MainWindow& window) {
  for (const char* name : {"chk_influenza", "chk_influenza_vit_D", "chk_pneumococco",
                           "chk_meningococco", "chk_tetano", "chk_covid", "chk_zoster"}) {
    auto* radio = window.findChild<QAbstractButton*>(name);
    radio->click();
    pictures.Take(&window, "main-window-kind-" + Slug(radio->text()));
  }
  window.findChild<QAbstractButton*>("chk_influenza")->click();
}

// "Estrai" on the influenza campaign of the period the window proposes.
void TakeExtraction(Pictures& pictures, MainWindow& window) {
  window.findChild<QAbstractButton*>("chk_influenza")->click();
  window.findChild<QAbstractButton*>("btn_Carica")->click();
  pictures.Take(&window, "main-window-after-estrai");
}

// "Vaccinabili" for influenza: the patients to call, with their reasons.
void TakeEligible(Pictures& pictures, MainWindow& window) {
  window.findChild<QAbstractButton*>("chk_influenza")->click();
  window.findChild<QAbstractButton*>("btn_vaccinabili")->click();
  pictures.Take(&window, "main-window-after-vaccinabili");
}

// "Copertura..." after "Vaccinabili" for influenza: the window the button
// opens, pictured once it is up and again at the end of its call list, then
// closed.
void TakeCoverage(Pictures& pictures, MainWindow& window) {
  auto* button = window.findChild<QAbstractButton*>("btn_Copertura");
  if (!button->isVisible() || !button->isEnabled())
    throw std::runtime_error("\"Copertura...\" is not offered after \"Vaccinabili\"");
  std::function<void()> take = [&pictures, &take] {
    auto* coverage = qobject_cast<CoverageWindow*>(QApplication::activeModalWidget());
    if (coverage == nullptr || !coverage->isVisible()) {
      QTimer::singleShot(10, take);
      return;
    }
    pictures.Take(coverage, "coverage-window");
    // The end of the call list: the patients who refused, apart under
    // their heading row.
    auto* list = coverage->findChild<QTableWidget*>("tbl_da_chiamare");
    for (int row = 0; row < list->rowCount(); ++row) {
      if (list->columnSpan(row, 0) > 1)
        list->scrollToItem(list->item(row, 0), QAbstractItemView::PositionAtTop);
    }
    pictures.Take(coverage, "coverage-window-refusals");
    coverage->accept();
  };
  QTimer::singleShot(0, take);
  button->click();
}

void TakePracticeDialog(Pictures& pictures, MainWindow& window) {
  for (auto [prefix, name] :
       {std::pair{kOneMatchPrefix, "practice-dialog-prefix-found-once"},
        std::pair{kSharedPrefix, "practice-dialog-prefix-shared-by-several"}}) {
    TfrmDatiAmbulatorio form;
    form.Session = window.form().FSession.get();
    form.CodiceRegione = window.form().FCodiceRegione;
    AmbulatorioDialog dialog(form, &window);
    dialog.show();
    Type(dialog.findChild<QLineEdit*>("edt_rampa"), QString::fromUtf8(prefix));
    pictures.Take(&dialog, name);
    dialog.reject();
  }
}

// The main window at the larger font sizes a doctor may choose, with the
// pneumococcal kind (the cohorts shown: the widest choices) after
// "Estrai", at the window's size and at its minimum size:
// "main-window-10pt.png", "main-window-10pt-minimum-size.png", ...
void TakeFontSizes(Pictures& pictures, MainWindow& window) {
  const QFont before = QApplication::font();
  QSize size = window.size();
  for (int points : {10, 12}) {
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
    window.findChild<QAbstractButton*>("chk_pneumococco")->click();
    window.findChild<QAbstractButton*>("btn_Carica")->click();
    QCoreApplication::processEvents();
    std::string name = "main-window-" + std::to_string(points) + "pt";
    window.resize(size);
    pictures.Take(&window, name);
    window.resize(window.minimumSize());
    pictures.Take(&window, name + "-minimum-size");
  }
  QApplication::setFont(before);
  window.resize(size);
}

}  // namespace

std::vector<std::string> WriteScreenshots(QtDesktop& desktop, const std::string& directory,
                                          const std::string& password) {
  Pictures pictures(directory);
  MainWindow window(&desktop);
  std::string refusal;
  QTimer::singleShot(0, [&pictures, &password, &refusal] { Login(pictures, password, refusal); });
  if (!window.Start())
    throw std::runtime_error("the login failed" + (refusal.empty() ? "" : ": " + refusal));
  window.show();
  pictures.Take(&window, "main-window");
  TakeKinds(pictures, window);
  TakeExtraction(pictures, window);
  TakeEligible(pictures, window);
  TakeCoverage(pictures, window);
  TakePracticeDialog(pictures, window);
  TakeFontSizes(pictures, window);
  window.close();
  return pictures.written();
}

}  // namespace ui
