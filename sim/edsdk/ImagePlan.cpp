// Image quality value -> files of a shot.
#include "sim/edsdk/ImagePlan.h"

#include <algorithm>
#include <array>
#include <optional>

namespace edsdk_sim {
namespace {

// Decodes a packed image quality value into one or two file descriptions. planShot cuts the value
// into a main and a second image, and planImage looks up the size of each in the table for its
// kind and scales it. A combination the tables do not hold comes back as nullopt, which planShot
// replaces for the main image and drops for the second.
constexpr EdsUInt32 kNoSecondImage = 0x1F;
constexpr EdsUInt32 kKindJpeg = 1;
constexpr EdsUInt32 kKindCrw = 2;
constexpr EdsUInt32 kKindRaw = 4;
constexpr EdsUInt32 kKindCr2 = 6;

struct SizeEntry {
  EdsUInt32 code;
  int width;
  int height;
};

// JPEG sizes: Large, Medium, Small, Medium 1, Medium 2, Small1, Small2, Small3.
constexpr std::array kJpegSizes{
    SizeEntry{0, 6000, 4000}, SizeEntry{1, 3984, 2656}, SizeEntry{2, 2976, 1984}, SizeEntry{5, 4464, 2976},
    SizeEntry{6, 3360, 2240}, SizeEntry{14, 2976, 1984}, SizeEntry{15, 1920, 1280}, SizeEntry{16, 720, 480},
};
// RAW sizes: full, medium RAW, small RAW.
constexpr std::array kRawSizes{SizeEntry{0, 6000, 4000}, SizeEntry{1, 4500, 3000}, SizeEntry{2, 3000, 2000}};

template <std::size_t N>
std::optional<SizeEntry> sizeFor(const std::array<SizeEntry, N>& table, EdsUInt32 code) {
  const auto found = std::find_if(table.begin(), table.end(), [code](const SizeEntry& entry) { return entry.code == code; });
  if (found == table.end()) return std::nullopt;
  return *found;
}

int jpegQualityFor(EdsUInt32 compression) {
  switch (compression) {
    case 2: return 80;  // Normal
    case 5: return 97;  // Superfine
    default: return 92;  // Fine
  }
}

// The divisor must not be 0. Each side stays at least 1 pixel: 720 x 480 divided by 1000 would
// otherwise give 0 x 0.
std::optional<ImagePlan> planImage(EdsUInt32 size, EdsUInt32 kind, EdsUInt32 compression, int divisor) {
  const auto scaled = [divisor](const SizeEntry& entry, FileKind fileKind, int quality, const char* extension) {
    return ImagePlan{fileKind, std::max(1, entry.width / divisor), std::max(1, entry.height / divisor), quality,
                     extension};
  };
  if (kind == kKindJpeg) {
    if (const auto entry = sizeFor(kJpegSizes, size)) return scaled(*entry, FileKind::Jpeg, jpegQualityFor(compression), "JPG");
  } else if (kind == kKindRaw || kind == kKindCr2 || kind == kKindCrw) {
    if (const auto entry = sizeFor(kRawSizes, size)) return scaled(*entry, FileKind::Raw, 0, kind == kKindCrw ? "CRW" : "CR2");
  }
  return std::nullopt;
}

}  // namespace

std::vector<ImagePlan> planShot(EdsUInt32 imageQuality, int scaleDivisor) {
  // At divisor 1, 0x00640013 gives size 0, kind 6, compression 4 here and size 0, kind 1,
  // compression 3 below: a 6000 x 4000 CR2 and a 6000 x 4000 JPG of quality 92.
  const auto main = planImage((imageQuality >> 24) & 0x1F, (imageQuality >> 20) & 0xF, (imageQuality >> 16) & 0xF,
                              scaleDivisor);
  // Size 0 is in the JPEG table, so there is always a plan to dereference. The second image is
  // ignored here, even if its own parts are known.
  if (!main) return {*planImage(0, kKindJpeg, 3, scaleDivisor)};
  std::vector<ImagePlan> plans{*main};
  if (((imageQuality >> 8) & 0x1F) != kNoSecondImage) {
    if (const auto second = planImage((imageQuality >> 8) & 0x1F, (imageQuality >> 4) & 0xF, imageQuality & 0xF,
                                      scaleDivisor)) {
      plans.push_back(*second);
    }
  }
  // A JPEG main image moves behind a RAW second one; two files of the same kind keep their order,
  // main first.
  std::stable_sort(plans.begin(), plans.end(),
                   [](const ImagePlan& a, const ImagePlan& b) { return a.kind == FileKind::Raw && b.kind != FileKind::Raw; });
  return plans;
}

}  // namespace edsdk_sim
