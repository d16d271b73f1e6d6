#pragma once
// Words of a listing compared without regard to case: fact names and types, month names,
// "<DIR>" and "total" come in either case, and only ASCII letters have a case there.
#include <cstddef>
#include <string_view>

namespace plover {

// A-Z made small; every other character stays as it is.
constexpr char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

// Whether text is `lower` (written in small letters) but for the case of its ASCII letters.
constexpr bool equalsIgnoringCase(std::u16string_view text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (asciiLower(text[i]) != lower[i]) return false;
  }
  return true;
}

// Whether text begins with `lower` (written in small letters) but for the case of ASCII letters.
constexpr bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view lower) {
  return text.size() >= lower.size() && equalsIgnoringCase(text.substr(0, lower.size()), lower);
}

}  // namespace plover
