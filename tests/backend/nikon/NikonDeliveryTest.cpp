// The data callback on its own: pieces, file names, memory hand-over and refused deliveries.
#include <cstdio>
#include <string>

#include "backend/nikon/NikonTestSupport.h"
#include "nikon/NikonDelivery.h"
#include "shared/TransferState.h"

namespace nikontest {
namespace {

using ::testing::ElementsAre;

// Calls dataproc directly, with no camera or module between. One record serves all calls of a
// test, so each piece meets the state the piece before it left.
class DeliveryTest : public NikonTest {
 protected:
  void SetUp() override {
    NikonTest::SetUp();
    // Pictures go to files unless a test sets this to 0 for delivery into memory.
    fileto = 1;
  }
  // A test may end in the middle of a delivery with the buffer still held by the record. After a
  // completed one the pointer is null and the free does nothing. The write limit is lifted here so
  // that it cannot fail the writes of later tests.
  void TearDown() override {
    std::free(record.buffer);
    win32::setWriteLimit(win32::kNoWriteLimit);
    NikonTest::TearDown();
  }

  // The piece starts at the record's offset, so successive calls join up: after "abc" the next
  // piece is announced at 3. A test that needs another start uses deliverAt.
  std::int32_t deliverFile(std::uint32_t kind, std::uint32_t fileType, const std::string& piece, std::uint32_t total,
                           bool removeObject = false) {
    MaidFileInfo info{kind, fileType, total, record.offset, static_cast<std::uint32_t>(piece.size()), 0,
                      removeObject ? 1 : 0};
    return dataproc(&record, &info, const_cast<char*>(piece.data()));
  }

  // A JPEG piece that belongs at `start`, whatever came before.
  std::int32_t deliverAt(std::uint32_t start, const std::string& piece, std::uint32_t total) {
    MaidFileInfo info{0x11, fileTypeJpeg, total, start, static_cast<std::uint32_t>(piece.size()), 0, 0};
    return dataproc(&record, &info, const_cast<char*>(piece.data()));
  }

  // Rows from `firstRow`; by default those that follow the rows received.
  std::int32_t deliverLines(std::uint32_t kind, std::uint32_t rowBytes, std::uint32_t height,
                            std::uint32_t rectHeight, const std::string& rows, std::int64_t firstRow = -1) {
    MaidImageInfo info{};
    info.kind = kind;
    info.rowBytes = rowBytes;
    info.height = height;
    // The default of -1 is needed because 0 is a real first row. The next row comes from the bytes
    // received: 8 bytes at 4 per row give row 2. A row size of 0 is tested before the division,
    // since one test delivers just that.
    info.rectY = static_cast<std::uint32_t>(firstRow >= 0 ? firstRow : rowBytes > 0 ? record.offset / rowBytes : 0);
    info.rectHeight = rectHeight;
    return dataproc(&record, &info, const_cast<char*>(rows.data()));
  }

  // Starts zeroed: nothing received, no buffer and not failed.
  DeliveryRecord record{};
};

// Pieces go straight into a hidden file, which takes its name only after the last.
TEST_F(DeliveryTest, PiecesAreWrittenInOrderAndNamedOnlyAfterTheLast) {
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "abc", 9), 0);
  EXPECT_EQ(record.offset, 3u);
  EXPECT_EQ(transfered, 0);
  ASSERT_THAT(filesIn(), ElementsAre(::testing::StartsWith(".")));
  ASSERT_EQ(testsupport::temporaryFilesIn().size(), 1u);
  const std::string hidden = filesIn()[0];
  EXPECT_EQ(readFile(testsupport::temporaryFilesIn()[0]), "abc");
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "def", 9), 0);
  EXPECT_THAT(filesIn(), ElementsAre(hidden));
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "ghi", 9), 0);
  EXPECT_THAT(filesIn(), ElementsAre("Image001.jpg"));
  EXPECT_EQ(readFile("Image001.jpg"), "abcdefghi");
  EXPECT_EQ(transfered, 1);
  // The record is empty again after the last piece, so the same one can take the next picture.
  EXPECT_EQ(record.buffer, nullptr);
  EXPECT_EQ(record.offset, 0u);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  EXPECT_EQ(savedFileCount, 1);
  // Each call logs the flag on entry and on exit, so only the third pair shows it going from 0 to
  // 1.
  EXPECT_EQ(debugText(),
            "dataproc entered transfered:0 fileto:1\ndataproc exiting transfered:0 fileto:1\n"
            "dataproc entered transfered:0 fileto:1\ndataproc exiting transfered:0 fileto:1\n"
            "dataproc entered transfered:0 fileto:1\ndataproc exiting transfered:1 fileto:1\n");
}

// A module may leave `start` at 0 for every piece: each follows the bytes received so far.
TEST_F(DeliveryTest, PiecesThatLeaveTheirStartAtZeroFollowOneAnother) {
  // Memory comes first and the file second, so exactly one file may exist after the loop.
  for (int where = 0; where < 2; ++where) {
    fileto = where;
    EXPECT_EQ(deliverAt(0, "abc", 9), 0) << fileto;
    EXPECT_EQ(deliverAt(0, "def", 9), 0) << fileto;
    EXPECT_EQ(transfered, 0);
    EXPECT_EQ(deliverAt(0, "ghi", 9), 0) << fileto;
    EXPECT_EQ(transfered, 1);
    EXPECT_EQ(record.failed, 0u);
    // Cleared by hand, or the second pass would find it already set after its second piece.
    transfered = 0;
  }
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(deliveredPicture), 9), "abcdefghi");
  EXPECT_THAT(filesIn(), ElementsAre("Image001.jpg"));
  EXPECT_EQ(readFile("Image001.jpg"), "abcdefghi");
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
}

// Rows whose rectangle top is left at 0 follow the rows received so far.
TEST_F(DeliveryTest, RowsThatLeaveTheirTopAtZeroFollowOneAnother) {
  // Three rows of 4 bytes make 12. The first call brings 8, and the second, though its top says 0,
  // has to land at byte 8.
  EXPECT_EQ(deliverLines(0x1, 4, 3, 2, "rowsrows", 0), 0);
  EXPECT_EQ(deliverLines(0x1, 4, 3, 1, "last", 0), 0);
  EXPECT_EQ(readFile("Image001.raw"), "rowsrowslast");
  EXPECT_EQ(transfered, 1);
}

// The module may hand pieces over out of order; each says where it belongs.
TEST_F(DeliveryTest, PiecesOutOfOrderLandInTheirPlacesInTheFile) {
  EXPECT_EQ(deliverAt(0, "ab", 9), 0);
  EXPECT_EQ(deliverAt(5, "fg", 9), 0);
  ASSERT_THAT(filesIn(), ElementsAre(::testing::StartsWith(".")));
  ASSERT_EQ(testsupport::temporaryFilesIn().size(), 1u);
  // Bytes 2 to 4 are a gap that reads as zeros until "cde" arrives. The explicit length of 7 keeps
  // those zeros in the expected string, which would otherwise end after "ab".
  EXPECT_EQ(readFile(testsupport::temporaryFilesIn()[0]), std::string("ab\0\0\0fg", 7)) << "written at once where it belongs";
  EXPECT_EQ(deliverAt(2, "cde", 9), 0);
  EXPECT_EQ(transfered, 0);
  // The pieces bring 2, 2, 3 and 2 bytes, and the file gets its name when the sum reaches 9.
  EXPECT_EQ(deliverAt(7, "hi", 9), 0);
  EXPECT_THAT(filesIn(), ElementsAre("Image001.jpg"));
  EXPECT_EQ(readFile("Image001.jpg"), "abcdefghi");
  EXPECT_EQ(transfered, 1);
  EXPECT_EQ(record.offset, 0u);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
}

TEST_F(DeliveryTest, InMemoryPiecesOutOfOrderLandInTheirPlaces) {
  fileto = 0;
  EXPECT_EQ(deliverAt(0, "p", 7), 0);
  // This piece covers bytes 3 to 6 and so reaches the end of the picture, yet the transfer is not
  // complete: what counts is the bytes received, here 5 of 7, not the highest position.
  EXPECT_EQ(deliverAt(3, "ture", 7), 0);
  EXPECT_EQ(transfered, 0);
  EXPECT_EQ(deliverAt(1, "ic", 7), 0);
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(deliveredPicture), 7), "picture");
  EXPECT_EQ(transfered, 1);
}

// Row 3, the last, comes second. The picture is complete only when rows 1 and 2 fill the gap and
// all 16 bytes are there.
TEST_F(DeliveryTest, RowsOutOfOrderLandInTheirPlaces) {
  EXPECT_EQ(deliverLines(0x1, 4, 4, 1, "rows", 0), 0);
  EXPECT_EQ(deliverLines(0x1, 4, 4, 1, "last", 3), 0);
  EXPECT_EQ(deliverLines(0x1, 4, 4, 2, "rowsrows", 1), 0);
  EXPECT_EQ(readFile("Image001.raw"), "rowsrowsrowslast");
  EXPECT_EQ(transfered, 1);
}

// Bytes counted twice would complete a picture with a hole in it.
TEST_F(DeliveryTest, APieceCoveringBytesAlreadyReceivedIsRefused) {
  for (int where = 0; where < 2; ++where) {
    fileto = where;
    // A first piece may start past 0. It covers bytes 4 to 7, and the next covers 2 to 5, so bytes
    // 4 and 5 would come twice.
    EXPECT_EQ(deliverAt(4, "efgh", 10), 0);
    EXPECT_EQ(deliverAt(2, "cdef", 10), resultOutOfMemory) << fileto;
    EXPECT_EQ(record.failed, 1u);
    EXPECT_EQ(record.offset, 0u);
    EXPECT_THAT(filesIn(), ElementsAre());
    EXPECT_EQ(transfered, 0);
    // The mark stays on the record after a refusal, so it is removed before the second pass starts
    // a new delivery.
    record.failed = 0;
  }
}

// File names by kind and file type.
struct FileName {
  // The kind decides the first part of the name and the file type decides the extension,
  // independently of each other.
  std::uint32_t kind;
  std::uint32_t fileType;
  const char* name;
};

// googletest finds this through the parameter's namespace and shows the file name for a failing
// case instead of raw bytes.
void PrintTo(const FileName& name, std::ostream* out) { *out << name.name; }

class FileNameTest : public DeliveryTest, public ::testing::WithParamInterface<FileName> {};

TEST_P(FileNameTest, NamesByKindAndType) {
  // The whole size equals the piece, so one call completes the file and gives it its name.
  EXPECT_EQ(deliverFile(GetParam().kind, GetParam().fileType, "data", 4), 0);
  EXPECT_THAT(filesIn(), ElementsAre(GetParam().name));
  EXPECT_STREQ(savedFileNames[0], GetParam().name);
}

// Kinds 0x11 and 0x19 give "Image", 0x18 gives "Thumb", and the other two give "Unknown". File
// types without an extension of their own, here 0, 3 and 0x100, fall back to "dat".
INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(FileName{0x11, 1, "Image001.jpg"}, FileName{0x11, 2, "Image001.tif"},
                                           FileName{0x11, 4, "Image001.nef"}, FileName{0x11, 0x101, "Image001.ndf"},
                                           FileName{0x11, 3, "Image001.dat"}, FileName{0x11, 0x100, "Image001.dat"},
                                           FileName{0x19, 1, "Image001.jpg"}, FileName{0x18, 1, "Thumb001.jpg"},
                                           FileName{0x10, 4, "Unknown001.nef"}, FileName{0x12, 0, "Unknown001.dat"}));

TEST_F(DeliveryTest, LineDataIsRawAndNotListed) {
  EXPECT_EQ(deliverLines(0x1, 4, 3, 2, "rowsrows"), 0);
  EXPECT_THAT(filesIn(), ElementsAre(::testing::StartsWith("."))) << "only the hidden temporary file";
  EXPECT_EQ(deliverLines(0x1, 4, 3, 1, "last"), 0);
  EXPECT_THAT(filesIn(), ElementsAre("Image001.raw"));
  EXPECT_EQ(readFile("Image001.raw"), "rowsrowslast");
  // The transfer counts as done although no name is listed, so an empty list does not mean that
  // nothing was written.
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_EQ(savedFileCount, 0);
  EXPECT_EQ(transfered, 1);
}

// Each extension has its own numbering: two NEF files push the next NEF to 3, while the JPEG still
// gets 1. The ".bak" file does not take a number, because only the complete name counts.
TEST_F(DeliveryTest, NumbersSkipTheFilesPresent) {
  writeFile("Image001.nef", "1");
  writeFile("Image002.nef", "2");
  writeFile("Image001.jpg.bak", "x");
  EXPECT_EQ(deliverFile(0x11, fileTypeNef, "nef", 3), 0);
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "jpg", 3), 0);
  EXPECT_STREQ(savedFileNames[0], "Image003.nef");
  EXPECT_STREQ(savedFileNames[1], "Image001.jpg");
  EXPECT_EQ(readFile("Image001.nef"), "1");
}

// The list keeps the first two names, and a further file must not replace either of them.
TEST_F(DeliveryTest, AThirdFileOfAShotIsWrittenButNotListed) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "j", 1), 0);
  EXPECT_STREQ(savedFileNames[0], "Image001.jpg");
  EXPECT_STREQ(savedFileNames[1], "Image002.jpg");
  EXPECT_TRUE(fileExists("Image003.jpg"));
}

TEST_F(DeliveryTest, WhenEveryNumberIsTakenTheFileCannotBeCreated) {
#if defined(_WIN32)
  // Wine finds a name by reading the whole folder (its names are case-blind): 65535 files in one
  // folder take it hours. Windows itself runs this.
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr) {
    GTEST_SKIP() << "65535 files in one folder are far too slow under Wine";
  }
#endif
  // The width in %03d is only a minimum, so the names run from Image001 to Image65535 and leave no
  // number free.
  for (int number = 1; number <= 0xFFFF; ++number) {
    char name[30];
    std::snprintf(name, sizeof name, "Image%03d.jpg", number);
    std::FILE* file = std::fopen(name, "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "late", 4), resultFileCreateFailed);
  EXPECT_EQ(transfered, 0);
  // The number must not wrap round to 0 once 65535 is taken.
  EXPECT_FALSE(fileExists("Image000.jpg"));
}

// The name exists although its target does not, so number 1 counts as taken. Writing through the
// link would put the picture in another folder.
TEST_F(DeliveryTest, ADanglingLinkUnderTheNextNumberIsSkipped) {
  if (!testsupport::makeLink("missing-folder/x", "Image001.jpg")) GTEST_SKIP() << testsupport::kNoLinks;
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "data", 4), 0);
  EXPECT_STREQ(savedFileNames[0], "Image002.jpg");
  EXPECT_EQ(readFile("Image002.jpg"), "data");
  EXPECT_FALSE(fileExists("missing-folder"));
}

TEST_F(DeliveryTest, AWriteThatFailsIsRefusedAndLeavesNothing) {
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "abc", 9), 0);
  // The limit is set after the first piece, so the failure meets a hidden file that already holds
  // "abc", and that file has to go too.
  win32::setWriteLimit(2);
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "def", 9), resultFileCreateFailed);
  EXPECT_EQ(record.failed, 1u);
  EXPECT_EQ(transfered, 0);
  EXPECT_STREQ(savedFileNames[0], "");
  EXPECT_THAT(filesIn(), ElementsAre());
}

// The window takes a picture's size as a signed 32-bit count; a camera announcing more is
// refused before anything is allocated.
TEST_F(DeliveryTest, APictureTooLargeForMemoryIsRefused) {
  fileto = 0;
  // The message goes to standard output and not to the debug text, hence the capture around the
  // call.
  std::string printed = captureStdout([&] { EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "abc", 0xFFFFFFFFu), resultOutOfMemory); });
  EXPECT_EQ(printed, "There is not enough memory.");
  EXPECT_EQ(record.failed, 1u);
  EXPECT_EQ(transfered, 0);
}

TEST_F(DeliveryTest, APieceRunningPastTheWholeSizeIsRefused) {
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "abcd", 6), 0);
  // With 4 of 6 bytes received, another 4 would end at byte 8.
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "efgh", 6), resultOutOfMemory);
  // The answer ends the module's delivery: what arrived is dropped.
  EXPECT_EQ(record.failed, 1u);
  EXPECT_EQ(record.offset, 0u);
  EXPECT_THAT(filesIn(), ElementsAre());
  EXPECT_EQ(transfered, 0);
}

TEST_F(DeliveryTest, AWholeSizeThatGrowsMidwayIsRefused) {
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "abcd", 6), 0);
  // The piece would fit the new size of 100, but the first 4 bytes were received for a picture of
  // 6, and the size may not change once bytes have arrived.
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "efghij", 100), resultOutOfMemory);
  EXPECT_EQ(record.failed, 1u);
  EXPECT_THAT(filesIn(), ElementsAre());
}

TEST_F(DeliveryTest, AWholeSizeOfZeroIsRefused) {
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "", 0), resultOutOfMemory);
  // Line data has no size field of its own: 0 bytes per row times 10 rows also makes an empty
  // picture.
  EXPECT_EQ(deliverLines(0x1, 0, 10, 10, ""), resultOutOfMemory);
  EXPECT_EQ(transfered, 0);
  EXPECT_THAT(filesIn(), ElementsAre());
}

// Found by fuzzing: the empty piece's null data reached memcpy (undefined behaviour, caught by
// the sanitizer build).
TEST_F(DeliveryTest, AnEmptyPieceWithoutDataAddsNothing) {
  MaidFileInfo empty{0x11, fileTypeJpeg, 3, 0, 0, 0, 0};
  EXPECT_EQ(dataproc(&record, &empty, nullptr), 0);
  EXPECT_EQ(record.offset, 0u);
  EXPECT_EQ(transfered, 0);
  // The empty piece left the offset at 0, so this one still starts at the beginning and completes
  // the picture alone.
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "abc", 3), 0);
  EXPECT_EQ(readFile("Image001.jpg"), "abc");
}

// Found by fuzzing: an empty first piece took a buffer of its size, and the next piece, still at
// offset 0 but announcing a larger picture, was copied past it.
TEST_F(DeliveryTest, InMemoryAPictureThatRestartsLargerGetsABufferOfItsSize) {
  fileto = 0;
  MaidFileInfo empty{0x11, fileTypeJpeg, 3, 0, 0, 0, 0};
  EXPECT_EQ(dataproc(&record, &empty, nullptr), 0);
  const std::string larger(2304, 'x');
  // A different whole size is accepted here because no byte has arrived yet: the offset is still
  // 0, unlike in the test of a size that grows midway.
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, larger, 2304), 0);
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_EQ(deliveredSize, 2304);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(deliveredPicture), 2304), larger);
}

TEST_F(DeliveryTest, InMemoryThePictureGoesToTheWindow) {
  fileto = 0;
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "pic", 7), 0);
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "ture", 7), 0);
  ASSERT_NE(deliveredPicture, nullptr);
  EXPECT_EQ(deliveredSize, 7);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(deliveredPicture), 7), "picture");
  EXPECT_EQ(record.buffer, nullptr) << "the buffer is the window's now";
  EXPECT_THAT(filesIn(), ElementsAre());
  EXPECT_EQ(transfered, 1);

  // The record gave its buffer away, so this delivery starts with a new one, and the window's
  // pointer then leads to the new picture.
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "next", 4), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(deliveredPicture), 4), "next");
}

TEST_F(DeliveryTest, TheModulesRemovalRequestCountsForImagesOnly) {
  // The thumbnail has to come first, while the flag is still false. After the image it could no
  // longer show that a thumbnail leaves the flag alone.
  EXPECT_EQ(deliverFile(0x18, fileTypeJpeg, "t", 1, true), 0);
  EXPECT_FALSE(g_bFileRemoved);
  EXPECT_EQ(deliverFile(0x11, fileTypeJpeg, "i", 1, true), 0);
  EXPECT_TRUE(g_bFileRemoved);
}

}  // namespace
}  // namespace nikontest
