/*
 * Gives each test its own simulated body, scratch directory and recorded run, and helpers to
 * compare what the program did with what the body saw. SetUp publishes the body's port before open
 * constructs the camera, so tests call open themselves, after any changes to the body. TearDown
 * takes things apart from the camera inward, ending with the body.
 */
#include "tests/real/edsdk/CanonBodyFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "shared/TransferState.h"
#include "support/Environment.h"
#include "win32/Win32.h"

void CanonBodyFixture::SetUp() {
  body.emplace(ptpsim::Model::canon);
  testsupport::setEnvironment("VENDRASKO_CANON_PORT", body->portPath().c_str());
  scratch.emplace("vendrasko-canon-gphoto2");
  workDir = scratch->path();
  run.emplace();
  // One file per shot, as the window sets it for a JPEG quality.
  imagesPerShot = 1;
}

void CanonBodyFixture::TearDown() {
  // The camera goes first, while the run, the directory and the body it works with still exist.
  camera.reset();
  run.reset();
  scratch.reset();
  ::unsetenv("VENDRASKO_CANON_PORT");
  body.reset();
}

CanonCamera& CanonBodyFixture::open() {
  camera.emplace();
  return *camera;
}

bool CanonBodyFixture::pumpUntil(const std::function<bool()>& done, unsigned limitMs) {
  return testsupport::pumpMessagesUntil(done, limitMs);
}

std::int64_t CanonBodyFixture::bodyValue(std::uint16_t code) {
  const std::optional<ptpsim::PropValue> value = body->body().propertyValue(code);
  // A missing property reads as -1; one holding something other than an integer makes std::get
  // throw.
  return value ? std::get<std::int64_t>(*value) : -1;
}

void CanonBodyFixture::setBodyValue(std::uint16_t code, std::int64_t value) {
  // A failure ends only this helper, so the calling test runs on.
  ASSERT_TRUE(body->body().setPropertyValue(code, ptpsim::PropValue{value}));
}

std::string CanonBodyFixture::bodyMade(const std::string& name) {
  // Files without stored bytes are passed over, and no match gives an empty string.
  for (const ptpsim::StoredObject& file : body->body().madeFiles())
    if (file.name == name && file.bytes) return std::string(file.bytes->begin(), file.bytes->end());
  return {};
}

std::vector<std::string> CanonBodyFixture::bodyFiles() {
  std::vector<std::string> names;
  for (const ptpsim::StoredObject& object : body->body().objects())
    if (!object.folder()) names.push_back(object.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint16_t> CanonBodyFixture::bodyOperations() {
  std::vector<std::uint16_t> codes;
  for (const ptpsim::OperationRecord& record : body->body().operations()) codes.push_back(record.code);
  return codes;
}

std::vector<std::string> CanonBodyFixture::filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so names are sorted for comparison.
  std::sort(names.begin(), names.end());
  return names;
}

std::string CanonBodyFixture::readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool CanonBodyFixture::isWholeJpeg(const std::string& bytes) {
  // Checks only the length and the start and end markers, not what lies between.
  return bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
         static_cast<unsigned char>(bytes[bytes.size() - 2]) == 0xFF &&
         static_cast<unsigned char>(bytes[bytes.size() - 1]) == 0xD9;
}
