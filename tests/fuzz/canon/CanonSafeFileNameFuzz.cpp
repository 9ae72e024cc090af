// The reduction of a camera's file name to a plain name for the current directory, called as
// the download calls it: the item record's 256-character name (not necessarily terminated)
// into the 100 characters of `fname`.
//
// Input: the name record, as much of it as the input holds; the rest is zero.
#include <cstring>
#include <memory>

#include "canon/SafeFileName.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/WorkDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  // Heap blocks of the exact sizes, so that a sanitizer sees any access past them.
  constexpr std::size_t kNameSize = 256;
  constexpr std::size_t kOutSize = 100;
  auto name = std::make_unique<char[]>(kNameSize);
  auto out = std::make_unique<char[]>(kOutSize);
  input.takeBytes(name.get(), kNameSize);
  canon::safeBaseName(name.get(), kNameSize, out.get(), kOutSize);

  const std::size_t length = strnlen(out.get(), kOutSize);
  fuzz::expect(length < kOutSize, "name without its end");
  fuzz::expect(length > 0, "empty name");
  fuzz::expect(std::strcmp(out.get(), ".") != 0 && std::strcmp(out.get(), "..") != 0, "name of a folder");
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    fuzz::expect(c != '/' && c != '\\' && c >= 0x20 && c != 0x7F, "separator or control character kept");
  }
  return 0;
}
