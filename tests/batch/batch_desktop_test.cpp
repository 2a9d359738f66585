// The batch desktop: boxes on one line each, dialogs and questions answered
// from the queues in the order asked (cancel and No when nothing is
// queued), progress only on a terminal, no viewer.
#include "batch/batch_desktop.h"

#include <gtest/gtest.h>

#include <sstream>

namespace batch {
namespace {

class BatchDesktopTest : public ::testing::Test {
 protected:
  std::ostringstream err_;
};

TEST_F(BatchDesktopTest, InstallsItselfForItsLife) {
  // This is the desktop in place before the batch one, and it must be back once the batch desktop
  // is destroyed.
  platform::Desktop* before = &platform::desktop();
  {
    TBatchDesktop desktop(err_, false);
    EXPECT_EQ(&platform::desktop(), &desktop);
  }
  EXPECT_EQ(&platform::desktop(), before);
}

TEST_F(BatchDesktopTest, EveryBoxIsOneLineWithItsCaption) {
  TBatchDesktop desktop(err_, false);
  EXPECT_EQ(desktop.message_box("Salvato in /tmp/a.xls", "export vaccinazioni", platform::MB_OK),
            platform::IDOK);
  // Each \r\n, \n and \r in the text becomes one space, so the trailing \r leaves a space before
  // the line end.
  desktop.message_box("eccezione in SaveExcelFasceVaccinabili-2-\r\n(riga\ntroppo lunga)\r",
                      "SaveExcelFasceVaccinabili", platform::MB_OK | platform::MB_ICONERROR);
  EXPECT_EQ(err_.str(),
            "export vaccinazioni: Salvato in /tmp/a.xls\n"
            "SaveExcelFasceVaccinabili: eccezione in SaveExcelFasceVaccinabili-2- (riga troppo "
            "lunga) \n");
}

TEST_F(BatchDesktopTest, QuestionsTakeTheQueuedAnswersThenNo) {
  TBatchDesktop desktop(err_, false);
  desktop.AnswerQuestion(true);
  desktop.AnswerQuestion(false);
  desktop.AnswerQuestion(true);
  const unsigned yes_no = platform::MB_YESNO | platform::MB_SYSTEMMODAL;
  EXPECT_EQ(desktop.message_box("Salvo anche formato excel?", "export vaccinazioni", yes_no),
            platform::IDYES);
  EXPECT_EQ(desktop.message_box("Di nuovo?", "q", yes_no), platform::IDNO);
  // An OK/Cancel box takes from the same queue as the questions: the third answer, true, gives
  // IDOK and is logged as Sì.
  EXPECT_EQ(desktop.message_box("Continuo?", "q", platform::MB_OKCANCEL), platform::IDOK);
  EXPECT_EQ(desktop.message_box("E ora?", "q", yes_no), platform::IDNO) << "nothing queued";
  // With the queue empty, an OK/Cancel box gives IDCANCEL, and its log line says No just as a
  // yes/no box's does.
  EXPECT_EQ(desktop.message_box("Procedo?", "q", platform::MB_OKCANCEL), platform::IDCANCEL);
  EXPECT_EQ(err_.str(),
            "export vaccinazioni: Salvo anche formato excel? (risposta: Sì)\n"
            "q: Di nuovo? (risposta: No)\n"
            "q: Continuo? (risposta: Sì)\n"
            "q: E ora? (risposta: No)\n"
            "q: Procedo? (risposta: No)\n");
}

TEST_F(BatchDesktopTest, PlainBoxesLeaveTheQuestionsQueued) {
  TBatchDesktop desktop(err_, false);
  desktop.AnswerQuestion(true);
  // An MB_OK box takes no answer, so the queued true is still there for the next question.
  desktop.message_box("Salvato in x", "export vaccinazioni", platform::MB_OK);
  EXPECT_EQ(desktop.message_box("Salvo?", "q", platform::MB_YESNO), platform::IDYES);
}

TEST_F(BatchDesktopTest, FileDialogsTakeThePathsInOrderThenCancel) {
  TBatchDesktop desktop(err_, false);
  desktop.AnswerFileDialog("/out/riepilogo.pdf");
  // A queued nullopt makes the dialog in its turn come back cancelled, without ending the queue.
  desktop.AnswerFileDialog(std::nullopt);
  desktop.AnswerFileDialog("/out/fasce.xls");
  platform::FileDialogRequest request;
  EXPECT_EQ(desktop.file_dialog(request), "/out/riepilogo.pdf");
  EXPECT_EQ(desktop.file_dialog(request), std::nullopt);
  EXPECT_EQ(desktop.file_dialog(request), "/out/fasce.xls");
  EXPECT_EQ(desktop.file_dialog(request), std::nullopt);

  desktop.AnswerFileDialog("/out/left.xls");
  desktop.AnswerQuestion(true);
  // ForgetAnswers empties both queues, so the path and the answer just queued are never handed
  // out.
  desktop.ForgetAnswers();
  EXPECT_EQ(desktop.file_dialog(request), std::nullopt);
  EXPECT_EQ(desktop.message_box("Salvo?", "q", platform::MB_YESNO), platform::IDNO);
}

TEST_F(BatchDesktopTest, OpensNothing) {
  TBatchDesktop desktop(err_, true);
  // Nothing to show in a batch run: no viewer is missed.
  EXPECT_TRUE(desktop.open_document("/out/riepilogo.pdf"));
  desktop.set_wait_cursor(true);
  EXPECT_EQ(err_.str(), "");
}

// Nobody can stop a batch run: each processing of events says go on.
TEST_F(BatchDesktopTest, ProgressOnATerminalOnlyOncePerChange) {
  TBatchDesktop desktop(err_, true);
  std::string caption = "Estrai";
  // Before FollowProgress nothing is followed, so nothing is written and the call says go on.
  EXPECT_FALSE(desktop.process_events());  // no command followed yet
  desktop.FollowProgress(&caption);
  // Each change of the caption is written after a \r so that it overwrites the line; the repeated
  // "1 di 3" is written only once.
  for (const char* step : {"1 di 3", "1 di 3", "2 di 3"}) {
    caption = step;
    EXPECT_FALSE(desktop.process_events());
  }
  // A box on the terminal first ends the open progress line with \n, then prints its own line.
  desktop.message_box("Estrazione", "Vaccinazioni", platform::MB_OK);
  caption = "3 di 3";
  EXPECT_FALSE(desktop.process_events());
  // Stopping the follow ends the progress line with \n; the caption's later change is not written.
  desktop.FollowProgress(nullptr);
  caption = "Estrai";
  EXPECT_FALSE(desktop.process_events());
  EXPECT_EQ(err_.str(), "\r1 di 3\r2 di 3\nVaccinazioni: Estrazione\n\r3 di 3\n");
}

TEST_F(BatchDesktopTest, NoProgressWhenNotATerminal) {
  // When the output is not a terminal, the caption is followed but never written.
  TBatchDesktop desktop(err_, false);
  std::string caption = "1 di 3";
  desktop.FollowProgress(&caption);
  desktop.process_events();
  desktop.FollowProgress(nullptr);
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
}  // namespace batch
