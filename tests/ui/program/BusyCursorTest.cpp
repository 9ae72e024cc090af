// While a capture, the movie-file wait or a Nikon transfer runs, the pointer over both windows is
// the wait cursor, which tells the user why their clicks on the capture buttons do nothing, and
// the brand buttons are greyed; all is as before once the wait is over.
#include <QTimer>

#include "ui/program/ProgramFixture.h"

namespace {

enum class Brand { canon, nikon };
// A picture taken into the window, or a recording stopped (its movie waited for).
enum class Action { capture, movieStop };

struct Wait {
  const char* name;
  Brand brand;
  Action action;
  // The files the current directory holds afterwards (the Nikon module's own among them).
  std::vector<std::string> files;
};

// Failures name the row, not its bytes.
void PrintTo(const Wait& row, std::ostream* out) { *out << row.name; }

class BusyCursor : public ProgramTest, public ::testing::WithParamInterface<Wait> {
 protected:
  // The pointers over a button of the main window and over the live view picture.
  static std::vector<Qt::CursorShape> pointers() {
    return {Form1->ToBox->widget()->cursor().shape(), Form2->Image1->widget()->cursor().shape()};
  }
  // Whether the user can click Canon and Nikon.
  static std::vector<bool> usableBrands() {
    return {Form1->Canon->widget()->isEnabled(), Form1->Nikon->widget()->isEnabled()};
  }
};

TEST_P(BusyCursor, ShowsTheWaitCursorOverBothWindowsDuringTheWait) {
  const Wait& wait = GetParam();
  attach(wait.brand == Brand::canon ? 1 : 0, wait.brand == Brand::nikon);
  // The window reads the battery level before its wait begins; Nikon commands that stay pending
  // for a few polls would let the sampler run (in their sleeps) before the wait.
  if (wait.brand == Brand::nikon) nikon.SetPendingPolls(0);
  useRealWaits();
  start();
  // As at start-up: a recording greys the brand buttons too, until it has been stopped.
  const std::vector<bool> brandsUsable = usableBrands();
  if (wait.action == Action::movieStop) click(Form1->Movie);
  const std::vector<Qt::CursorShape> arrows{Qt::ArrowCursor, Qt::ArrowCursor};
  ASSERT_EQ(pointers(), arrows);

  // Samples the pointers whenever the wait lets the window run, and tries a capture click there.
  std::vector<std::vector<Qt::CursorShape>> seen;
  QTimer sampler;
  sampler.setInterval(5);
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    seen.push_back(pointers());
    EXPECT_EQ(usableBrands(), (std::vector<bool>{false, false})) << "the brand buttons are greyed";
    if (seen.size() == 1) click(Form1->ToFile);
  });
  sampler.start();
  click(wait.action == Action::capture ? static_cast<TControl*>(Form1->ToBox) : Form1->Movie);
  sampler.stop();

  ASSERT_FALSE(seen.empty()) << "the wait never let the window run";
  const std::vector<Qt::CursorShape> waiting{Qt::WaitCursor, Qt::WaitCursor};
  EXPECT_THAT(seen, ::testing::Each(waiting));
  EXPECT_EQ(pointers(), arrows) << "the wait is over";
  EXPECT_EQ(usableBrands(), brandsUsable) << "the other camera's button stays disabled";
  EXPECT_EQ(testsupport::filesIn(), wait.files) << "the capture click during the wait stayed ignored";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, BusyCursor,
    ::testing::Values(Wait{"CanonCapture", Brand::canon, Action::capture, {}},
                      Wait{"CanonMovieFile", Brand::canon, Action::movieStop, {"MVI_0001.MOV"}},
                      Wait{"NikonMovieTransfer", Brand::nikon, Action::movieStop,
                           {"MovieData001.mov", "Type0021.md3"}}),
    [](const ::testing::TestParamInfo<Wait>& info) { return std::string(info.param.name); });

}  // namespace
