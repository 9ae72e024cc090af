// The Canon interface's value codes and the texts libgphoto2 shows for the same values.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace realeds {

struct CodeText {
  std::uint32_t code;
  const char* text;
};

// A property's texts. `codeIsEos`: the interface's code is the EOS PTP value itself, so a value
// libgphoto2 has no text for ("Unknown value 0083") still has its code.
struct CodeTable {
  std::span<const CodeText> rows;
  bool codeIsEos;
};

extern const CodeTable kIsoCodes;
extern const CodeTable kWhiteBalanceCodes;
extern const CodeTable kImageQualityCodes;
extern const CodeTable kOutputDeviceCodes;
extern const CodeTable kRecordCodes;
extern const CodeTable kBatteryCodes;

std::optional<std::uint32_t> codeOf(const CodeTable& table, const std::string& text);
// The text among `choices` that stands for `code`, if any.
template <typename Choices>
std::optional<std::string> textOf(const CodeTable& table, std::uint32_t code, const Choices& choices) {
  for (const std::string& choice : choices)
    if (codeOf(table, choice) == code) return choice;
  return std::nullopt;
}

}  // namespace realeds
