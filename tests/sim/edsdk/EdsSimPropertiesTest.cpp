// Properties: sizes and types, realistic value lists in the Canon codes, writes checked against
// the lists, and every bad size or id answered with an error, never written past the buffer.
#include <algorithm>
#include <array>
#include <cstring>

#include "tests/sim/edsdk/EdsTestSupport.h"

namespace edsdk_test {
namespace {

using PropertiesTest = EdsTest;

// One expected answer of EdsGetPropertySize. Type and size are compared exactly, and the reported
// size is also the length of the read that follows, so a row has to change together with the
// library's answer.
struct PropertyRow {
  const char* name;
  EdsPropertyID id;
  EdsDataType type;
  EdsUInt32 size;
};

// Names the row in test output.
void PrintTo(const PropertyRow& row, std::ostream* out) { *out << row.name; }

class PropertySizeTest : public EdsTest, public ::testing::WithParamInterface<PropertyRow> {};

// Works in the order a caller has to: ask for the size, make a buffer of that size, then read with
// the same number. The read takes no other size, so a wrong answer in the first step would fail
// the second.
TEST_P(PropertySizeTest, SizeAndTypeAsTheProgramReadsThem) {
  EdsCameraRef camera = openCamera();
  EdsDataType type = 0;
  EdsUInt32 size = 0;
  // ASSERT rather than EXPECT, because the buffer and the read below are built from this size.
  ASSERT_EQ(EdsGetPropertySize(camera, GetParam().id, 0, &type, &size), kEdsOk);
  EXPECT_EQ(type, GetParam().type);
  EXPECT_EQ(size, GetParam().size);
  std::vector<std::uint8_t> buffer(size);
  EXPECT_EQ(EdsGetPropertyData(camera, GetParam().id, 0, size, buffer.data()), kEdsOk);
}

// The last argument turns each row's name into the end of the test's name, as in
// SizeAndTypeAsTheProgramReadsThem/Battery. GoogleTest wants these names unique and made of
// letters, digits and underscores. FocusInfo is the one row that is a structure; the others are
// 4-byte numbers.
INSTANTIATE_TEST_SUITE_P(
    CameraProperties, PropertySizeTest,
    ::testing::Values(PropertyRow{"Battery", kEdsPropBatteryLevel, kEdsDataTypeUInt32, 4},
                      PropertyRow{"SaveTo", kEdsPropSaveTo, kEdsDataTypeUInt32, 4},
                      PropertyRow{"ImageQuality", kEdsPropImageQuality, kEdsDataTypeUInt32, 4},
                      PropertyRow{"FocusInfo", kEdsPropFocusInfo, kEdsDataTypeFocusInfo, 19224},
                      PropertyRow{"WhiteBalance", kEdsPropWhiteBalance, kEdsDataTypeUInt32, 4},
                      PropertyRow{"Iso", kEdsPropIsoSpeed, kEdsDataTypeUInt32, 4},
                      PropertyRow{"OutputDevice", kEdsPropEvfOutputDevice, kEdsDataTypeUInt32, 4},
                      PropertyRow{"AfMode", kEdsPropEvfAFMode, kEdsDataTypeUInt32, 4},
                      PropertyRow{"Record", kEdsPropRecord, kEdsDataTypeUInt32, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// Values a property's list has to include. It is a subset, so the library may list more without
// breaking the test. They are signed because EdsPropertyDesc holds EdsInt32, while the current
// value is read as EdsUInt32.
struct ListRow {
  const char* name;
  EdsPropertyID id;
  std::vector<EdsInt32> mustContain;
};

// Names the row in test output.
void PrintTo(const ListRow& row, std::ostream* out) { *out << row.name; }

class PropertyListTest : public EdsTest, public ::testing::WithParamInterface<ListRow> {};

// Checks the list from three sides: the required values are in it, the current value is in it, and
// each value in it is accepted by a write. The last side keeps the list and the check on writes
// from drifting apart.
TEST_P(PropertyListTest, ListsRealisticValuesAndTheCurrentOneIsAmongThem) {
  EdsCameraRef camera = openCamera();
  EdsPropertyDesc desc{};
  ASSERT_EQ(EdsGetPropertyDesc(camera, GetParam().id, &desc), kEdsOk);
  // Both bounds on the count come before the pointers are formed, since the count decides how far
  // the loops walk through desc.values. From 2 to 128 entries pass.
  ASSERT_GT(desc.numElements, 1);
  ASSERT_LE(desc.numElements, 128);
  const EdsInt32* begin = desc.values;
  const EdsInt32* end = begin + desc.numElements;
  for (EdsInt32 value : GetParam().mustContain) EXPECT_NE(std::find(begin, end, value), end) << value;
  EdsUInt32 current = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, GetParam().id, 0, 4, &current), kEdsOk);
  // The cast brings the unsigned reading to the list's element type, so that find compares like
  // with like.
  EXPECT_NE(std::find(begin, end, static_cast<EdsInt32>(current)), end);
  // Every listed value can be written and reads back.
  for (const EdsInt32* value = begin; value != end; ++value) {
    // Reading back after each write catches a write that answers kEdsOk but keeps the earlier
    // value. The loop leaves the last listed value current, which does not reach other tests
    // because SetUp resets the library.
    ASSERT_EQ(EdsSetPropertyData(camera, GetParam().id, 0, 4, value), kEdsOk);
    EdsUInt32 read = 0;
    ASSERT_EQ(EdsGetPropertyData(camera, GetParam().id, 0, 4, &read), kEdsOk);
    EXPECT_EQ(read, static_cast<EdsUInt32>(*value));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PropertyListTest,
    ::testing::Values(
        // Auto, 100, 400, 6400
        ListRow{"Iso", kEdsPropIsoSpeed, {0x00, 0x48, 0x58, 0x78}},
        // Large JPEG Fine, RAW, RAW + Large JPEG Fine, Small1 JPEG Fine
        ListRow{"ImageQuality", kEdsPropImageQuality, {0x0013FF0F, 0x0064FF0F, 0x00640013, 0x0E13FF0F}},
        // Auto, Daylight, Cloudy, Tungsten
        ListRow{"WhiteBalance", kEdsPropWhiteBalance, {0, 1, 2, 3}},
        // 1-point, face tracking, zone
        ListRow{"AfMode", kEdsPropEvfAFMode, {1, 2, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

// The error code alone would not show whether the refused value was stored, so the ISO speed is
// read before and after the write and compared.
TEST_F(PropertiesTest, AValueOutsideTheListIsRefusedAndNothingChanges) {
  EdsCameraRef camera = openCamera();
  EdsUInt32 before = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &before), kEdsOk);
  // Has to stay out of the library's default ISO list. If it were listed there, this write would
  // succeed.
  const EdsUInt32 notListed = 0x83;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &notListed), kEdsErrInvalidParameter);
  EdsUInt32 after = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &after), kEdsOk);
  EXPECT_EQ(after, before);
}

// The EdsSim calls take the camera's index, not a reference, and work while the session is open:
// the next EdsGetPropertyDesc and EdsGetPropertyData show the new list and value. The new list
// holds 0x83, which the default list refuses.
TEST_F(PropertiesTest, TestsCanMakeAnUnlistedValueCurrentAndReplaceTheList) {
  EdsCameraRef camera = openCamera();
  const std::array<EdsInt32, 3> iso{0x00, 0x48, 0x83};
  ASSERT_EQ(EdsSimSetPropertyDesc(0, kEdsPropIsoSpeed, iso.data(), 3), kEdsOk);
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropWhiteBalance, 7), kEdsOk);
  EdsPropertyDesc desc{};
  ASSERT_EQ(EdsGetPropertyDesc(camera, kEdsPropIsoSpeed, &desc), kEdsOk);
  ASSERT_EQ(desc.numElements, 3);
  EXPECT_EQ(desc.values[2], 0x83);
  EdsUInt32 whiteBalance = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropWhiteBalance, 0, 4, &whiteBalance), kEdsOk);
  EXPECT_EQ(whiteBalance, 7u);
  // One more than the 128 entries a list may have. The array holds only 3, so the count has to be
  // refused before the values are read.
  EXPECT_EQ(EdsSimSetPropertyDesc(0, kEdsPropIsoSpeed, iso.data(), 129), kEdsErrInvalidParameter);
  // The battery level takes no value list, and the answer is a different error from the one for a
  // bad count.
  EXPECT_EQ(EdsSimSetPropertyDesc(0, kEdsPropBatteryLevel, iso.data(), 3), kEdsErrPropertyUnavailable);
}

// The level is set through the simulator because a program's own write to it is refused. On mains
// power the reading is 0xFFFFFFFF, so a caller has to test for that value before it treats the
// number as a level.
TEST_F(PropertiesTest, BatteryReportsLevelOrMains) {
  EdsCameraRef camera = openCamera();
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropBatteryLevel, 42), kEdsOk);
  EdsUInt32 level = 0;
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropBatteryLevel, 0, 4, &level), kEdsOk);
  EXPECT_EQ(level, 42u);
  ASSERT_EQ(EdsSimSetPropertyValue(0, kEdsPropBatteryLevel, kEdsBatteryOnMains), kEdsOk);
  ASSERT_EQ(EdsGetPropertyData(camera, kEdsPropBatteryLevel, 0, 4, &level), kEdsOk);
  EXPECT_EQ(level, 0xFFFFFFFFu);
}

// The focus information is 19224 bytes, yet a 4-byte write answers kEdsErrInvalidParameter and not
// kEdsErrWrongPropertySize: being read-only counts before the size does.
TEST_F(PropertiesTest, ReadOnlyPropertiesRefuseWrites) {
  EdsCameraRef camera = openCamera();
  const EdsUInt32 value = 50;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropBatteryLevel, 0, 4, &value), kEdsErrInvalidParameter);
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropFocusInfo, 0, 4, &value), kEdsErrInvalidParameter);
}

TEST_F(PropertiesTest, UnlistedWritablePropertiesCheckTheirValues) {
  EdsCameraRef camera = openCamera();
  // 0 is refused here although the output device accepts it, so each property needs its own check.
  for (const EdsUInt32 bad : {0u, 4u}) {
    EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropSaveTo, 0, 4, &bad), kEdsErrInvalidParameter) << bad;
  }
  const EdsUInt32 badDevice = 4;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropEvfOutputDevice, 0, 4, &badDevice), kEdsErrInvalidParameter);
  // Neither the start nor the stop value. A valid value that comes at the wrong moment gets
  // kEdsErrDeviceBusy instead, so the two errors tell a bad number from a bad state.
  const EdsUInt32 badRecord = 3;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropRecord, 0, 4, &badRecord), kEdsErrInvalidParameter);
}

// The size has to match exactly: for the 4-byte ISO speed both 2 and 8 are errors, so a buffer
// with room to spare is refused as well.
TEST_F(PropertiesTest, WrongSizesAndUnknownIdsAreErrorsAndNothingIsWrittenPastTheBuffer) {
  EdsCameraRef camera = openCamera();
  std::array<std::uint8_t, 64> buffer{};
  // A known byte in all 64 places makes a stray write visible. The sizes asked for below are 16, 2
  // and 8, so even a read wrongly carried out at the requested size would land inside the array.
  buffer.fill(0xAB);
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropFocusInfo, 0, 16, buffer.data()), kEdsErrWrongPropertySize);
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropIsoSpeed, 0, 2, buffer.data()), kEdsErrWrongPropertySize);
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropIsoSpeed, 0, 8, buffer.data()), kEdsErrWrongPropertySize);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t byte) { return byte == 0xAB; }));

  // A listed ISO value, so that the size is the only thing wrong in the next call and the id the
  // only thing wrong in the one after it.
  const EdsUInt32 value = 0x48;
  EXPECT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 2, &value), kEdsErrWrongPropertySize);
  EXPECT_EQ(EdsSetPropertyData(camera, 0x9999, 0, 4, &value), kEdsErrPropertyUnavailable);
  EXPECT_EQ(EdsGetPropertyData(camera, 0x9999, 0, 4, buffer.data()), kEdsErrPropertyUnavailable);
  EdsDataType type = 0;
  EdsUInt32 size = 0;
  EXPECT_EQ(EdsGetPropertySize(camera, 0x9999, 0, &type, &size), kEdsErrPropertyUnavailable);
  EdsPropertyDesc desc{};
  EXPECT_EQ(EdsGetPropertyDesc(camera, 0x9999, &desc), kEdsErrPropertyUnavailable);
  // Live-view image properties belong to the image, not the camera.
  EXPECT_EQ(EdsGetPropertySize(camera, kEdsPropEvfCoordinateSystem, 0, &type, &size), kEdsErrPropertyUnavailable);
}

// Takes the steps of openCamera by hand and leaves out EdsOpenSession. The reference itself is
// valid, so the error is about the session and not about the handle.
TEST_F(PropertiesTest, PropertiesNeedAnOpenSession) {
  ASSERT_EQ(EdsInitializeSDK(), kEdsOk);
  EdsCameraListRef list = nullptr;
  ASSERT_EQ(EdsGetCameraList(&list), kEdsOk);
  EdsCameraRef camera = nullptr;
  ASSERT_EQ(EdsGetChildAtIndex(list, 0, &camera), kEdsOk);
  EdsUInt32 value = 0;
  EXPECT_EQ(EdsGetPropertyData(camera, kEdsPropBatteryLevel, 0, 4, &value), kEdsErrSessionNotOpen);
  EXPECT_EQ(EdsSendCommand(camera, kEdsCmdPressShutterButton, kEdsShutterOff), kEdsErrSessionNotOpen);
}

TEST_F(PropertiesTest, WritesAreRecordedInOrderWithTheirResults) {
  EdsCameraRef camera = openCamera();
  // Makes index 0 the first write below, whatever was recorded while the camera was opened.
  EdsSimClearRecords();
  const EdsUInt32 saveTo = kEdsSaveToHost;
  const EdsUInt32 badIso = 0x83;
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropSaveTo, 0, 4, &saveTo), kEdsOk);
  // A refused write is recorded too, with the value that was tried and the error it got.
  ASSERT_EQ(EdsSetPropertyData(camera, kEdsPropIsoSpeed, 0, 4, &badIso), kEdsErrInvalidParameter);
  ASSERT_EQ(EdsSimPropertyWriteCount(), 2);
  EdsSimPropertyWrite write{};
  ASSERT_EQ(EdsSimGetPropertyWrite(0, &write), kEdsOk);
  EXPECT_EQ(write.id, kEdsPropSaveTo);
  EXPECT_EQ(write.value, kEdsSaveToHost);
  EXPECT_EQ(write.result, kEdsOk);
  ASSERT_EQ(EdsSimGetPropertyWrite(1, &write), kEdsOk);
  EXPECT_EQ(write.id, kEdsPropIsoSpeed);
  EXPECT_EQ(write.value, 0x83u);
  EXPECT_EQ(write.result, kEdsErrInvalidParameter);
  // Two writes have the indexes 0 and 1, so 2 is the first one past the end.
  EXPECT_EQ(EdsSimGetPropertyWrite(2, &write), kEdsErrInvalidParameter);
}

// The name comes to 101 characters, and the final exclamation mark shows a cut of even one
// character. A name of 400 comes back as its first 255. The second name is set while the session
// is open and still appears in the next answer.
TEST_F(PropertiesTest, DeviceInfoKeepsALongModelName) {
  const std::string longName(100, 'x');
  ASSERT_EQ(EdsSimSetModelName(0, (longName + "!").c_str()), kEdsOk);
  EdsCameraRef camera = openCamera();
  EdsDeviceInfo info{};
  ASSERT_EQ(EdsGetDeviceInfo(camera, &info), kEdsOk);
  EXPECT_EQ(std::string(info.description), longName + "!");
  const std::string tooLong(400, 'y');
  ASSERT_EQ(EdsSimSetModelName(0, tooLong.c_str()), kEdsOk);
  ASSERT_EQ(EdsGetDeviceInfo(camera, &info), kEdsOk);
  EXPECT_EQ(std::strlen(info.description), 255u);
}

// Relies on the reset in SetUp to bring back the default name after a test that has set another.
TEST_F(PropertiesTest, DefaultModelIsMadeUp) {
  EdsCameraRef camera = openCamera();
  EdsDeviceInfo info{};
  ASSERT_EQ(EdsGetDeviceInfo(camera, &info), kEdsOk);
  EXPECT_STREQ(info.description, "Vendrasko Sim Camera A");
}

}  // namespace
}  // namespace edsdk_test
