// The entry's loop: closing the main window ends it, also while a handler waits for messages.
// The loop runs once in a process, so this is one test.
#include <QTimer>

#include "ui/app/WindowFixture.h"
#include "win32/Win32.h"

namespace {

TEST(Entry, ClosingTheMainWindowEndsTheLoopAndEveryWaitingPump) {
  win32::resetMessageQueue();
  bool mainWindowShown = false;
  bool waitEndedByQuit = false;
  // A handler that waits for messages, as a capture does, while the user closes the window.
  QTimer::singleShot(0, [&] {
    mainWindowShown = Form1->Visible;
    QTimer::singleShot(0, [] { Form1->Close(); });
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
    waitEndedByQuit = msg.message == WM_QUIT;
  });
  Application->CreateForm(&Form1);
  Application->CreateForm(&Form2);
  Application->Run();

  EXPECT_TRUE(mainWindowShown);
  EXPECT_TRUE(waitEndedByQuit);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(Form1->Visible.get());
  EXPECT_FALSE(Form2->Visible.get());
  delete Form2;
  delete Form1;
  Form2 = nullptr;
  Form1 = nullptr;
  win32::resetMessageQueue();
}

}  // namespace
