// The main window on screen: start-up through the login dialog, captions and
// sizes, the widgets following the state, the grids, a still window while a
// command runs, and the end of the program.
#include <sys/wait.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cerrno>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop.h"
#include "session/formLogin.h"
#include "ui/grid_view.h"
#include "ui/login_dialog.h"
#include "ui/ui_fixture.h"

namespace {

using ui_test::OnModal;
using ui_test::UiTest;

// The buttons, with the state's control, checked after every redraw.
struct ButtonCase {
  // Object name used to look up the push button, and also the label printed when one of the three
  // checks for that button fails.
  const char* name;
  // Pointer to a TButton member of TMainWindowState. Applied to form() with .* so that one table
  // can walk every button's Visible, Enabled and Caption.
  TButton TMainWindowState::*control;
};

// Every entry needs a QPushButton with exactly this object name in the window, or
// widget<QPushButton> finds nothing to check. Each entry adds three expectations to every call of
// expect_buttons_follow_the_state.
constexpr ButtonCase kButtons[] = {
    {"btn_Carica", &TMainWindowState::btn_Carica},
    {"btn_EstraiNoVax", &TMainWindowState::btn_EstraiNoVax},
    {"btn_Salva", &TMainWindowState::btn_Salva},
    {"btn_save", &TMainWindowState::btn_save},
    {"btn_save_csv", &TMainWindowState::btn_save_csv},
    {"btn_Esci", &TMainWindowState::btn_Esci},
    {"btn_vaccinabili", &TMainWindowState::btn_vaccinabili},
    {"btn_StampaVaccinabili", &TMainWindowState::btn_StampaVaccinabili},
    {"btn_Salva_Vaccinabili", &TMainWindowState::btn_Salva_Vaccinabili},
    {"btn_Copertura", &TMainWindowState::btn_Copertura},
    {"Button1", &TMainWindowState::Button1},
};

// True when the widget would be seen with its window shown.
bool shown(const QWidget* widget) {
  // isVisibleTo asks about the window rather than the screen, so the answer is the same whether or
  // not the window itself is shown yet.
  return widget->isVisibleTo(widget->window());
}

// WNOHANG keeps the call from blocking. A server still running gives 0 and one that exited but was
// not yet waited for gives its pid, so both read as false. Only a pid that is no longer this
// process's child to wait for gives -1 with ECHILD.
bool server_reaped(pid_t server) {
  errno = 0;
  return waitpid(server, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

class MainWindowUi : public UiTest {
 protected:
  // Compares each kButtons entry against its widget after whatever redraw the test just caused, so
  // any drift between state and screen names the button in the failure.
  void expect_buttons_follow_the_state() {
    for (const ButtonCase& b : kButtons) {
      // The member pointer picks the same field of the live form state that the window is supposed
      // to mirror.
      const TButton& control = form().*b.control;
      auto* button = widget<QPushButton>(b.name);
      EXPECT_EQ(shown(button), control.Visible) << b.name;
      EXPECT_EQ(button->isEnabled(), control.Enabled) << b.name;
      EXPECT_EQ(button->text().toStdString(), control.Caption) << b.name;
    }
  }

  // The column of a field in a grid's header, clicked as a user does.
  void click_title(QTableView* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    // Scrolls row 0 of the column into view first, so the section's viewport position lies on
    // screen and the click lands on it. With an empty model the index is invalid and no scroll
    // happens.
    grid->scrollTo(grid->model()->index(0, column));
    // The click point is the middle of the section: its left edge in the viewport plus half its
    // width. For example, a section at x 200 that is 100 wide gives x 250, at half the header's
    // height.
    QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
    // Sections are drawn on the header's viewport, so the click goes there rather than to the
    // header widget itself.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  }
};

// --- start-up and end ------------------------------------------------------------

TEST_F(MainWindowUi, LoginDialogProposesTheLastUserWithThePasswordFirst) {
  // Built here instead of through start() so that Start runs below and opens the login dialog
  // while the handler waits for it.
  window_ = std::make_unique<ui::MainWindow>(&desktop_);
  bool seen = false;
  // The callback is given the login dialog once it is modal. It checks the dialog and then
  // cancels, and seen proves it ran at all.
  OnModal<ui::LoginDialog>([&seen](ui::LoginDialog* dialog) {
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), "Duziviz");
    // Equal minimum and maximum sizes leave the user no way to resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());  // a fixed border
    auto* utente = dialog->findChild<QLineEdit*>("editUtente");
    auto* password = dialog->findChild<QLineEdit*>("editPassword");
    EXPECT_EQ(utente->text(), "rossi");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    // The style hint is the character drawn in place of each typed one in the password field.
    EXPECT_EQ(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), '*');
    // Focus starts on the password because the user name is already filled in.
    EXPECT_EQ(dialog->focusWidget(), password);
    auto* ok = dialog->findChild<QPushButton*>("btnOK");
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog->findChild<QPushButton*>("btnAnnulla")->text(), "&Annulla");
    // Sets make the comparison ignore label order and repeated texts; only bold labels go into
    // bold.
    std::set<std::string> bold;
    std::set<std::string> texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
      texts.insert(label->text().toStdString());
      if (label->font().bold())
        bold.insert(label->text().toStdString());
    }
    EXPECT_EQ(bold, (std::set<std::string>{"Utente", "Password"}));
    EXPECT_EQ(texts.count(" Inserire Nome Utente e Password di Zorvane"), 1u);
    // Cancelling makes Start give up: it returns false, the program is marked terminated and the
    // main window never shows.
    dialog->findChild<QPushButton*>("btnAnnulla")->click();
  });
  EXPECT_FALSE(window().Start());
  EXPECT_TRUE(seen);
  EXPECT_TRUE(form().Terminated());
  EXPECT_FALSE(window().isVisible());
}

// A wrong password first, then the right one typed into the same dialog.
TEST_F(MainWindowUi, RefusedLoginKeepsTheDialogOpenForAnotherAttempt) {
  window_ = std::make_unique<ui::MainWindow>(&desktop_);
  std::string refusal;
  OnModal<ui::LoginDialog>([&refusal](ui::LoginDialog* dialog) {
    dialog->findChild<QLineEdit*>("editPassword")->setText("sbagliata");
    // The refusal box is modal on top of the still-open login dialog; its handler is registered
    // before the first OK click below, so the box is caught.
    OnModal<QMessageBox>([&refusal, dialog](QMessageBox* box) {
      refusal = box->text().toStdString();
      box->button(QMessageBox::Ok)->click();
      // Once the refusal is handled: still open, with its texts, the old
      // password selected, so the one typed now replaces it.
      QTimer::singleShot(0, dialog, [dialog] {
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->findChild<QLineEdit*>("editUtente")->text(), "rossi");
        auto* password = dialog->findChild<QLineEdit*>("editPassword");
        EXPECT_EQ(dialog->focusWidget(), password);
        // The whole old password being selected is what lets the key clicks below replace it; the
        // next line checks that nothing of the old text is left.
        EXPECT_EQ(password->selectedText(), "sbagliata");
        QTest::keyClicks(password, ui_test::kPassword);
        EXPECT_EQ(password->text(), ui_test::kPassword);
        dialog->findChild<QPushButton*>("btnOK")->click();
      });
    });
    // This is the first attempt, with "sbagliata" in the password field; it triggers the refusal
    // box handled above.
    dialog->findChild<QPushButton*>("btnOK")->click();
  });
  // True only after the second, accepted attempt, which also fills FUser.
  EXPECT_TRUE(window().Start());
  EXPECT_EQ(refusal, "ERRORE: Dati Utente o Password non riconosciuti.");
  EXPECT_EQ(form().FUser.Cognome(), "Rossi");
}

TEST_F(MainWindowUi, StartsWithItsCaptionSizeAndControls) {
  // The fixture's start() goes through the login with the right password.
  ASSERT_TRUE(start());
  EXPECT_EQ(window().windowTitle(), "Vaccinazioni");
  // The designed first size, with no stored geometry.
  EXPECT_EQ(window().size(), QSize(936, 573));
  // At least 850 x 350, more when the contents need it.
  EXPECT_EQ(window().minimumSize(),
            window().layout()->totalMinimumSize().expandedTo(QSize(850, 350)));
  EXPECT_EQ(widget<QLabel>("lbl_dottore")->text(),
            "Vaccinazioni eseguite da Rossi Mario cf: RSSMRA60A01G482X");
  EXPECT_EQ(widget<QLabel>("lbl_campagna")->text(), "Campagna vaccinale 2015");
  EXPECT_EQ(widget<QDateEdit>("edt_Dal")->date(), QDate(2015, 8, 31));
  EXPECT_EQ(widget<QDateEdit>("edt_Al")->date(), QDate(2015, 10, 20));
  EXPECT_EQ(widget<QGroupBox>("RadioGroupTipo")->title(), "Tipo");
  EXPECT_EQ(widget<QGroupBox>("gb_coorti")->title(), "Coorti");
  // Influenza is the kind selected at start-up, and it has no cohorts.
  EXPECT_FALSE(shown(widget<QGroupBox>("gb_coorti")));
  EXPECT_TRUE(widget<QRadioButton>("chk_influenza")->isChecked());
  EXPECT_EQ(widget<QRadioButton>("chk_influenza_vit_D")->text(), "Influenzale e Vit. D");
  EXPECT_TRUE(widget<QRadioButton>("rbEsecutore")->isChecked());
  EXPECT_FALSE(shown(widget<QCheckBox>("cbx_newmode")));
  expect_buttons_follow_the_state();
  // Checks the literal caption as well, since the loop above only proves the widget matches the
  // state.
  EXPECT_EQ(widget<QPushButton>("btn_save_csv")->text(), "Salva [CSV]...");

  // The buttons keep to the top right corner, the grids fill the lower part.
  auto* esci_button = widget<QPushButton>("btn_Esci");
  // Maps Esci's top-right corner into window coordinates. It is a lambda so that it can be
  // measured again after the resize.
  auto corner = [&] { return esci_button->mapTo(&window(), esci_button->rect().topRight()); };
  QPoint esci = corner();
  auto* vaccini = widget<QTableView>("GridVaccini");
  auto* pazienti = widget<QTableView>("GridPazienti");
  window().resize(1200, 700);
  // Lets the layout apply the resize before anything is measured.
  QCoreApplication::processEvents();
  // Widening by 1200 - 936 = 264 moves the corner right by exactly 264 and not at all vertically,
  // so the buttons are anchored to the top right.
  EXPECT_EQ(corner() - esci, QPoint(1200 - 936, 0));
  // Same geometry means the two grids are stacked in one place, not laid side by side.
  EXPECT_EQ(vaccini->geometry(), pazienti->geometry());
  EXPECT_GT(pazienti->width(), 1100);
  EXPECT_GT(pazienti->height(), 350);

  // Until the first run both grids are there and the eligible one lies in front.
  EXPECT_TRUE(shown(vaccini));
  EXPECT_TRUE(shown(pazienti));
  // childAt returns the topmost widget at the centre point. Finding pazienti or one of its
  // children, such as its viewport, shows it lies above vaccini.
  QWidget* front = window().childAt(pazienti->mapTo(&window(), pazienti->rect().center()));
  EXPECT_TRUE(front == pazienti || pazienti->isAncestorOf(front));
}

TEST_F(MainWindowUi, EsciClosesTheWindowAndEndsTheServer) {
  ASSERT_TRUE(start());
  // The pid is taken before the exit, while the session still exists.
  pid_t server = form().FSession->pid_server();
  ASSERT_GT(server, 0);
  QTest::mouseClick(widget<QPushButton>("btn_Esci"), Qt::LeftButton);
  EXPECT_FALSE(window().isVisible());
  // Reaped means the program waited for the server, not merely asked it to stop.
  EXPECT_TRUE(server_reaped(server));
}

TEST_F(MainWindowUi, CloseButtonEndsTheServer) {
  ASSERT_TRUE(start());
  pid_t server = form().FSession->pid_server();
  ASSERT_GT(server, 0);
  // true means the close event was accepted rather than ignored.
  EXPECT_TRUE(window().close());
  EXPECT_TRUE(server_reaped(server));
}

// --- the widgets follow the state ------------------------------------------------

struct KindCase {
  const char* radio;
  TTipoVaccino kind;
  // Whether btn_vaccinabili, btn_StampaVaccinabili and gb_coorti should be shown for this kind;
  // cohorts also means edt_coorte1 is enabled.
  bool vaccinabili, stampa, cohorts;  // shown
};

class KindSwitchUi : public MainWindowUi, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KindSwitchUi, ShowsAndHidesTheButtonsOfTheTable) {
  const KindCase& c = GetParam();
  ASSERT_TRUE(start());
  // From zoster (or COVID), so that every kind is a change.
  const char* before = c.kind == tvZoster ? "chk_covid" : "chk_zoster";
  QTest::mouseClick(widget<QRadioButton>(before), Qt::LeftButton);
  QTest::mouseClick(widget<QRadioButton>(c.radio), Qt::LeftButton);
  EXPECT_EQ(form().FTipoVaccino, c.kind);
  // Only the kind radios start with "chk_", so the executor pair is left out; among the kind
  // radios exactly the clicked one must be checked.
  for (QRadioButton* radio : window().findChildren<QRadioButton*>()) {
    if (radio->objectName().startsWith("chk_")) {
      EXPECT_EQ(radio->isChecked(), radio->objectName() == c.radio)
          << radio->objectName().toStdString();
    }
  }
  EXPECT_EQ(shown(widget<QPushButton>("btn_vaccinabili")), c.vaccinabili);
  EXPECT_EQ(shown(widget<QPushButton>("btn_StampaVaccinabili")), c.stampa);
  EXPECT_EQ(shown(widget<QGroupBox>("gb_coorti")), c.cohorts);
  EXPECT_EQ(widget<QLineEdit>("edt_coorte1")->isEnabled(), c.cohorts);
  expect_buttons_follow_the_state();
}

// Test names come from the radio's object name. The two influenza rows share tvInfluenza but
// differ in stampa: with Vit. D the print button is hidden.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindSwitchUi,
    ::testing::Values(KindCase{"chk_influenza", tvInfluenza, true, true, false},
                      KindCase{"chk_influenza_vit_D", tvInfluenza, true, false, false},
                      KindCase{"chk_pneumococco", tvPneumococco, true, true, true},
                      KindCase{"chk_meningococco", tvMeningococco, false, false, false},
                      KindCase{"chk_zoster", tvZoster, false, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.radio); });

TEST_F(MainWindowUi, ExecutorChoiceChangesTheDoctorLabel) {
  ASSERT_TRUE(start());
  QTest::mouseClick(widget<QRadioButton>("rbTitolare"), Qt::LeftButton);
  // The click reaches the state's radio as well as the widget, and the label switches from the
  // executor's wording to the holder's.
  EXPECT_TRUE(form().rbTitolare.Checked);
  EXPECT_FALSE(widget<QRadioButton>("rbEsecutore")->isChecked());
  EXPECT_EQ(widget<QLabel>("lbl_dottore")->text(),
            "Vaccinazioni dei pazienti di Rossi Mario cf: RSSMRA60A01G482X");
}

TEST_F(MainWindowUi, TypedTextsAndChoicesReachTheState) {
  ASSERT_TRUE(start());
  QTest::mouseClick(widget<QRadioButton>("chk_pneumococco"), Qt::LeftButton);
  auto* coorte = widget<QLineEdit>("edt_coorte1");
  // "19x5" is not valid, so the state gets a non-empty Invalid message, and the field's tooltip
  // shows that same text.
  QTest::keyClicks(coorte, "19x5");
  EXPECT_EQ(form().edt_coorte1.Text, "19x5");
  EXPECT_FALSE(form().edt_coorte1.Invalid.empty());
  EXPECT_EQ(coorte->toolTip().toStdString(), form().edt_coorte1.Invalid);
  // Two backspaces remove "x5" and leave "19"; typing "45" gives "1945", which is valid, so the
  // tooltip empties.
  QTest::keyClick(coorte, Qt::Key_Backspace);
  QTest::keyClick(coorte, Qt::Key_Backspace);
  QTest::keyClicks(coorte, "45");
  EXPECT_EQ(form().edt_coorte1.Text, "1945");
  EXPECT_TRUE(coorte->toolTip().isEmpty());

  auto* solo_asl = widget<QCheckBox>("chk_solo_asl");
  // Clicked near the left edge, where the box is drawn, at half the widget's height.
  QTest::mouseClick(solo_asl, Qt::LeftButton, Qt::NoModifier, QPoint(8, solo_asl->height() / 2));
  EXPECT_TRUE(form().chk_solo_asl.Checked);

  // A new day keeps the time of day of "now".
  platform::TDateTime al = form().edt_Al.Date;
  widget<QDateEdit>("edt_Al")->setDate(QDate(2015, 11, 2));
  // TDateTime differences count days. From 20 Oct to 2 Nov is 11 + 2 = 13, and since the time of
  // day is kept the difference is exactly 13.0.
  EXPECT_DOUBLE_EQ(form().edt_Al.Date - al, 13.0);
}

TEST_F(MainWindowUi, GridShowsTheRowsAndTheBoldSortTitle) {
  ASSERT_TRUE(start());
  form().SelectView(true);
  form().PresentVaccinationColumns();
  // Added out of alphabetical order, so the sort below visibly moves Abate to the top.
  add_vaccination("Verdi", "A01");
  add_vaccination("Abate", "B02");
  auto* grid = widget<QTableView>("GridVaccini");
  EXPECT_FALSE(shown(widget<QTableView>("GridPazienti")));
  QAbstractItemModel* model = grid->model();
  // The table's field index is also the model column, which is why it can be used on both.
  int cognome = form().ClientDSVaccini.FieldIndex("Cognome");
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->data(model->index(0, cognome)).toString(), "Verdi");
  // The idrow column stays in the model but is hidden from view.
  EXPECT_TRUE(grid->isColumnHidden(form().ClientDSVaccini.FieldIndex("idrow")));
  EXPECT_FALSE(grid->isColumnHidden(cognome));

  click_title(grid, cognome);
  EXPECT_EQ(form().FColonnaOrdinata, cognome);
  EXPECT_EQ(model->data(model->index(0, cognome)).toString(), "Abate");
  // A bold header font marks the column the table is currently sorted by.
  EXPECT_TRUE(model->headerData(cognome, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

  // A row added later (as during a run) is announced and shown in its place.
  add_vaccination("Conti", "A01");
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->data(model->index(1, cognome)).toString(), "Conti");

  int categoria = form().ClientDSVaccini.FieldIndex("Categoria");
  click_title(grid, categoria);
  // Only one title is bold at a time: sorting by Categoria clears the bold on Cognome.
  EXPECT_FALSE(model->headerData(cognome, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(model->headerData(categoria, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

TEST_F(MainWindowUi, AnEditInTheGridReachesTheTable) {
  ASSERT_TRUE(start());
  form().SelectView(true);
  add_vaccination("Verdi", "A01");
  // Ending the run and refreshing is what switches the grid to its after-run editing rules.
  form().VaccinationRunEnded(true);
  window().Refresh();
  auto* grid = widget<QTableView>("GridVaccini");
  QAbstractItemModel* model = grid->model();
  int categoria = form().ClientDSVaccini.FieldIndex("Categoria");
  int cognome = form().ClientDSVaccini.FieldIndex("Cognome");

  // edit() opens the delegate's editor directly, without any key; the editor is a QLineEdit in the
  // viewport.
  grid->edit(model->index(0, categoria));
  auto* editor = grid->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("B02");
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits after the key
  EXPECT_EQ(form().ClientDSVaccini.Text(0, "Categoria"), "B02");

  // The patient's surname is read-only after a run.
  EXPECT_FALSE(model->flags(model->index(0, cognome)) & Qt::ItemIsEditable);
  // A direct setData is refused too, not just the editor, and the table keeps Verdi.
  EXPECT_FALSE(model->setData(model->index(0, cognome), "Rossi"));
  EXPECT_EQ(form().ClientDSVaccini.Text(0, "Cognome"), "Verdi");
}

// A grid after a run with two vaccinations, the cell of a field current.
class GridUi : public MainWindowUi {
 protected:
  // Two rows and an ended run, then focus on the grid so that key clicks sent to it are handled as
  // the user's.
  void SetUp() override {
    ASSERT_TRUE(start());
    form().SelectView(true);
    add_vaccination("Verdi", "A01");
    add_vaccination("Abate", "B02");
    form().VaccinationRunEnded(true);
    window().Refresh();
    grid_ = widget<QTableView>("GridVaccini");
    grid_->setFocus();
  }

  int field(const char* name) { return form().ClientDSVaccini.FieldIndex(name); }
  QModelIndex cell(int row, const char* name) { return grid_->model()->index(row, field(name)); }
  int row_of(const char* cognome) {
    // Searches the table's current order, since sorting moves rows; gives -1 when no row has that
    // surname.
    for (int i = 0; i < form().ClientDSVaccini.RecordCount(); ++i) {
      if (form().ClientDSVaccini.Text(i, "Cognome") == cognome)
        return i;
    }
    return -1;
  }
  // Both an italic font and some background must be present for a cell to count as edited.
  bool marked(int row, const char* name) {
    QModelIndex index = cell(row, name);
    return index.data(Qt::FontRole).value<QFont>().italic() &&
           index.data(Qt::BackgroundRole).isValid();
  }
  // Edits a cell as a user does: F2, a new text, Enter.
  void type_into(int row, const char* name, const QString& text) {
    grid_->setCurrentIndex(cell(row, name));
    QTest::keyClick(grid_, Qt::Key_F2);
    QLineEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the typed text replace the old value instead of being inserted
    // into it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits after the key
  }
  void undo() { QTest::keyClick(grid_, Qt::Key_Z, Qt::ControlModifier); }
  QLineEdit* editor() {
    // Only a visible line edit counts, so a hidden one left in the viewport is not taken for an
    // open editor.
    for (auto* edit : grid_->viewport()->findChildren<QLineEdit*>()) {
      if (edit->isVisible())
        return edit;
    }
    return nullptr;
  }

  QTableView* grid_ = nullptr;
};

struct EditKey {
  Qt::Key key;
  // Used only as the failure label; the two non-character keys have an empty label.
  const char* text;  // what a typed character would insert
  bool edits;
};

TEST_F(GridUi, OnlyF2EnterAndADoubleClickStartAnEdit) {
  // Typing a letter, a digit or a space must not open an editor, while F2, Return and keypad Enter
  // must. After every key the value stays A01, because Escape cancels any open editor.
  for (const EditKey& k : {EditKey{Qt::Key_B, "B", false}, EditKey{Qt::Key_1, "1", false},
                           EditKey{Qt::Key_Space, " ", false}, EditKey{Qt::Key_F2, "", true},
                           EditKey{Qt::Key_Return, "", true}, EditKey{Qt::Key_Enter, "", true}}) {
    grid_->setCurrentIndex(cell(0, "Categoria"));
    QTest::keyClick(grid_, k.key, Qt::NoModifier);
    EXPECT_EQ(editor() != nullptr, k.edits) << k.text;
    if (editor() != nullptr)
      QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(form().ClientDSVaccini.Text(0, "Categoria"), "A01") << k.text;
  }
  grid_->scrollTo(cell(0, "Categoria"));
  QPoint centre = grid_->visualRect(cell(0, "Categoria")).center();
  QTest::mouseClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  // The single click makes the cell current first; the double click at the same point then opens
  // the editor.
  QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_NE(editor(), nullptr);
}

TEST_F(GridUi, AnEditIsMarkedAndCtrlZPutsBackTheValueBeforeIt) {
  // Two edits on the same row make a two-step undo history, Categoria first and Nota last.
  type_into(row_of("Verdi"), "Categoria", "Z99");
  type_into(row_of("Verdi"), "Nota", "vit D");
  EXPECT_EQ(form().ClientDSVaccini.Text(row_of("Verdi"), "Categoria"), "Z99");
  EXPECT_TRUE(marked(row_of("Verdi"), "Categoria"));
  EXPECT_TRUE(marked(row_of("Verdi"), "Nota"));
  EXPECT_FALSE(marked(row_of("Abate"), "Categoria"));
  EXPECT_FALSE(marked(row_of("Verdi"), "Farmaco"));

  // Re-sorted by a title click, the edited row moves; the undo follows it.
  click_title(grid_, field("Categoria"));
  // Sorted by Categoria, Abate's B02 comes before Verdi's Z99, so Verdi moves from row 0 to row 1.
  EXPECT_EQ(row_of("Verdi"), 1);
  // Each undo reverts the latest edit still held: first Nota, then Categoria, even though the row
  // has moved.
  undo();
  EXPECT_EQ(form().ClientDSVaccini.Text(row_of("Verdi"), "Nota"), "");
  EXPECT_FALSE(marked(row_of("Verdi"), "Nota"));
  EXPECT_TRUE(marked(row_of("Verdi"), "Categoria"));
  undo();
  EXPECT_EQ(form().ClientDSVaccini.Text(row_of("Verdi"), "Categoria"), "A01");
  EXPECT_FALSE(marked(row_of("Verdi"), "Categoria"));
  // With the history empty, a further Ctrl+Z leaves every value as it is.
  undo();  // nothing left to undo
  EXPECT_EQ(form().ClientDSVaccini.Text(row_of("Verdi"), "Categoria"), "A01");
  EXPECT_EQ(form().ClientDSVaccini.Text(row_of("Abate"), "Categoria"), "B02");
}

TEST_F(GridUi, EditsOfAnEarlierFillingAreNeitherMarkedNorUndone) {
  type_into(row_of("Verdi"), "Categoria", "Z99");
  // A change of kind empties the table; the next run fills it again.
  QTest::mouseClick(widget<QRadioButton>("chk_zoster"), Qt::LeftButton, Qt::NoModifier,
                    QPoint(4, 4));
  form().SelectView(true);
  add_vaccination("Verdi", "C03");
  form().VaccinationRunEnded(true);
  window().Refresh();
  // The new filling's only row, Verdi with C03, carries no mark from the edit made before the kind
  // change.
  EXPECT_FALSE(marked(0, "Categoria"));
  grid_->setFocus();
  undo();
  // The old Z99 edit is not replayed onto the new row, so the undo leaves C03.
  EXPECT_EQ(form().ClientDSVaccini.Text(0, "Categoria"), "C03");
}

TEST_F(GridUi, ATitleClickSortsWithoutSelectingTheColumn) {
  click_title(grid_, field("Cognome"));
  EXPECT_EQ(form().ClientDSVaccini.Text(0, "Cognome"), "Abate");
  // The click sorts, but the selection stays empty, so no column is selected.
  EXPECT_TRUE(grid_->selectionModel()->selectedIndexes().isEmpty());
}

TEST_F(GridUi, TheBoldTitleGoesWhenAReportOrdersTheTableOtherwise) {
  click_title(grid_, field("Cognome"));
  QAbstractItemModel* model = grid_->model();
  auto bold = [&] {
    return model->headerData(field("Cognome"), Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
  };
  EXPECT_TRUE(bold());
  // As the summary and the workbooks do, to walk the rows by group.
  form().ClientDSVaccini.SetIndexName("ClientDSVacciniIndex2");
  window().Refresh();
  EXPECT_FALSE(bold());
}

TEST_F(GridUi, ACutTextShowsInFullAsItsTooltipAndPhoneNumbersFit) {
  TDataSet& table = form().ClientDSVaccini;
  std::string note = "Vaccino somministrato in ambulatorio, paziente informato";
  table.SetText(0, "Nota", note);
  table.SetText(0, "Telefono", "+39 0861 245 7780");
  table.SetText(0, "Cellulare", "+39 347 123 4567");
  window().Refresh();
  // GridVaccini is created as a ui::GridView, which is what makes IsCut available here.
  auto* view = static_cast<ui::GridView*>(grid_);
  EXPECT_FALSE(view->IsCut(cell(0, "Telefono")));
  EXPECT_FALSE(view->IsCut(cell(0, "Cellulare")));
  // The long note does not fit its column, while both phone numbers do.
  ASSERT_TRUE(view->IsCut(cell(0, "Nota")));

  // A text that fits has none (before any tooltip was shown: Qt hides one late).
  for (auto [name, tip] :
       {std::pair{"Cognome", QString()}, std::pair{"Nota", QString::fromStdString(note)}}) {
    grid_->scrollTo(cell(0, name));
    QPoint at = grid_->visualRect(cell(0, name)).center();
    // Sends the help event Qt would send on hover, at the cell's centre, with the matching global
    // position.
    QHelpEvent help(QEvent::ToolTip, at, grid_->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid_->viewport(), &help);
    // No tooltip showing counts as an empty text, which is what a cell that fits must give.
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), tip) << name;
  }
  // Hidden here so the tooltip does not stay up into later tests.
  QToolTip::hideText();
}

// --- a still window during a command --------------------------------------------

TEST_F(MainWindowUi, StillWhileACommandRuns) {
  ASSERT_TRUE(start());
  add_vaccination("Verdi", "A01");
  auto* carica = widget<QPushButton>("btn_Carica");
  auto* pneumococco = widget<QRadioButton>("chk_pneumococco");
  std::vector<std::string> painted;
  bool locked_during_run = false;
  // Handle runs the body as a command, and form().Run does the command's work; the lambda runs
  // three steps.
  window().Handle([&] {
    form().Run([&] {
      // Read from inside the command, while it is running.
      locked_during_run = form().InputLocked;
      for (int i = 1; i <= 3; ++i) {
        form().btn_Carica.Caption = std::to_string(i) + " di 3";
        // During step 2 a click, a space key and a close request are all aimed at the window.
        if (i == 2) {
          QTest::mouseClick(pneumococco, Qt::LeftButton);
          QTest::keyClick(pneumococco, Qt::Key_Space);
          window().close();
        }
        // A row as slow as the interval between two redraws: each is painted.
        std::this_thread::sleep_for(ui::QtDesktop::kRedrawInterval);
        // Lets the window redraw between steps; painted records what the button actually showed
        // each time.
        platform::desktop().process_events();
        painted.push_back(carica->text().toStdString());
      }
      return TCommandResult{};
    });
  });
  EXPECT_TRUE(locked_during_run);
  EXPECT_EQ(painted, (std::vector<std::string>{"1 di 3", "2 di 3", "3 di 3"}));
  // Neither the click nor the close request did anything.
  EXPECT_EQ(form().FTipoVaccino, tvInfluenza);
  EXPECT_FALSE(pneumococco->isChecked());
  // Still one row: a kind change would have emptied the table, as the clicks after the command
  // show.
  EXPECT_EQ(form().ClientDSVaccini.TotalRowCount(), 1);
  EXPECT_TRUE(window().isVisible());
  // The session survives, so the close request neither ended the program nor stopped the server.
  EXPECT_NE(form().FSession, nullptr);

  // Once the command has ended, the window takes clicks again.
  QTest::mouseClick(pneumococco, Qt::LeftButton);
  EXPECT_EQ(form().FTipoVaccino, tvPneumococco);
  // Changing to pneumococco after the command empties the table, which is the effect the locked
  // click above did not have.
  EXPECT_EQ(form().ClientDSVaccini.TotalRowCount(), 0);
}

TEST_F(MainWindowUi, AnErrorOfAHandlerIsShownAndTheProgramGoesOn) {
  ASSERT_TRUE(start());
  std::string shown_text, caption;
  OnModal<QMessageBox>([&](QMessageBox* box) {
    shown_text = box->text().toStdString();
    caption = box->windowTitle().toStdString();
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->button(QMessageBox::Ok)->click();
  });
  // Handle catches the exception and shows its message in a critical box titled with the window's
  // caption, and the window stays open.
  window().Handle([] { throw std::runtime_error("Can not write cells when file is closed"); });
  EXPECT_EQ(shown_text, "Can not write cells when file is closed");
  EXPECT_EQ(caption, "Vaccinazioni");
  EXPECT_TRUE(window().isVisible());
}

}  // namespace
