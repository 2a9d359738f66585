// The practice dialog and the Qt desktop's boxes and file dialog on screen.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "main/frmAmbulatorio.h"
#include "platform/desktop.h"
#include "ui/ambulatorio_dialog.h"
#include "ui/ui_fixture.h"

namespace {

using ui_test::OnModal;
using ui_test::UiTest;

// --- the practice dialog -----------------------------------------------------------

class AmbulatorioUi : public UiTest {
 protected:
  // Four municipalities go into comu_diz, Torino under region "010" and the rest under "130", the
  // form's region; the session is logged in and handed to the form so that stored() and
  // set_opzione reach the same options.
  AmbulatorioUi() {
    for (auto [code, region, name] :
         {std::tuple{"066098", "130", "Sulmona"}, std::tuple{"068028", "130", "Pescara"},
          std::tuple{"066069", "130", "Pescasseroli"}, std::tuple{"001272", "010", "Torino"}}) {
      db_.insert("comu_diz",
                 {{"tipo", "10"}, {"code1", code}, {"code4", region}, {"dbvdescr", name}});
    }
    session_->init("Duziviz", "");
    session_->connetti("rossi", ui_test::kPassword);
    form_.Session = session_.get();
    form_.CodiceRegione = "130";
  }

  // Reads the municipality code the dialog stores among the "macchina" options on OK; "" before
  // anything is stored.
  std::string stored() { return session_->get_opzione("macchina", "codice_comune_ambulatorio"); }

  QLineEdit* edit(const char* name) { return dialog_->findChild<QLineEdit*>(name); }

  // form_ is declared before dialog_ because the dialog is built on it, and dialog_ is destroyed
  // first; the dialog exists before the constructor attaches the session.
  std::unique_ptr<Tzd_wrap_zorvapat> session_ = std::make_unique<Tzd_wrap_zorvapat>();
  TfrmDatiAmbulatorio form_;
  std::unique_ptr<ui::AmbulatorioDialog> dialog_ = std::make_unique<ui::AmbulatorioDialog>(form_);
};

TEST_F(AmbulatorioUi, TypingSearchesAtEachKey) {
  dialog_->show();
  EXPECT_EQ(dialog_->windowTitle(), "Dati Ambulatorio");
  EXPECT_EQ(dialog_->focusWidget(), edit("edt_rampa"));
  EXPECT_TRUE(edit("edt_Comune")->isReadOnly());
  EXPECT_FALSE(edit("edt_comune_istat")->isEnabled());
  EXPECT_FALSE(edit("edt_eco")->isEnabled());
  EXPECT_TRUE(dialog_->findChild<QPushButton*>("Button1")->isDefault());

  // "Pesc" matches Pescara and Pescasseroli of region "130", so the echo counts 2 and no
  // municipality is chosen; "ara" leaves only Pescara, which fills the name and its code and
  // clears the echo.
  QTest::keyClicks(edit("edt_rampa"), "Pesc");
  EXPECT_EQ(edit("edt_eco")->text(), "Trovati 2 comuni!");
  EXPECT_EQ(edit("edt_Comune")->text(), "");
  QTest::keyClicks(edit("edt_rampa"), "ara");
  EXPECT_EQ(edit("edt_Comune")->text(), "Pescara");
  EXPECT_EQ(edit("edt_comune_istat")->text(), "068028");
  EXPECT_EQ(edit("edt_eco")->text(), "");

  QTest::mouseClick(dialog_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  EXPECT_EQ(form_.CodiceIstatComune, "068028");
  EXPECT_EQ(stored(), "068028");
}

TEST_F(AmbulatorioUi, OKWithoutAMunicipalityShowsTheErrorAndStaysOpen) {
  dialog_->show();
  // "Tor" matches only Torino, whose region differs from the form's, so no municipality is chosen
  // and OK must refuse.
  QTest::keyClicks(edit("edt_rampa"), "Tor");  // another region's
  std::string text, caption;
  // The handler is set before the click that opens the modal box, reads its text and caption, and
  // presses Ok so the click returns.
  OnModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text().toStdString();
    caption = box->windowTitle().toStdString();
    box->button(QMessageBox::Ok)->click();
  });
  QTest::mouseClick(dialog_->findChild<QPushButton*>("Button1"), Qt::LeftButton);
  EXPECT_EQ(text, "Deve essere valorizzato il comune dell'ambulatorio!");
  EXPECT_EQ(caption, "ERRORE");
  EXPECT_TRUE(dialog_->isVisible());
  EXPECT_EQ(dialog_->focusWidget(), edit("edt_rampa"));
}

TEST_F(AmbulatorioUi, OpensFilledFromTheStoredCodeAndEscapeStoresNothing) {
  // Stored before show, so the fields are filled from the stored code when the dialog is shown.
  session_->set_opzione("macchina", "codice_comune_ambulatorio", "066098");
  dialog_->show();
  EXPECT_EQ(edit("edt_Comune")->text(), "Sulmona");
  EXPECT_EQ(edit("edt_comune_istat")->text(), "066098");
  // Typing selects Pescara, but Escape rejects the dialog, so the stored code stays "066098".
  QTest::keyClicks(edit("edt_rampa"), "Pescara");
  QTest::keyClick(dialog_.get(), Qt::Key_Escape);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  EXPECT_EQ(form_.ModalResult(), TModalResult::Cancel);
  EXPECT_EQ(stored(), "066098");
}

// --- the Qt desktop ------------------------------------------------------------------

struct BoxCase {
  // Bitwise OR of platform MB_ flags giving the buttons, the icon, the default button and the
  // modality.
  unsigned kind;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton default_button;
  QMessageBox::StandardButton pressed;
  // What message_box returns when the box's `pressed` button is clicked, e.g. IDYES for Yes.
  int answer;
};

class DesktopBox : public UiTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(DesktopBox, ShowsTheCaptionButtonsAndIconOfTheKind) {
  const BoxCase& c = GetParam();
  OnModal<QMessageBox>([&c](QMessageBox* box) {
    EXPECT_EQ(box->windowTitle(), "export vaccinazioni");
    EXPECT_EQ(box->text(), "Salvato in /tmp/è.xls");
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->icon(), c.icon);
    EXPECT_EQ(box->standardButtons(), c.buttons);
    EXPECT_EQ(box->defaultButton(), box->button(c.default_button));
    box->button(c.pressed)->click();
  });
  // Each kind maps to a Qt box: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 gives Yes and No with a
  // question icon and No as default, and clicking Yes returns IDYES.
  EXPECT_EQ(platform::desktop().message_box("Salvato in /tmp/è.xls", "export vaccinazioni", c.kind),
            c.answer);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DesktopBox,
    ::testing::Values(BoxCase{platform::MB_OK | platform::MB_SYSTEMMODAL, QMessageBox::NoIcon,
                              QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, platform::IDOK},
                      BoxCase{
                          platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2,
                          QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No, QMessageBox::Yes, platform::IDYES},
                      BoxCase{platform::MB_OKCANCEL | platform::MB_ICONWARNING,
                              QMessageBox::Warning, QMessageBox::Ok | QMessageBox::Cancel,
                              QMessageBox::Ok, QMessageBox::Cancel, platform::IDCANCEL},
                      BoxCase{platform::MB_OK | platform::MB_ICONERROR, QMessageBox::Critical,
                              QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, platform::IDOK}));

// WaitCursor sets the application's override cursor to the wait shape while it lives and removes
// it when it goes out of scope, leaving no override cursor behind.
TEST_F(UiTest, WaitCursorIsTheApplicationsOverrideCursor) {
  {
    platform::WaitCursor busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
