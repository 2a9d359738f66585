// The desktop port: the buttons and default answer of each kind of box,
// the headless desktop that shows nothing, the scripted desktop's records,
// queued answers and the call at which it asks to stop, and a program
// started with the file name as one argument and no shell.
#include "platform/desktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/scripted_desktop.h"

namespace platform {
namespace {

TEST(DesktopTest, ButtonsAndDefaultsOfEachKind) {
  struct Case {
    unsigned kind;
    std::vector<int> buttons;
    int default_answer;
  };
  const Case cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OK | MB_SYSTEMMODAL | MB_ICONERROR, {IDOK}, IDOK},
      {MB_OKCANCEL, {IDOK, IDCANCEL}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_YESNO, {IDYES, IDNO}, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON3, {IDYES, IDNO}, IDYES},  // no third button
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY},
      {MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, IDABORT},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message_box_buttons(c.kind), c.buttons) << c.kind;
    EXPECT_EQ(default_button(c.kind), c.default_answer) << c.kind;
  }
}

TEST(DesktopTest, HeadlessDesktopShowsNothing) {
  ASSERT_EQ(set_desktop(nullptr), nullptr);
  EXPECT_EQ(desktop().message_box("t", "c", MB_OK), 0);
  EXPECT_EQ(desktop().file_dialog(FileDialogRequest{}), std::nullopt);
  EXPECT_FALSE(desktop().open_document("/tmp/x.pdf"));
}

TEST(DesktopTest, ScriptedDesktopRecordsAndAnswersFromItsQueues) {
  {
    ScriptedDesktop scripted;
    EXPECT_EQ(&desktop(), &scripted);
    scripted.answer_box(IDNO);
    scripted.answer_file_dialog("/tmp/out.xls");
    scripted.answer_file_dialog(std::nullopt);

    EXPECT_EQ(desktop().message_box("Salvare?", "export", MB_YESNO), IDNO);
    EXPECT_EQ(desktop().message_box("Fatto", "export", MB_OK), IDOK);  // queue empty: default
    FileDialogRequest request;
    request.title = "Excel";
    EXPECT_EQ(desktop().file_dialog(request), "/tmp/out.xls");
    EXPECT_EQ(desktop().file_dialog(request), std::nullopt);
    EXPECT_EQ(desktop().file_dialog(request), std::nullopt);  // queue empty: cancelled
    EXPECT_TRUE(desktop().open_document("/tmp/a.pdf"));
    desktop().process_events();

    ASSERT_EQ(scripted.boxes().size(), 2u);
    EXPECT_EQ(scripted.boxes()[0].text, "Salvare?");
    EXPECT_EQ(scripted.boxes()[0].caption, "export");
    EXPECT_EQ(scripted.boxes()[0].kind, MB_YESNO);
    EXPECT_EQ(scripted.file_dialogs().size(), 3u);
    EXPECT_EQ(scripted.file_dialogs()[0].title, "Excel");
    EXPECT_EQ(scripted.opened_documents(), std::vector<std::string>{"/tmp/a.pdf"});
    EXPECT_EQ(scripted.process_events_calls(), 1);

    {
      WaitCursor outer;
      EXPECT_TRUE(scripted.wait_cursor());
      { WaitCursor inner; }
      EXPECT_TRUE(scripted.wait_cursor());  // the outer one still holds it
    }
    EXPECT_FALSE(scripted.wait_cursor());
    EXPECT_EQ(scripted.wait_cursor_changes(), 2);
  }
  EXPECT_EQ(desktop().message_box("t", "c", MB_OK), 0);  // headless again
}

TEST(DesktopTest, ScriptedDesktopAsksToStopAtTheCallItWasTold) {
  ScriptedDesktop scripted;
  int hooked = 0;
  scripted.set_on_process_events([&] { ++hooked; });
  EXPECT_FALSE(desktop().process_events());  // never told: no stop
  scripted.stop_at_call(3);
  std::vector<bool> answers;
  for (int call = 1; call <= 5; ++call)
    answers.push_back(desktop().process_events());
  EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, false}));
  // Forgetting the records does not move the call that stops.
  scripted.stop_at_call(2);
  scripted.clear_records();
  EXPECT_FALSE(desktop().process_events());
  EXPECT_TRUE(desktop().process_events());
  // Taken back before it came.
  scripted.stop_at_call(1);
  scripted.stop_at_call(0);
  EXPECT_FALSE(desktop().process_events());
  EXPECT_EQ(hooked, 9);
  EXPECT_FALSE(HeadlessDesktop().process_events());
}

TEST(DesktopTest, StartsAProgramWithTheNameAsOneArgumentAndNoShell) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("desktop-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  // Spaces, a ";" and a "$(...)" would be taken apart by a shell.
  const std::filesystem::path target = directory / "Riepilogo 2024; $(rm -rf x).pdf";
  ASSERT_TRUE(start_detached("touch", {target.string()}));
  for (int i = 0; i < 200 && !std::filesystem::exists(target); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_FALSE(start_detached("/nonexistent/viewer", {target.string()}));
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace platform
