/*
 * Checks which camera models count as a supported Canon or Nikon body. Each row of bodyCases is
 * turned by abilitiesOf() into a libgphoto2 abilities record, and supportedBrand() must answer
 * with the row's brand, or with nothing for a body that is turned away. The rows vary the model
 * name, the driver path and the operations.
 */
#include "real/common/SupportedBodies.h"

#include <gtest/gtest.h>

#include <cstring>

using vendrasko::real::Brand;
using vendrasko::real::supportedBrand;

namespace {

struct BodyCase {
  const char* name;
  const char* model;
  const char* library;
  // An integer because joining the enum's flags with | gives one; abilitiesOf() casts it back.
  int operations;
  std::optional<Brand> brand;
};

CameraAbilities abilitiesOf(const BodyCase& body) {
  CameraAbilities abilities{};
  // Copies at most one byte less than the field holds; as the record starts zeroed, a longer text
  // is cut and still ends in a zero byte.
  std::strncpy(abilities.model, body.model, sizeof abilities.model - 1);
  std::strncpy(abilities.library, body.library, sizeof abilities.library - 1);
  abilities.operations = static_cast<CameraOperation>(body.operations);
  return abilities;
}

constexpr const char* ptp2 = "/usr/lib/x86_64-linux-gnu/libgphoto2/2.5.30/ptp2.so";
constexpr int capture = GP_OPERATION_CAPTURE_IMAGE | GP_OPERATION_CAPTURE_PREVIEW | GP_OPERATION_CONFIG;

// The driver is told by its file name: "ptp2.so" in a path and plain "ptp2" count, while
// "/opt/ptp2/sierra.so" does not, although a folder has that name.
const BodyCase bodyCases[] = {
    {"CanonEos", "Canon EOS 5D Mark III", ptp2, capture, Brand::Canon},
    {"CanonEosOverTheNetwork", "Canon EOS (WLAN)", ptp2, capture, Brand::Canon},
    {"CanonPowerShotOnPtp", "Canon PowerShot G9 (PTP mode)", ptp2, capture, std::nullopt},
    {"CanonOnItsOldDriver", "Canon EOS 300D (normal mode)", "/usr/lib/libgphoto2/2.5.30/canon.so", capture,
     std::nullopt},
    {"CanonWithoutRemoteRelease", "Canon EOS 350D (PTP mode)", ptp2, GP_OPERATION_CONFIG, std::nullopt},
    {"NikonDslr", "Nikon DSC D850", ptp2, capture, Brand::Nikon},
    {"NikonMirrorless", "Nikon Z6_2", ptp2, capture, Brand::Nikon},
    {"NikonStaticBuild", "Nikon DSC D750", "ptp2", capture, Brand::Nikon},
    {"NikonCoolpix", "Nikon Coolpix P1000", ptp2, capture, std::nullopt},
    {"NikonBridge", "Nikon P950", ptp2, capture, std::nullopt},
    {"NikonActionCamera", "Nikon KeyMission 170", ptp2, capture, std::nullopt},
    {"OtherMaker", "Sony Alpha-A7 III (Control)", ptp2, capture, std::nullopt},
    {"LibraryNamedLikePtp2ElsewhereInThePath", "Nikon DSC D750", "/opt/ptp2/sierra.so", capture, std::nullopt},
};

class SupportedBodiesTest : public testing::TestWithParam<BodyCase> {};

TEST_P(SupportedBodiesTest, BrandOfTheBody) { EXPECT_EQ(supportedBrand(abilitiesOf(GetParam())), GetParam().brand); }

INSTANTIATE_TEST_SUITE_P(Bodies, SupportedBodiesTest, testing::ValuesIn(bodyCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
