// Object events and downloads started outside a capture, and camera file names that try to
// leave the current directory.
#include <string>
#include <vector>

#include "backend/canon/CanonFixture.h"
#include "shared/TransferState.h"

namespace {

// Downloads are driven here by posted object events alone, with no capture running. SetUp
// therefore sets fileto and imagesPending itself, after the camera is open and the opening records
// are cleared.
class CanonDownloadTest : public CanonFixture {
 protected:
  void SetUp() override {
    CanonFixture::SetUp();
    open();
    clearRecords();
    // Counted after open, so references held by the open camera belong to the baseline and a later
    // difference comes from the event.
    baselineReferences = EdsSimLiveReferenceCount();
    fileto = 1;
    imagesPending = 1;
  }

  // Puts a file on the card, announces it and lets the handler run.
  void announce(EdsObjectEvent event, const char* name, const std::string& data = "picture bytes") {
    // A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(EdsSimAddCardFile(0, name, data.data(), data.size()), kEdsOk);
    ASSERT_EQ(EdsSimPostObjectEvent(0, event, name), kEdsOk);
    // The search covers all text since the last clearRecords. A second announce in the same test
    // would find the first one's line and stop waiting at once.
    ASSERT_TRUE(pumpUntil([this] { return debugText().find("handle object event called") != std::string::npos; }));
  }

  int baselineReferences = 0;
};

TEST_F(CanonDownloadTest, TransferRequestDownloadsTheItem) {
  announce(kEdsObjectEventDirItemRequestTransfer, "IMG_0042.JPG");
  EXPECT_EQ(readFile(workDir / "IMG_0042.JPG"), cardFile("IMG_0042.JPG"));
  EXPECT_EQ(downloadDone, 1);
  // rfind from position 0 can match only at the start, so this is a prefix check that allows
  // further lines after the four listed.
  EXPECT_EQ(debugText().rfind("handle object event : 0208\nhandle object event called\ndiritem transfer raised\n"
                              "downloadImage called\n",
                              0),
            0u)
      << debugText();
  EXPECT_EQ(EdsSimLiveReferenceCount(), baselineReferences) << "the event's item is released";
}

TEST_F(CanonDownloadTest, OtherEventsAreOnlyLogged) {
  announce(0x0201, "IMG_0043.JPG");
  EXPECT_EQ(debugText(), "handle object event : 0201\nhandle object event called\n");
  EXPECT_TRUE(filesIn(workDir).empty());
  EXPECT_EQ(imagesPending, 1);
  EXPECT_EQ(EdsSimLiveReferenceCount(), baselineReferences) << "the event's reference is released";
}

TEST_F(CanonDownloadTest, EventWithoutAnItemDownloadsNothing) {
  // The null name posts an event that carries no item. The handler still gets as far as
  // downloadImage, which is why the wait looks for that line.
  ASSERT_EQ(EdsSimPostObjectEvent(0, kEdsObjectEventDirItemCreated, nullptr), kEdsOk);
  ASSERT_TRUE(pumpUntil([this] { return debugText().find("downloadImage called") != std::string::npos; }));
  EXPECT_NE(debugText().find("EdsCreatexxxxStream error\n"), std::string::npos);
  EXPECT_EQ(imagesPending, 1);
  EXPECT_TRUE(filesIn(workDir).empty());
}

TEST_F(CanonDownloadTest, IsDownloadDoneReportsTheFlag) {
  downloadDone = 0;
  EXPECT_EQ(camera->isDownloadDone(), 0);
  announce(kEdsObjectEventDirItemCreated, "IMG_0044.JPG");
  EXPECT_EQ(camera->isDownloadDone(), 1);
}

// GoogleTest builds the test's name from the name field, so it may hold only letters, digits and
// underscores.
struct HostileName {
  const char* name;
  const char* cardName;
  const char* savedAs;  // null: a generated name
};

class CanonHostileNameTest : public CanonDownloadTest, public ::testing::WithParamInterface<HostileName> {};

TEST_P(CanonHostileNameTest, FileLandsInTheCurrentDirectoryOnly) {
  announce(kEdsObjectEventDirItemCreated, GetParam().cardName, "hostile content");
  const std::vector<std::string> written = filesIn(workDir);
  ASSERT_EQ(written.size(), 1u);
  if (GetParam().savedAs != nullptr) {
    EXPECT_EQ(written[0], GetParam().savedAs);
  } else {
    // Nothing usable is left of ".." or "../", and only the fixed start of the generated name is
    // checked.
    EXPECT_EQ(written[0].rfind("canon-item-", 0), 0u) << written[0];
  }
  EXPECT_EQ(readFile(workDir / written[0]), cardFile(GetParam().cardName));
  EXPECT_EQ(filesIn(outerDir), std::vector<std::string>{"work"}) << "nothing written beside the current directory";
  EXPECT_STREQ(fname, written[0].c_str());
  // The saved name is compared on its first 29 characters, while fname above must match in full.
  EXPECT_STREQ(savedFileNames[0], written[0].substr(0, 29).c_str());
}

// What follows the last separator of either kind becomes the name, so "../escape.JPG" is saved as
// "escape.JPG". In the control character row the bytes 0x01 and 0x1b are dropped and the printable
// "[2J" stays.
INSTANTIATE_TEST_SUITE_P(
    Names, CanonHostileNameTest,
    ::testing::Values(HostileName{"ParentDirectory", "../escape.JPG", "escape.JPG"},
                      HostileName{"AbsolutePath", "/tmp/absolute.JPG", "absolute.JPG"},
                      HostileName{"WindowsSeparators", "..\\..\\win.JPG", "win.JPG"},
                      HostileName{"ControlCharacters", "a\x01\x1b[2Jb.JPG", "a[2Jb.JPG"},
                      HostileName{"OnlyDots", "..", nullptr},
                      HostileName{"TrailingSeparator", "../", nullptr}),
    [](const ::testing::TestParamInfo<HostileName>& info) { return info.param.name; });

}  // namespace
