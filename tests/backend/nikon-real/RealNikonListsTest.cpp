// Every list the window fills for a body behind libgphoto2, with its current entry, and every
// setter: the value reaches the body, and a value the body does not take is refused.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "backend/nikon-real/RealNikonTestSupport.h"
#include "nikon/NikonState.h"
#include "sim/ptp/Codes.h"
#include "sim/ptp/NikonCodes.h"

namespace realnikontest {
namespace {

using ::testing::ElementsAreArray;

// The check in SetUp is fatal, and googletest then skips the test body, so no list or setter test
// runs against a camera that did not find the body.
class RealNikonListsTest : public RealNikonTest {
 protected:
  void SetUp() override {
    RealNikonTest::SetUp();
    openCamera();
    ASSERT_EQ(camera->nikonPresent, 1);
  }

  // -1 stands for a property the body lacks and also for one that is not an integer. A text
  // property such as the image size therefore has to be read from the variant itself.
  std::int64_t bodyValue(std::uint16_t code) const {
    const auto value = body->propertyValue(code);
    return value && std::holds_alternative<std::int64_t>(*value) ? std::get<std::int64_t>(*value) : -1;
  }
};

// The load function returns the position of the current entry, and texts then reads the tables and
// counts of the same camera. With Iso, a return of 2 names the second expected text, "200".
struct TextList {
  const char* name;
  std::function<std::int32_t(NikonCamera&)> load;
  std::function<std::vector<std::string>(NikonCamera&)> texts;
  std::vector<std::string> expected;
  std::int32_t current;  // 1-based
};

// N is deduced from the table, so the count can never lead past its last row. A negative count
// turns into a huge unsigned number and is cut to N as well, which gives the whole table. Each row
// becomes a string that ends at its first zero byte.
template <std::size_t N, std::size_t Size>
std::vector<std::string> slots(const char (&table)[N][Size], std::int32_t count) {
  return std::vector<std::string>(&table[0], &table[0] + std::min<std::size_t>(N, static_cast<std::size_t>(count)));
}

class RealNikonTextListTest : public RealNikonListsTest, public ::testing::WithParamInterface<TextList> {};

TEST_P(RealNikonTextListTest, ReadsTheBodysChoicesAndCurrentEntry) {
  const TextList& list = GetParam();
  // The load has to come before the texts are read: the count that cuts the table belongs to the
  // list just loaded.
  EXPECT_EQ(list.load(*camera), list.current);
  EXPECT_THAT(list.texts(*camera), ElementsAreArray(list.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, RealNikonTextListTest,
    ::testing::Values(
        TextList{"Iso", [](NikonCamera& c) { return c.loadIsoList(); },
                 [](NikonCamera& c) { return slots(c.isoTextTable, c.isoCount); },
                 {"100", "200", "400", "800", "1600", "3200", "6400"}, 2},
        TextList{"Compression", [](NikonCamera& c) { return c.loadCompressionList(); },
                 [](NikonCamera& c) { return slots(c.compressionTextTable, c.compressionCount); },
                 {"JPEG Basic", "JPEG Normal", "JPEG Fine", "NEF (Raw)", "NEF+Basic", "NEF+Normal", "NEF+Fine"}, 3},
        TextList{"ImageSize", [](NikonCamera& c) { return c.loadImageSizeList(); },
                 [](NikonCamera& c) { return slots(imageSizeTexts, c.imageSizeCount); },
                 {"3008x2000", "2256x1496", "1504x1000"}, 1},
        TextList{"WhiteBalance", [](NikonCamera& c) { return c.loadWhiteBalanceList(); },
                 [](NikonCamera& c) { return slots(whiteBalanceTexts, c.whiteBalanceCount); },
                 {"Automatic", "Daylight", "Fluorescent", "Tungsten", "Flash", "Cloudy", "Shade", "Preset"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The body's values have gaps, so position and value differ: position 2 holds value 4. The current
// index counts from 0 here, unlike the text lists.
TEST_F(RealNikonListsTest, AfModesAreTheBodysValuesWithTheirCurrentIndex) {
  camera->loadAFModeList();
  EXPECT_EQ(camera->nofafmode, 3);
  EXPECT_THAT(std::vector<std::uint32_t>(afModeValues, afModeValues + 3), ElementsAreArray({0u, 2u, 4u}));
  EXPECT_EQ(camera->afinde, 0);
}

// The current area, 1, is the number the body itself holds under LiveViewAFArea, as the refusal
// test below reads it.
TEST_F(RealNikonListsTest, AfAreaIsTheBodysValue) {
  camera->loadAFArea();
  EXPECT_EQ(camera->nofafarea, 3);
  EXPECT_EQ(camera->afareainde, 1);
}

// The setters count entries from 0, while the text lists report their current entry from 1. Iso
// 200 is reported as 2, but setIso(4) picks the fifth text, "1600".
struct Setter {
  const char* name;
  std::function<bool(NikonCamera&)> set;
  std::uint16_t property;
  std::int64_t expected;  // the body's value afterwards
};

class RealNikonSetterTest : public RealNikonListsTest, public ::testing::WithParamInterface<Setter> {};

// No list is loaded by the test before the set, so a setter must not rely on its caller having
// done so.
TEST_P(RealNikonSetterTest, TheChosenEntryReachesTheBody) {
  const Setter& setter = GetParam();
  EXPECT_TRUE(setter.set(*camera));
  EXPECT_EQ(bodyValue(setter.property), setter.expected);
}

// The expected numbers are the body's codes, not positions: compression entry 6 is stored as 7,
// white balance entry 5 ("Cloudy") as 0x8010, and AF mode entry 2 as 4.
INSTANTIATE_TEST_SUITE_P(
    Setters, RealNikonSetterTest,
    ::testing::Values(
        Setter{"Iso", [](NikonCamera& c) { return c.setIso(4); }, ptpsim::prop::ExposureIndex, 1600},
        Setter{"Compression", [](NikonCamera& c) { return c.setCompression(6); }, ptpsim::prop::CompressionSetting, 7},
        Setter{"WhiteBalance", [](NikonCamera& c) { return c.setWhiteBalance(5); }, ptpsim::prop::WhiteBalance, 0x8010},
        Setter{"AfMode", [](NikonCamera& c) { return c.setAFMode(2); }, ptpsim::nikon::prop::LiveViewAFFocus, 4},
        Setter{"AfArea", [](NikonCamera& c) { return c.setAFArea(0); }, ptpsim::nikon::prop::LiveViewAFArea, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept out of the setter table because the body holds this property as text, for which bodyValue
// would give -1.
TEST_F(RealNikonListsTest, TheImageSizeReachesTheBody) {
  EXPECT_TRUE(camera->setImageSize(2));
  const auto value = body->propertyValue(ptpsim::prop::ImageSize);
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(std::get<std::string>(*value), "1504x1000");
}

TEST_F(RealNikonListsTest, AnEntryTheBodyDoesNotOfferIsRefusedAndChangesNothing) {
  // Seven ISO texts occupy entries 0 to 6, so 7 is the first one past the end.
  EXPECT_FALSE(camera->setIso(7));
  EXPECT_EQ(bodyValue(ptpsim::prop::ExposureIndex), 200);
  // Subject tracking (3) is offered, spot (4) is not.
  EXPECT_FALSE(camera->setAFArea(4));
  EXPECT_EQ(bodyValue(ptpsim::nikon::prop::LiveViewAFArea), 1);
}

TEST_F(RealNikonListsTest, ASettingTheBodyRefusesIsAFailedSet) {
  // Entry 3 is a valid choice, so the failure can come only from the body's answer and not from a
  // range check.
  body->setFault(ptpsim::op::SetDevicePropValue, ptpsim::Fault{ptpsim::Fault::Kind::respond,
                                                                ptpsim::rc::InvalidDevicePropValue});
  EXPECT_FALSE(camera->setIso(3));
  EXPECT_EQ(bodyValue(ptpsim::prop::ExposureIndex), 200);
  // Refused once: the next set goes through.
  EXPECT_TRUE(camera->setIso(3));
  EXPECT_EQ(bodyValue(ptpsim::prop::ExposureIndex), 800);
}

}  // namespace
}  // namespace realnikontest
