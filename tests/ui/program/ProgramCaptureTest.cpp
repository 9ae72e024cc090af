// The capture buttons: the picture or the placeholder in Image1, the file names in Label2 and
// Label7, "capture error" when a capture fails.
#include "shared/TransferState.h"
#include "ui/program/ProgramFixture.h"

namespace {

using Capture = ProgramTest;

// Decodes the resource through the same TBitmap loading that the pictures take, so the tests can
// compare it with Image1 pixel by pixel; QImage equality looks at content, not at shared data.
QImage placeholder() {
  TResourceStream stream(HInstance, "PNGIMAGE_1", RT_RCDATA);
  TBitmap bitmap;
  bitmap.LoadFromStream(&stream);
  return bitmap.image();
}

TEST_F(Capture, TakePictureWithAJpegShowsThePictureAndItsSize) {
  attach(1, false);
  start();
  click(Form1->ToBox);

  // An assertion that ends the test, since the lines below decode from this pointer.
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_GT(deliveredSize, 1000);
  EXPECT_EQ(Form1->Label1->Text.get(), "size:" + std::to_string(deliveredSize));
  const QImage picture = decoded(deliveredPicture, deliveredSize);
  EXPECT_EQ(picture.size(), QSize(300, 200));
  EXPECT_EQ(Form1->Image1->Bitmap->image(), picture);
  EXPECT_EQ(Form1->transferprogress->Value.get(), 100);
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 85);
  EXPECT_TRUE(testsupport::filesIn().empty()) << "a picture into the window writes no file";
}

TEST_F(Capture, TakePictureWithARawQualityShowsThePlaceholder) {
  attach(1, false);
  start();
  // The pick matches the whole text exactly, so this must be spelled as the list spells it.
  pick(Form1->CompLevel, "Large CR2 Loseless");
  click(Form1->ToBox);
  EXPECT_EQ(Form1->Label1->Text.get(), "can't display");
  EXPECT_EQ(Form1->Image1->Bitmap->image(), placeholder());
  EXPECT_EQ(Form1->Image1->Bitmap->Width(), 1280);
  EXPECT_EQ(Form1->Image1->Bitmap->Height(), 720);
}

TEST_F(Capture, AFailedCaptureReportsAnErrorAndKeepsThePreviousPicture) {
  attach(1, false);
  start();
  click(Form1->ToBox);
  // Holds the image from the successful first capture; the failing second one is measured against
  // it.
  const QImage previous = Form1->Image1->Bitmap->image();
  ASSERT_FALSE(previous.isNull());

  ASSERT_EQ(EdsSimFailCallFor("EdsSendCommand", kEdsCmdTakePicture, kEdsErrDeviceBusy, 1), 0);
  click(Form1->ToBox);
  EXPECT_EQ(Form1->Label1->Text.get(), "capture error");
  // Equal cache keys mean that the very same image data is still in place. Comparing pixels would
  // also pass if an identical picture had been decoded again.
  EXPECT_EQ(Form1->Image1->Bitmap->image().cacheKey(), previous.cacheKey());
}

TEST_F(Capture, ANikonPictureIsShownToo) {
  attach(0, true);
  start();
  click(Form1->ToBox);
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_EQ(Form1->Label1->Text.get(), "size:" + std::to_string(deliveredSize));
  EXPECT_EQ(Form1->Image1->Bitmap->image(), decoded(deliveredPicture, deliveredSize));
  EXPECT_EQ(Form1->Image1->Bitmap->Width(), 600);
}

TEST_F(Capture, ToFileWithOneFileShowsItsNameInLabel2) {
  attach(1, false);
  start();
  // Planted so that the empty Label7 expected below proves that the click cleared it; a label that
  // was empty all along would prove nothing.
  Form1->Label7->Text = "left over";
  click(Form1->ToFile);
  const std::vector<std::string> files = testsupport::filesIn();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(Form1->Label2->Text.get(), files[0]);
  EXPECT_EQ(Form1->Label7->Text.get(), "");
  EXPECT_EQ(Form1->Label1->Text.get(), "") << "a capture to file leaves Label1 alone";
  const std::optional<std::string> onCard = testsupport::canonCardFile(files[0]);
  ASSERT_TRUE(onCard.has_value());
  // Compares lengths only: the file on disk must be as long as the one on the simulated card.
  EXPECT_EQ(testsupport::readFile(files[0]).size(), onCard->size());
}

// With two files per shot the Canon download fills the second slot first.
TEST_F(Capture, ToFileWithRawPlusJpegOnCanonShowsTheFirstFileInLabel7) {
  attach(1, false);
  start();
  pick(Form1->CompLevel, "Large CR2 Loseless + Large JPEG Fine");
  // The label expectations below hold only for two files per shot, so the test ends here if the
  // pick did not bring that about.
  ASSERT_EQ(imagesPerShot, 2);
  click(Form1->ToFile);
  EXPECT_EQ(testsupport::filesIn(), (std::vector<std::string>{"IMG_0001.CR2", "IMG_0001.JPG"}));
  EXPECT_EQ(Form1->Label7->Text.get(), "IMG_0001.CR2");
  EXPECT_EQ(Form1->Label2->Text.get(), "IMG_0001.JPG");
}

// The reverse of the Canon case: here the raw file, first of the pair, goes to Label2 and the JPEG
// to Label7. The expected directory list has the JPEG first, so only the labels tell the slot
// order.
TEST_F(Capture, ToFileWithRawPlusJpegOnNikonShowsTheFirstFileInLabel2) {
  attach(0, true);
  start();
  pick(Form1->CompLevel, "RAW + JPEG Fine");
  click(Form1->ToFile);
  // Type0021.md3 is the module that attach() installs in the scratch directory, not a picture; it
  // shows up in each listing taken with a Nikon camera attached.
  EXPECT_EQ(testsupport::filesIn(), (std::vector<std::string>{"Image001.jpg", "Image001.nef", "Type0021.md3"}));
  EXPECT_EQ(Form1->Label2->Text.get(), "Image001.nef");
  EXPECT_EQ(Form1->Label7->Text.get(), "Image001.jpg");
}

TEST_F(Capture, AFailedCaptureToFileKeepsTheShownNames) {
  attach(1, false);
  start();
  click(Form1->ToFile);
  const std::string shown = Form1->Label2->Text;
  ASSERT_FALSE(shown.empty());
  // A value the camera does not report, so the 10 expected after the failure shows that the bar
  // was not refreshed.
  Form1->BatteryLevel->Value = 10;
  ASSERT_EQ(EdsSimFailCallFor("EdsSendCommand", kEdsCmdTakePicture, kEdsErrDeviceBusy, 1), 0);
  click(Form1->ToFile);
  EXPECT_EQ(Form1->Label1->Text.get(), "capture error");
  EXPECT_EQ(Form1->Label2->Text.get(), shown);
  EXPECT_EQ(Form1->BatteryLevel->Value.get(), 10);
  // The slots and the labels part ways on a failure: the slot is already an empty string while
  // Label2 still shows the earlier name. Filling the labels from the slots after a failed capture
  // would blank them.
  EXPECT_EQ(savedFileNames[0][0], '\0') << "the slots were emptied before the capture";
}

// With both cameras in one shot, Label7 carries the Canon name and Label2 the Nikon name. The
// second click must move both on from 0001 and 001 to 0002 and 002, so a name left from the first
// shot would fail here.
TEST_F(Capture, BothTwiceInARowShowsEachShotsCanonAndNikonFiles) {
  attach(1, true);
  start();
  click(Form1->Both);
  EXPECT_EQ(Form1->Label7->Text.get(), "IMG_0001.JPG");
  EXPECT_EQ(Form1->Label2->Text.get(), "Image001.jpg");
  click(Form1->Both);
  EXPECT_EQ(Form1->Label7->Text.get(), "IMG_0002.JPG");
  EXPECT_EQ(Form1->Label2->Text.get(), "Image002.jpg");
  EXPECT_EQ(testsupport::filesIn(), (std::vector<std::string>{"IMG_0001.JPG", "IMG_0002.JPG", "Image001.jpg",
                                                              "Image002.jpg", "Type0021.md3"}));
  // Counts over the whole test: one start for each of the two clicks.
  EXPECT_EQ(nikonStarts(capCaptureNoWait), 2);
  EXPECT_EQ(Form1->Label1->Text.get(), "");
}

// Every button that reads the battery level shows mains power as at start-up: a full bar beside
// "AC", never the empty bar of a dead battery.
TEST_F(Capture, TheBatteryBarShowsAMainsPoweredCanonCameraAsFullAfterEveryButton) {
  attach(1, false);
  // Set between attach() and start(), because the camera must be there to take the value and the
  // windows already show the level once they are open.
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropBatteryLevel, kEdsBatteryOnMains), 0);
  start();
  ASSERT_EQ(Form1->BatteryLevel->Value.get(), 100);
  struct Press {
    const char* name;
    std::function<void()> act;
  };
  const Press presses[] = {
      {"Take Picture", [] { click(Form1->ToBox); }},
      {"To File", [] { click(Form1->ToFile); }},
      {"Movie start and stop", [] {
         // The first click starts the recording and the second stops it, so the next entry begins
         // with no movie running.
         click(Form1->Movie);
         click(Form1->Movie);
       }},
      {"Live view", [this] { runLiveView([](int) { click(Form1->LiveView); }); }},
  };
  for (const Press& press : presses) {
    // Moves the bar off 100 before each press; otherwise the value from start-up, or from the
    // button before, would pass for a fresh reading.
    Form1->BatteryLevel->Value = 50;
    press.act();
    EXPECT_EQ(Form1->BatteryLevel->Value.get(), 100) << press.name;
    EXPECT_TRUE(Form1->Label4->Visible.get()) << press.name;
    EXPECT_EQ(Form1->Label4->Text.get(), "AC") << press.name;
  }
}

}  // namespace
