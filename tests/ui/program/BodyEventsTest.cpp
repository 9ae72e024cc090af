// What the Canon camera does on its own (a picture taken with its shutter button) reaches the
// program while its window is idle, with no capture waiting, as the window messages carry it on
// Windows.
#include <QEventLoop>
#include <QTimer>

#include "ui/program/ProgramFixture.h"

namespace {

using BodyEvents = ProgramTest;
using ::testing::HasSubstr;

// Runs the window's own event loop, as it runs when nothing waits, until `done` holds; gives up
// after a generous bound.
bool idleUntil(const std::function<bool()>& done) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done()) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

TEST_F(BodyEvents, APictureTakenWithTheBodysShutterButtonIsHandledWhileTheWindowIsIdle) {
  attach(1, false);
  start();
  click(Form1->ToFile);  // the last capture went to a file: so does the next picture
  ASSERT_EQ(testsupport::filesIn(), std::vector<std::string>{"IMG_0001.JPG"});
  run->clearDebug();

  ASSERT_EQ(EdsSimPressBodyShutter(0), kEdsOk);
  ASSERT_TRUE(idleUntil([] { return testsupport::filesIn().size() == 2; }));
  EXPECT_EQ(testsupport::filesIn(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG"}));
  const std::optional<std::string> onCamera = testsupport::canonCardFile("IMG_0002.JPG");
  ASSERT_TRUE(onCamera.has_value());
  EXPECT_EQ(testsupport::readFile("IMG_0002.JPG"), *onCamera);
  EXPECT_THAT(debugText(), HasSubstr("handle object event : 0208\n"));
  EXPECT_EQ(canonTakePictureCommands(), 1) << "the program commanded only its own shot";
}

}  // namespace
