// The user's preferences through the Qt program, kept in the test's own
// settings file: each kind of file dialog opens where a file of that kind
// was last saved (the first time in the user's Documents folder, never in
// the folder the command proposes, the host installation), and the main
// window comes back with the size and position it was closed with.
#include <QDir>
#include <QFileDialog>
#include <QTest>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "ui/preferences.h"
#include "ui/ui_fixture.h"

namespace {

using ui_test::OnModal;
using ui_test::UiTest;

// A home folder of the test's own, with a Documents folder.
class PreferencesUi : public UiTest {
 protected:
  PreferencesUi() {
    const char* home = std::getenv("HOME");
    if (home != nullptr)
      home_before_ = home;
    setenv("HOME", home_.path().toUtf8().constData(), 1);
    QDir(home_.path()).mkpath("Documents");
    QDir(home_.path()).mkpath("Lavoro/pdf");
    QDir(home_.path()).mkpath("Lavoro/excel");
  }
  ~PreferencesUi() override {
    if (home_before_)
      setenv("HOME", home_before_->c_str(), 1);
    else
      unsetenv("HOME");
  }

  std::string in_home(const char* path) const { return (home_.path() + "/" + path).toStdString(); }

  // Saves through the Qt desktop as a command does, proposing the host
  // installation as its folder: answers the folder the dialog opened in and
  // the name it proposed, and chooses `chosen`.
  struct Seen {
    std::string folder;
    std::string proposed;
  };
  Seen save(const char* filter, const std::string& proposed, const std::string& chosen) {
    Seen seen;
    OnModal<QFileDialog>([&seen, &chosen](QFileDialog* dialog) {
      seen.folder = dialog->directory().absolutePath().toStdString();
      if (!dialog->selectedFiles().isEmpty())
        seen.proposed = dialog->selectedFiles()[0].toStdString();
      dialog->selectFile(QString::fromStdString(chosen));
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own is protected
    });
    platform::FileDialogRequest request;
    request.title = "Salva con nome";
    request.initial_directory = installation_.directory();
    request.file_name = proposed;
    request.filters = {{"Documenti", filter}, {"Tutti", "*.*"}};
    EXPECT_EQ(platform::desktop().file_dialog(request), chosen);
    return seen;
  }

  QTemporaryDir home_;
  std::optional<std::string> home_before_;
};

TEST_F(PreferencesUi, EachKindOfFileOpensWhereOneWasLastSaved) {
  // The first time: Documents, with the proposed name but not its folder.
  Seen first = save("*.pdf", installation_.directory() + "Riepilogo.pdf",
                    in_home("Lavoro/pdf/riepilogo.pdf"));
  EXPECT_EQ(first.folder, in_home("Documents"));
  EXPECT_EQ(first.proposed, in_home("Documents/Riepilogo.pdf"));

  // Another kind has a folder of its own.
  EXPECT_EQ(save("*.xls", "Vaccinazioni_2015.xls", in_home("Lavoro/excel/v.xls")).folder,
            in_home("Documents"));
  EXPECT_EQ(save("*.pdf", "Riepilogo.pdf", in_home("Lavoro/pdf/b.pdf")).folder,
            in_home("Lavoro/pdf"));
  EXPECT_EQ(save("*.xls", "Vaccinazioni_2015.xls", in_home("Lavoro/excel/w.xls")).folder,
            in_home("Lavoro/excel"));

  // Cancelled: nothing chosen, nothing remembered.
  OnModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  platform::FileDialogRequest request;
  request.filters = {{"File excel", "*.xls"}};
  EXPECT_EQ(platform::desktop().file_dialog(request), std::nullopt);
  EXPECT_EQ(ui::Preferences().FolderFor("xls").toStdString(), in_home("Lavoro/excel"));

  // A remembered folder that is gone: Documents again.
  QDir(home_.path()).rmdir("Lavoro/excel");
  EXPECT_EQ(ui::Preferences().FolderFor("xls").toStdString(), in_home("Documents"));
}

TEST_F(PreferencesUi, TheSaveDialogAddsNoExtensionOfItsOwn) {
  OnModal<QFileDialog>([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->windowTitle(), "Salva con nome");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList({"File excel (*.xls)", "Tutti (*.*)"}));
    EXPECT_EQ(dialog->defaultSuffix(), "");
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->selectFile(dialog->directory().absoluteFilePath("riepilogo"));
    static_cast<QDialog*>(dialog)->accept();
  });
  platform::FileDialogRequest request;
  request.title = "Salva con nome";
  request.file_name = "Vaccinazioni_2015.xls";
  request.default_extension = "xls";
  request.filters = {{"File excel", "*.xls"}, {"Tutti", "*.*"}};
  EXPECT_EQ(platform::desktop().file_dialog(request), in_home("Documents/riepilogo"));
}

struct KindCase {
  const char* pattern;
  const char* kind;
};

TEST(FileKind, IsTheExtensionOfTheFirstPattern) {
  for (const KindCase& c :
       {KindCase{"*.pdf", "pdf"}, KindCase{"*.XLS;*.xlsx", "xls"}, KindCase{"*.csv", "csv"},
        KindCase{"*.*", "file"}, KindCase{"", "file"}}) {
    EXPECT_EQ(ui::FileKind(c.pattern).toStdString(), c.kind) << c.pattern;
  }
}

TEST_F(UiTest, TheWindowComesBackWithItsSizeAndPosition) {
  ASSERT_TRUE(start());
  window().setGeometry(120, 90, 1100, 640);
  QCoreApplication::processEvents();
  QRect closed = window().geometry();
  ASSERT_TRUE(window().close());
  window_.reset();

  ASSERT_TRUE(start());
  EXPECT_EQ(window().geometry(), closed);
}

TEST_F(UiTest, TheFirstStartHasTheDesignedSize) {
  ASSERT_TRUE(start());
  EXPECT_EQ(window().size(), QSize(936, 573));
}

}  // namespace
