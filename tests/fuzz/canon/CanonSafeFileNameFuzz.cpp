// The reduction of a camera's file name to a plain name for the current directory, called as
// the download calls it: the item record's 256-character name (not necessarily terminated)
// into a buffer of the longest file name.
//
// Input: the name record, as much of it as the input holds; the rest is zero.
#include <cctype>
#include <cstring>
#include <string>
#include <memory>

#include "canon/SafeFileName.h"
#include "fuzz/common/FuzzInput.h"
#include "fuzz/common/WorkDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  // Heap blocks of the exact sizes, so that a sanitizer sees any access past them.
  constexpr std::size_t kNameSize = 256;
  constexpr std::size_t kOutSize = canon::kFileNameSize;
  auto name = std::make_unique<char[]>(kNameSize);
  auto out = std::make_unique<char[]>(kOutSize);
  input.takeBytes(name.get(), kNameSize);
  canon::safeBaseName(name.get(), kNameSize, out.get(), kOutSize);

  const std::size_t length = strnlen(out.get(), kOutSize);
  fuzz::expect(length < kOutSize, "name without its end");
  fuzz::expect(length > 0, "empty name");
  fuzz::expect(std::strcmp(out.get(), ".") != 0 && std::strcmp(out.get(), "..") != 0, "name of a folder");
  fuzz::expect(out[0] != '.' && out[0] != '-', "hidden or option-like name");
  std::string tail(out.get() + (length >= 4 ? length - 4 : 0));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  fuzz::expect(tail != ".md3", "module name");
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    fuzz::expect(c != '/' && c != '\\' && c >= 0x20 && c != 0x7F, "separator or control character kept");
  }
  return 0;
}
