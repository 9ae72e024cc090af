// Settings as the program reads and writes them: packed-text lists, AF mode values, unsigned
// and integer values, names; and the test controls that choose them.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "tests/sim/maid/MaidSimModuleTest.h"

namespace {

// Reads and writes camera settings through the client and compares them with the simulator's own
// view of them. Lists are read in two steps, commandGet for the element count and current index
// and commandGetArray for the entries, and they are set by index, not by value. Unsigned, integer
// and text settings take a single call. The source is already open when a test runs, so changes
// made through the simulator's controls must show up in the next read.
class ValuesTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    client.openSource(tree);
  }
  maidtest::MaidClient::Tree tree;
};

// What one list should hold: its number of entries, the current index counted from 0, and the text
// at that index. For the ISO list, index 1 is the second of 21 entries, "100".
struct ListCase {
  std::uint32_t capability;
  std::size_t count;
  std::uint32_t current;
  const char* currentText;
};

TEST_F(ValuesTest, TheTextListsArePackedTextsWithTheirCurrentIndex) {
  for (const ListCase& list : {ListCase{capIsoSensitivity, 21, 1, "100"}, ListCase{capCompression, 7, 2, "JPEG Fine"},
                               ListCase{capImageSize, 3, 0, "6000x4000"}, ListCase{capWhiteBalance, 9, 0, "Auto"}}) {
    // 99 lies outside every list here, so an index that was never written fails the comparison.
    std::uint32_t current = 99;
    const auto texts = client.texts(tree.source, list.capability, &current);
    ASSERT_EQ(texts.size(), list.count) << std::hex << list.capability;
    EXPECT_EQ(current, list.current);
    EXPECT_EQ(texts[current], list.currentText);
  }
}

TEST_F(ValuesTest, CompressionOffersRawPlusJpegQualities) {
  const auto texts = client.texts(tree.source, capCompression);
  // A plus sign marks the entries that combine two formats, three of the seven.
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find('+') != std::string::npos; }),
            3);
}

TEST_F(ValuesTest, SettingAnIndexChangesTheCurrentEntryAndOutsideTheListIsRefused) {
  ASSERT_EQ(client.setUnsigned(tree.source, capIsoSensitivity, 4), 0);
  std::uint32_t current = 0;
  client.texts(tree.source, capIsoSensitivity, &current);
  EXPECT_EQ(current, 4u);
  EXPECT_EQ(sim.GetValue(capIsoSensitivity), 4);
  // The 21 entries have the indexes 0 to 20, so 21 is the first one outside. The refused set
  // leaves 4 in place.
  EXPECT_EQ(client.setUnsigned(tree.source, capIsoSensitivity, 21), resultValueOutOfBounds);
  EXPECT_EQ(sim.GetValue(capIsoSensitivity), 4);
}

TEST_F(ValuesTest, AListChosenByATestIsServedAsItIs) {
  const char packed[] = "Small\0Medium\0Large";
  // sizeof counts the final null as well: 5 + 1 + 6 + 1 + 5 + 1 = 19 bytes, so each of the three
  // texts ends with its own null.
  ASSERT_EQ(sim.SetTextList(capImageSize, packed, sizeof packed, 7), 0);
  std::uint32_t current = 0;
  EXPECT_EQ(client.texts(tree.source, capImageSize, &current),
            (std::vector<std::string>{"Small", "Medium", "Large"}));
  EXPECT_EQ(current, 7u) << "a current index outside the list stays as chosen";
  char copy[sizeof packed] = {};
  EXPECT_EQ(sim.GetTextList(capImageSize, copy, sizeof copy), sizeof packed);
  EXPECT_EQ(std::memcmp(copy, packed, sizeof packed), 0);
}

TEST_F(ValuesTest, AnEmptyListHasNoElementsAndNeedsNoBuffer) {
  ASSERT_EQ(sim.SetTextList(capWhiteBalance, nullptr, 0, 0), 0);
  MaidEnum list{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capWhiteBalance, typeEnumRef, reinterpret_cast<MaidParam>(&list)),
            0);
  EXPECT_EQ(list.elements, 0u);
  // With no elements there is nothing to copy, so the null pointer is accepted.
  list.data = nullptr;
  EXPECT_EQ(client.callAndWait(&tree.source, commandGetArray, capWhiteBalance, typeEnumRef,
                               reinterpret_cast<MaidParam>(&list)),
            0);
}

TEST_F(ValuesTest, AFModesAreAnEnumerationOf32BitValuesSetByIndex) {
  // The values differ from their indexes, so mixing the two up would show: index 2 holds 3 and
  // index 3 holds 7.
  const std::uint32_t values[] = {0, 2, 3, 7};
  ASSERT_EQ(sim.SetAFModeValues(values, 4, 2), 0);
  MaidEnum list{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capAFMode, typeEnumRef, reinterpret_cast<MaidParam>(&list)), 0);
  EXPECT_EQ(list.elements, 4u);
  EXPECT_EQ(list.elementSize, 4);
  // This is the current index, which selects the value 3, and not the value 2 that stands at index
  // 1.
  EXPECT_EQ(list.value, 2u);
  std::array<std::uint32_t, 4> read{};
  // The caller provides the memory, here four elements of four bytes, after the first call has
  // told how many are needed.
  list.data = read.data();
  ASSERT_EQ(client.callAndWait(&tree.source, commandGetArray, capAFMode, typeEnumRef, reinterpret_cast<MaidParam>(&list)),
            0);
  EXPECT_EQ(read, (std::array<std::uint32_t, 4>{0, 2, 3, 7}));

  // A set needs only the index in value; the other fields stay zero.
  MaidEnum choice{};
  choice.value = 3;
  ASSERT_EQ(client.callAndWait(&tree.source, commandSet, capAFMode, typeEnumRef, reinterpret_cast<MaidParam>(&choice)),
            0);
  // The simulator also keeps the index, not the 7 that it selects.
  EXPECT_EQ(sim.GetValue(capAFMode), 3);
  choice.value = 4;
  EXPECT_EQ(client.callAndWait(&tree.source, commandSet, capAFMode, typeEnumRef, reinterpret_cast<MaidParam>(&choice)),
            resultValueOutOfBounds);
}

TEST_F(ValuesTest, UnsignedSettingsKeepToTheirRange) {
  std::uint32_t area = 0;
  ASSERT_EQ(client.getUnsigned(tree.source, capAFArea, area), 0);
  EXPECT_EQ(area, 2u);
  EXPECT_EQ(client.setUnsigned(tree.source, capAFArea, 0), 0);
  // The accepted values end at 2, the default, and the refused 3 leaves the 0 set just before.
  EXPECT_EQ(client.setUnsigned(tree.source, capAFArea, 3), resultValueOutOfBounds);
  EXPECT_EQ(sim.GetValue(capAFArea), 0);
  EXPECT_EQ(client.setUnsigned(tree.source, capSaveMedia, 1), 0);
  EXPECT_EQ(sim.GetValue(capSaveMedia), 1);
}

TEST_F(ValuesTest, BatteryLevelIsAnIntegerThatMayBeNegative) {
  // Read as unsigned, -1 would turn into 4294967295, so the value is fetched as a signed integer.
  ASSERT_EQ(sim.SetValue(capBatteryLevel, -1), 0);
  std::int32_t level = 0;
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capBatteryLevel, typeIntegerRef,
                               reinterpret_cast<MaidParam>(&level)),
            0);
  EXPECT_EQ(level, -1);
}

TEST_F(ValuesTest, CameraTypeIs69UnlessChosen) {
  std::uint32_t type = 0;
  ASSERT_EQ(client.getUnsigned(tree.source, capCameraType, type), 0);
  EXPECT_EQ(type, 69u);
  // The new type shows in the next read, without opening the source again.
  sim.SetCameraType(70);
  ASSERT_EQ(client.getUnsigned(tree.source, capCameraType, type), 0);
  EXPECT_EQ(type, 70u);
}

TEST_F(ValuesTest, ALongNameIsCutToTheTextBuffer) {
  const std::string longName(300, 'N');
  sim.SetCameraName(longName.c_str());
  std::array<char, 300> buffer;
  // The fill makes any write beyond the cut visible. The 255 characters and their null take up
  // indexes 0 to 255, so index 256 must still hold the mark.
  buffer.fill('#');
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capName, typeTextRef, reinterpret_cast<MaidParam>(buffer.data())),
            0);
  EXPECT_EQ(std::strlen(buffer.data()), 255u);
  EXPECT_EQ(buffer[256], '#') << "nothing written past 256 characters";
}

TEST_F(ValuesTest, TheDefaultNameIsAnInventedModel) {
  // 256 characters are the most a text read writes, including the null.
  std::array<char, 256> name{};
  ASSERT_EQ(client.callAndWait(&tree.source, commandGet, capName, typeTextRef, reinterpret_cast<MaidParam>(name.data())), 0);
  EXPECT_STREQ(name.data(), "Corvid 7100");
}

TEST_F(ValuesTest, EverySetIsRecordedInOrderWithItsResult) {
  // Removes the records of any sets made while the source was opened, so that the three below have
  // the indexes 0 to 2.
  sim.ClearRecords();
  client.setUnsigned(tree.source, capIsoSensitivity, 3);
  // 9 is out of range, and the refused set is recorded all the same.
  client.setUnsigned(tree.source, capAFArea, 9);
  client.setUnsigned(tree.module, kNkMAIDCapability_ModuleMode, 1);
  ASSERT_EQ(sim.SetRecordCount(), 3u);
  MaidSimCommandRecord record{};
  ASSERT_EQ(sim.GetSetRecord(0, &record), 0);
  EXPECT_EQ(record.capability, capIsoSensitivity);
  EXPECT_EQ(record.value, 3);
  EXPECT_EQ(record.objectType, objectSource);
  EXPECT_EQ(record.result, 0);
  ASSERT_EQ(sim.GetSetRecord(1, &record), 0);
  EXPECT_EQ(record.capability, capAFArea);
  EXPECT_EQ(record.result, resultValueOutOfBounds);
  ASSERT_EQ(sim.GetSetRecord(2, &record), 0);
  EXPECT_EQ(record.objectType, objectModule);
  EXPECT_EQ(record.capability, kNkMAIDCapability_ModuleMode);
  // Three records end at index 2; asking for one past the last gives -1.
  EXPECT_EQ(sim.GetSetRecord(3, &record), -1);
}

}  // namespace
