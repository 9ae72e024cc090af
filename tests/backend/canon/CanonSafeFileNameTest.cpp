// Camera file names reduced to plain names for the current directory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "canon/SafeFileName.h"

namespace {

// Checks how canon::safeBaseName turns a name sent by the camera into a plain file name that fits
// a given buffer. The helper passes the name's length plus one as its capacity, so the terminator
// is included, and returns the result as a string. Its buffer of 300 bytes is larger than the
// sizes the tests pass. The rules build on each other: directory parts and control characters go
// first, and the length limit has to leave room for the extension, whole characters and the added
// suffix.
std::string reduce(const std::string& name, std::size_t outSize = 100) {
  char out[300];
  canon::safeBaseName(name.c_str(), name.size() + 1, out, outSize);
  return out;
}

TEST(SafeFileNameTest, KeepsAPlainName) { EXPECT_EQ(reduce("IMG_0001.JPG"), "IMG_0001.JPG"); }

TEST(SafeFileNameTest, DropsDirectoryParts) {
  EXPECT_EQ(reduce("../../escape.JPG"), "escape.JPG");
  EXPECT_EQ(reduce("/etc/abs.CR2"), "abs.CR2");
  EXPECT_EQ(reduce("..\\..\\win.MOV"), "win.MOV");
  EXPECT_EQ(reduce("DCIM/100CANON/IMG_0002.JPG"), "IMG_0002.JPG");
}

// The bytes 01, 1F and 7F vanish while the space stays. That space also ends the \x1f escape,
// which would otherwise take in the b as another hexadecimal digit.
TEST(SafeFileNameTest, DropsControlCharacters) { EXPECT_EQ(reduce("a\x01\x1f b\x7f.JPG"), "a b.JPG"); }

TEST(SafeFileNameTest, GeneratesANameForNothingUsable) {
  for (const char* name : {"", "..", ".", "dir/", "../..", "\x01\x02"}) {
    const std::string reduced = reduce(name);
    // rfind with position 0 matches at the start alone, so this tests for the prefix.
    EXPECT_EQ(reduced.rfind("canon-item-", 0), 0u) << "for [" << name << "] got " << reduced;
  }
  EXPECT_NE(reduce(""), reduce("")) << "each generated name is new";
}

TEST(SafeFileNameTest, KeepsTheExtensionWhenCut) {
  // 95 characters, the 4 of the extension and the terminator fill the 100 bytes exactly.
  EXPECT_EQ(reduce(std::string(150, 'x') + ".JPG", 100), std::string(95, 'x') + ".JPG");
  EXPECT_EQ(reduce(std::string(150, 'x') + ".CR2", 256), std::string(150, 'x') + ".CR2") << "whole up to 255";
  EXPECT_EQ(reduce(std::string(300, 'x') + ".CR2", 256), std::string(251, 'x') + ".CR2");
  EXPECT_EQ(reduce(std::string(300, 'x'), 256), std::string(255, 'x'));
}

TEST(SafeFileNameTest, NeverCutsThroughACharacter) {
  std::string name;
  for (int i = 0; i < 130; ++i) name += "\xC3\xA9";  // two bytes each
  // 255 bytes less 4 for ".JPG" leave 251, which would split a two-byte character, so the cut
  // falls back to 250.
  EXPECT_EQ(reduce(name + ".JPG", 256), name.substr(0, 250) + ".JPG");
}

TEST(SafeFileNameTest, HiddenAndOptionLikeNamesBecomeVisible) {
  EXPECT_EQ(reduce(".hidden.JPG"), "_hidden.JPG");
  EXPECT_EQ(reduce("-rf.JPG"), "_rf.JPG");
  // The directory goes first, leaving "..JPG"; then the leading dot alone is replaced.
  EXPECT_EQ(reduce("DCIM/..JPG"), "_.JPG");
}

TEST(SafeFileNameTest, ModuleNamesGetASuffix) {
  EXPECT_EQ(reduce("Type0021.md3"), "Type0021.md3_");
  EXPECT_EQ(reduce("PIC.MD3"), "PIC.MD3_");
  EXPECT_EQ(reduce("PIC.Md3"), "PIC.Md3_");
  EXPECT_EQ(reduce("PIC.md3.JPG"), "PIC.md3.JPG");
  // The added underscore counts towards the limit: 250 characters and the 5 of ".md3_" make 255.
  EXPECT_EQ(reduce(std::string(300, 'x') + ".md3", 256), std::string(250, 'x') + ".md3_");
  // Found by fuzzing: a long name of bytes that start no UTF-8 character is cut, not emptied.
  EXPECT_EQ(reduce(std::string(300, '\xb1'), 256), std::string(255, '\xb1'));
  // Found by fuzzing: an extension too long to keep is cut, which can leave ".md3" at the end.
  EXPECT_EQ(reduce(std::string(251, 'x') + ".md3" + std::string(200, 'L'), 256), std::string(251, 'x') + ".md_");
}

// The array holds no terminator, so the capacity of 8 is all that ends the reading.
TEST(SafeFileNameTest, ReadsNoFurtherThanTheNameCapacity) {
  char unterminated[8];
  std::memcpy(unterminated, "ABCDEFGH", 8);
  char out[100];
  canon::safeBaseName(unterminated, sizeof unterminated, out, sizeof out);
  EXPECT_STREQ(out, "ABCDEFGH");
}

}  // namespace
