// A small set of enumeration values, written as `TAnchors() << TAnchorKind::akTop`.
#pragma once

template <typename Enum>
class TSet {
 public:
  TSet operator<<(Enum value) const {
    TSet result = *this;
    result.bits_ |= bit(value);
    return result;
  }
  bool Contains(Enum value) const { return (bits_ & bit(value)) != 0; }
  bool operator==(const TSet&) const = default;

 private:
  static unsigned bit(Enum value) { return 1u << static_cast<unsigned>(value); }
  unsigned bits_ = 0;
};
