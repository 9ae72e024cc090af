// A camera wait on the UI thread, a sleep or a transfer's step, keeps the window painting and the
// timers ticking while what the user does is dropped; afterwards input works again.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

#include "fmx/Fmx.h"
#include "fmx/PaintingSleep.h"
#include "win32/Win32.h"

namespace {

using namespace std::chrono_literals;

struct CameraWait {
  const char* name;
  std::function<void()> wait;
};

void PrintTo(const CameraWait& row, std::ostream* out) { *out << row.name; }

// Counts the paints of a widget.
class PaintCount final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class PaintingWait : public ::testing::TestWithParam<CameraWait> {
 protected:
  void SetUp() override {
    button->Parent = &form;
    button->SetBounds(10, 10, 80, 22);
    button->OnClick = [this](TObject*) { ++clicks; };
    form.Show();
    QTest::qWait(1);  // the first paint of the new window
    button->widget()->installEventFilter(&painted);
  }

  TForm form{nullptr};
  TButton* button = new TButton(&form);
  int clicks = 0;
  PaintCount painted;
};

TEST_P(PaintingWait, PaintsAndTicksButDropsTheUsersInput) {
  int ticks = 0;
  QTimer timer;
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    // The user clicks and types while the wait runs.
    if (++ticks == 1) {
      QTest::mouseClick(button->widget(), Qt::LeftButton);
      QTest::keyClick(button->widget(), Qt::Key_Space);
    }
  });
  timer.start();
  button->widget()->update();
  GetParam().wait();
  timer.stop();

  EXPECT_GE(ticks, 1);
  EXPECT_GE(painted.paints, 1);
  EXPECT_EQ(clicks, 0) << "a click during the wait started its handler";

  QTest::mouseClick(button->widget(), Qt::LeftButton);
  EXPECT_EQ(clicks, 1) << "input after the wait";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PaintingWait,
    ::testing::Values(CameraWait{"Sleep", [] { Sleep(30); }},
                      // A step of a transfer that held the thread until the timer was due.
                      CameraWait{"TransferStep",
                                 [] {
                                   std::this_thread::sleep_for(20ms);
                                   fmx::paintDueWork();
                                 }}),
    [](const ::testing::TestParamInfo<CameraWait>& info) { return std::string(info.param.name); });

}  // namespace
