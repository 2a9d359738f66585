// What a doctor reads on the window: Qt's own texts in Italian, and no
// caption cut at the common font sizes (9 to 12 points) nor at the
// window's minimum size, measured with each widget's font metrics; the
// accessible names of the edits and grids; the logo on a scaled screen.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

#include "main/frmAmbulatorio.h"
#include "ui/ambulatorio_dialog.h"
#include "ui/login_dialog.h"
#include "ui/logo.h"
#include "ui/translations.h"
#include "ui/ui_fixture.h"

namespace {

using ui_test::OnModal;
using ui_test::UiTest;

// --- Qt's texts in Italian -------------------------------------------------------

struct ButtonText {
  QMessageBox::StandardButton button;
  const char* text;
};

TEST(Translations, QtsStandardButtonsAndDialogsReadInItalian) {
  ASSERT_TRUE(ui::InstallItalianTranslations());
  // "Salvo anche formato excel?" and the overwrite question ask with these.
  QMessageBox box;
  for (const ButtonText& b :
       {ButtonText{QMessageBox::Yes, "&Sì"}, ButtonText{QMessageBox::No, "&No"},
        ButtonText{QMessageBox::Cancel, "Annulla"}}) {
    box.addButton(b.button);
    EXPECT_EQ(box.button(b.button)->text().toStdString(), b.text);
  }
  // The save dialog drawn by Qt.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text().toStdString(), "&Salva");
  EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text().toStdString(), "Annulla");
  auto* look_in = dialog.findChild<QLabel*>("lookInLabel");
  ASSERT_NE(look_in, nullptr);
  EXPECT_EQ(look_in->text().toStdString(), "Cerca in:");
}

// --- captions never cut ------------------------------------------------------------

// The widgets whose caption does not fit their rectangle, or that stick out
// of the window, as "name: why". Captions are measured with the widget's
// own font metrics, beside the room its style leaves for the text.
std::vector<std::string> CutCaptions(QWidget* window) {
  std::vector<std::string> cut;
  auto report = [&cut](const QWidget* w, const QString& text, int needed, int room) {
    cut.push_back(w->objectName().toStdString() + ": \"" + text.toStdString() + "\" needs " +
                  std::to_string(needed) + " px, has " + std::to_string(room));
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->objectName().isEmpty())
      continue;
    QRect in_window(w->mapTo(window, QPoint(0, 0)), w->size());
    if (!window->rect().contains(in_window))
      cut.push_back(w->objectName().toStdString() + ": outside the window");
    QFontMetrics metrics = w->fontMetrics();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      // The room the style draws the caption in, beside the indicator of a
      // radio or a check box, inside the frame of a push button.
      QStyleOptionButton option;
      option.initFrom(button);
      option.text = button->text();
      QStyle::SubElement contents = qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                    : qobject_cast<QCheckBox*>(w)  ? QStyle::SE_CheckBoxContents
                                                                   : QStyle::SE_PushButtonContents;
      int room = w->style()->subElementRect(contents, &option, w).width();
      int text = metrics.horizontalAdvance(QString(button->text()).remove('&'));
      if (text > room)
        report(w, button->text(), text, room);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      if (label->text().isEmpty())
        continue;
      int room = label->contentsRect().width();
      if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height())
          report(w, label->text(), label->heightForWidth(label->width()), label->height());
      } else if (metrics.horizontalAdvance(label->text()) > room) {
        report(w, label->text(), metrics.horizontalAdvance(label->text()), room);
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      int title = metrics.horizontalAdvance(group->title());
      if (title > w->width())
        report(w, group->title(), title, w->width());
    }
  }
  return cut;
}

// The column titles (in bold, as the sort column's) a grid cuts, and rows
// lower than the font.
std::vector<std::string> CutTitles(QTableView* grid) {
  std::vector<std::string> cut;
  QFont bold = grid->font();
  bold.setBold(true);
  QFontMetrics metrics(bold);
  for (int i = 0; i < grid->model()->columnCount(); ++i) {
    QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
    if (!grid->isColumnHidden(i) && metrics.horizontalAdvance(title) + 8 > grid->columnWidth(i))
      cut.push_back(title.toStdString());
  }
  if (grid->verticalHeader()->defaultSectionSize() < grid->fontMetrics().height())
    cut.push_back("rows");
  return cut;
}

class CaptionsUi : public UiTest, public ::testing::WithParamInterface<int> {
 protected:
  CaptionsUi() : font_before_(QApplication::font()) {
    QFont font = font_before_;
    font.setPointSize(GetParam());
    QApplication::setFont(font);
  }
  ~CaptionsUi() override { QApplication::setFont(font_before_); }

  // Every kind, each at the window's size and at its minimum size.
  void expect_nothing_cut() {
    for (const char* kind : {"chk_influenza", "chk_pneumococco", "chk_zoster"}) {
      QTest::mouseClick(widget<QRadioButton>(kind), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
      for (bool minimum : {false, true}) {
        window().resize(minimum ? window().minimumSize() : QSize(936, 573));
        QCoreApplication::processEvents();
        EXPECT_EQ(CutCaptions(&window()), std::vector<std::string>{})
            << GetParam() << " pt, " << kind << (minimum ? ", minimum size" : "");
      }
    }
  }

  QFont font_before_;
};

TEST_P(CaptionsUi, NoCaptionOfTheMainWindowIsCut) {
  ASSERT_TRUE(start());
  EXPECT_GE(window().minimumWidth(), 850);
  EXPECT_GE(window().minimumHeight(), 350);
  expect_nothing_cut();
  for (const char* grid : {"GridVaccini", "GridPazienti"})
    EXPECT_EQ(CutTitles(widget<QTableView>(grid)), std::vector<std::string>{}) << grid;
}

// The font changed while the window is shown (as a desktop's settings do).
TEST_P(CaptionsUi, NothingIsCutAfterTheFontChangesUnderTheWindow) {
  QFont chosen = QApplication::font();
  QApplication::setFont(font_before_);
  ASSERT_TRUE(start());
  QApplication::setFont(chosen);
  QCoreApplication::processEvents();
  expect_nothing_cut();
  for (const char* grid : {"GridVaccini", "GridPazienti"})
    EXPECT_EQ(CutTitles(widget<QTableView>(grid)), std::vector<std::string>{}) << grid;
}

TEST_P(CaptionsUi, NoCaptionOfTheLoginDialogIsCut) {
  window_ = std::make_unique<ui::MainWindow>(&desktop_);
  std::vector<std::string> cut{"not shown"};
  OnModal<ui::LoginDialog>([&cut](ui::LoginDialog* dialog) {
    cut = CutCaptions(dialog);
    dialog->reject();
  });
  EXPECT_FALSE(window().Start());
  EXPECT_EQ(cut, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FontSizes, CaptionsUi, ::testing::Values(9, 10, 11, 12),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "pt";
                         });

// Hidden, the cohorts' box leaves no gap: the executor panel and the check
// boxes do not move when it shows, and the window's minimum counts it only then.
TEST_F(UiTest, TheHiddenCohortsBoxTakesNoRoom) {
  ASSERT_TRUE(start());
  auto* tipo = widget<QGroupBox>("RadioGroupTipo");
  auto* panel = widget<QWidget>("panelvaccinatore");
  int gap = panel->x() - (tipo->x() + tipo->width());
  QTest::mouseClick(widget<QRadioButton>("chk_pneumococco"), Qt::LeftButton, Qt::NoModifier,
                    QPoint(4, 4));
  QCoreApplication::processEvents();
  auto* coorti = widget<QGroupBox>("gb_coorti");
  ASSERT_TRUE(coorti->isVisible());
  EXPECT_EQ(coorti->x() - (panel->x() + panel->width()), gap);
  int with_cohorts = window().minimumWidth();
  QTest::mouseClick(widget<QRadioButton>("chk_zoster"), Qt::LeftButton, Qt::NoModifier,
                    QPoint(4, 4));
  QCoreApplication::processEvents();
  EXPECT_FALSE(coorti->isVisible());
  EXPECT_LE(window().minimumWidth(), with_cohorts);
}

// --- accessible names ----------------------------------------------------------------

// The edits, date pickers and grids of a window without a name a screen
// reader would read (from a buddy label or given).
std::vector<std::string> Unnamed(QWidget* window) {
  std::vector<std::string> unnamed;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    bool named_kind = qobject_cast<QLineEdit*>(w) != nullptr ||
                      qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
                      qobject_cast<QTableView*>(w) != nullptr;
    // The edit inside a date picker is named by the picker.
    if (!named_kind || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr)
      continue;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
    if (accessible == nullptr || accessible->text(QAccessible::Name).trimmed().isEmpty())
      unnamed.push_back(w->objectName().toStdString());
  }
  return unnamed;
}

TEST_F(UiTest, EditsAndGridsHaveAccessibleNames) {
  window_ = std::make_unique<ui::MainWindow>(&desktop_);
  std::vector<std::string> login{"not shown"};
  OnModal<ui::LoginDialog>([&login](ui::LoginDialog* dialog) {
    login = Unnamed(dialog);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->findChild<QLineEdit*>("editPassword"))
                  ->text(QAccessible::Name),
              "Password");
    dialog->findChild<QLineEdit*>("editPassword")->setText(ui_test::kPassword);
    dialog->findChild<QPushButton*>("btnOK")->click();
  });
  ASSERT_TRUE(window().Start());
  window().show();
  EXPECT_EQ(login, std::vector<std::string>{});
  EXPECT_EQ(Unnamed(&window()), std::vector<std::string>{});
  EXPECT_EQ(QAccessible::queryAccessibleInterface(widget<QTableView>("GridVaccini"))
                ->text(QAccessible::Name),
            "Vaccinazioni");

  TfrmDatiAmbulatorio form;
  form.Session = window().form().FSession.get();
  ui::AmbulatorioDialog dialog(form, &window());
  dialog.show();
  EXPECT_EQ(Unnamed(&dialog), std::vector<std::string>{});
  EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.findChild<QLineEdit*>("edt_rampa"))
                ->text(QAccessible::Name),
            "Cerca:");
  dialog.reject();
}

// --- the logo on a scaled screen -----------------------------------------------------

TEST(Logo, IsDrawnWithTheDevicePixelsOfTheScreen) {
  for (qreal ratio : {1.0, 1.5, 2.0}) {
    QPixmap logo = ui::Logo(56, ratio);
    EXPECT_EQ(logo.width(), qRound(56 * ratio)) << ratio;
    EXPECT_EQ(logo.deviceIndependentSize(), QSizeF(56, 56)) << ratio;
  }
  // The widget paints at the ratio of what it is painted on.
  ui::LogoView view(56);
  QPixmap target(112, 112);
  target.setDevicePixelRatio(2.0);
  target.fill(Qt::transparent);
  view.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(target.toImage(), ui::Logo(56, 2.0).toImage());
}

}  // namespace
