// The whole program in-process on its real-camera libraries: the Canon library and the Nikon module
// on libgphoto2, reaching two simulated PTP/IP bodies on 127.0.0.1 through VENDRASKO_CANON_PORT and
// VENDRASKO_NIKON_PORT, the module found in the scratch current directory as the launcher links it
// into the picture folder. The windows are driven and read as a user drives and reads them.
#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "camera/Camera.h"
#include "support/Environment.h"
#include "support/Files.h"
#include "support/ProgramRun.h"
#include "support/PtpTestBody.h"
#include "support/ScratchDirectory.h"
#include "ui/program/ProgramWindows.h"
#include "ui/support/DialogRecorder.h"
#include "win32/Win32.h"

namespace {

using programtest::clickAsUser;
using testsupport::filesIn;
using testsupport::readFile;

constexpr char kCanonModel[] = "Testbody C1";
constexpr char kNikonModel[] = "Testbody N1";
constexpr char kModule[] = "VendraskoNikon.md3";

// libgphoto2 closes descriptor 0 whenever a network camera goes: something harmless is kept there,
// or the next file this process opens would get that number and be closed under its user.
void keepNullOnStandardInput() {
  if (::fcntl(0, F_GETFD) != -1) return;
  const int null = ::open(testsupport::kNullDevice, O_RDONLY);
  if (null > 0) {
    ::dup2(null, 0);
    ::close(null);
  }
}

struct MadeFile {
  std::string name;
  std::string bytes;
};

class RealCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    keepNullOnStandardInput();
    run.emplace();
    // The bodies take real time: the program's own limits, and its sleeps slept.
    testsupport::ProgramRun::useProgramWaitLimits();
    win32::setSleepHook({});
    recordedDialogs().clear();
    canonBody.emplace(ptpsim::Model::canon);
    nikonBody.emplace(ptpsim::Model::nikon);
    testsupport::setEnvironment("VENDRASKO_CANON_PORT", canonBody->portPath().c_str());
    testsupport::setEnvironment("VENDRASKO_NIKON_PORT", nikonBody->portPath().c_str());
    std::filesystem::create_symlink(REAL_MAID_MODULE_PATH, kModule);
    programtest::openProgramWindows();
  }

  void TearDown() override {
    programtest::closeProgramWindows();
    ::unsetenv("VENDRASKO_CANON_PORT");
    ::unsetenv("VENDRASKO_NIKON_PORT");
    nikonBody.reset();
    canonBody.reset();
    run.reset();
    keepNullOnStandardInput();
  }

  // Every file a body made, in order, those fetched from its memory or deleted included.
  static std::vector<MadeFile> madeBy(testsupport::PtpTestBody& body) {
    std::vector<MadeFile> files;
    for (const ptpsim::StoredObject& file : body->madeFiles())
      if (!file.folder() && file.bytes) files.push_back({file.name, std::string(file.bytes->begin(), file.bytes->end())});
    return files;
  }

  // The one file the body made, which `saved` must hold byte for byte.
  static void expectTheBodysOnlyFile(testsupport::PtpTestBody& body, const std::string& saved) {
    const std::vector<MadeFile> made = madeBy(body);
    ASSERT_EQ(made.size(), 1u);
    const std::string bytes = readFile(saved);
    EXPECT_EQ(bytes.size(), made[0].bytes.size()) << saved << " against the body's " << made[0].name;
    EXPECT_TRUE(bytes == made[0].bytes) << saved << " differs from the body's " << made[0].name;
  }

  testsupport::ScratchDirectory directory{"real-program-test"};
  std::optional<testsupport::ProgramRun> run;
  std::optional<testsupport::PtpTestBody> canonBody;
  std::optional<testsupport::PtpTestBody> nikonBody;
};

TEST_F(RealCameras, TheWindowNamesEachBodyAsItsBrandIsChosen) {
  ASSERT_NE(theCamera, nullptr);
  EXPECT_EQ(theCamera->cameraCount, 2);
  EXPECT_THAT(run->debugText(), ::testing::HasSubstr("Canon:1 Nikon:1 total:2\n"));
  EXPECT_TRUE(recordedDialogs().empty());
  EXPECT_TRUE(Form1->Both->Visible.get());
  EXPECT_TRUE(Form1->Both->widget()->isVisible());
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kCanonModel);

  clickAsUser(Form1->Nikon);
  EXPECT_TRUE(Form1->Nikon->IsChecked.get());
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kNikonModel);
  EXPECT_TRUE(Form1->ImageSize->Visible.get()) << "the Nikon-only controls";

  clickAsUser(Form1->Canon);
  EXPECT_TRUE(Form1->Canon->IsChecked.get());
  EXPECT_EQ(Form1->Camera_Name->Text.get(), kCanonModel);
  EXPECT_TRUE(Form1->Both->Visible.get());
}

TEST_F(RealCameras, ToFileOnEachBrandSavesTheBodysPictureWhole) {
  clickAsUser(Form1->ToFile);
  EXPECT_EQ(Form1->Label1->Text.get(), "") << "no capture error";
  EXPECT_EQ(Form1->Label2->Text.get(), "IMG_0001.JPG");
  EXPECT_EQ(filesIn(), (std::vector<std::string>{"IMG_0001.JPG", kModule}));
  expectTheBodysOnlyFile(*canonBody, "IMG_0001.JPG");
  EXPECT_EQ(Form1->transferprogress->Value.get(), 100);

  clickAsUser(Form1->Nikon);
  ASSERT_EQ(Form1->Camera_Name->Text.get(), kNikonModel);
  clickAsUser(Form1->ToFile);
  EXPECT_EQ(Form1->Label1->Text.get(), "");
  EXPECT_EQ(Form1->Label2->Text.get(), "Image001.jpg");
  EXPECT_EQ(filesIn(), (std::vector<std::string>{"IMG_0001.JPG", "Image001.jpg", kModule}))
      << "each file under its final name, no temporary left";
  expectTheBodysOnlyFile(*nikonBody, "Image001.jpg");
  expectTheBodysOnlyFile(*canonBody, "IMG_0001.JPG");
}

// libgphoto2 keeps one capture target for its PTP driver in the whole process, and the Canon
// library (the card) and the Nikon module (the camera's memory) each want their own: a Canon
// picture after a Nikon one must still come over the card under the body's name.
TEST_F(RealCameras, ToFileOnCanonAfterNikonSavesTheBodysPictureWhole) {
  clickAsUser(Form1->Nikon);
  clickAsUser(Form1->ToFile);
  ASSERT_EQ(Form1->Label2->Text.get(), "Image001.jpg");
  clickAsUser(Form1->Canon);
  clickAsUser(Form1->ToFile);
  EXPECT_EQ(Form1->Label1->Text.get(), "") << "no capture error";
  EXPECT_EQ(Form1->Label2->Text.get(), "IMG_0001.JPG");
  EXPECT_EQ(filesIn(), (std::vector<std::string>{"IMG_0001.JPG", "Image001.jpg", kModule}));
  expectTheBodysOnlyFile(*canonBody, "IMG_0001.JPG");
  expectTheBodysOnlyFile(*nikonBody, "Image001.jpg");
}

// "Both" releases the Nikon body first, then the Canon body.
TEST_F(RealCameras, BothSavesEachBodysPictureWhole) {
  clickAsUser(Form1->Both);
  EXPECT_EQ(Form1->Label7->Text.get(), "IMG_0001.JPG");
  EXPECT_EQ(Form1->Label2->Text.get(), "Image001.jpg");
  EXPECT_EQ(filesIn(), (std::vector<std::string>{"IMG_0001.JPG", "Image001.jpg", kModule}));
  expectTheBodysOnlyFile(*canonBody, "IMG_0001.JPG");
  expectTheBodysOnlyFile(*nikonBody, "Image001.jpg");
}

}  // namespace
