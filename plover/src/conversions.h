#pragma once
// Conversions the format parsers share: month names, permission strings, numbers and columns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrel {
class TesselClient;
}

namespace plover {

// "jan"/"january" ... "dec"/"december" (any case) as "01" ... "12"; ecBadDateFormat with the
// source "CPlover.MonSToI" for anything else.
std::u16string_view monthNumber(std::u16string_view name);

// The nine Unix permission characters (owner, group, world) as a 16-position string: "rwxd" for
// the system, and after each group a copy of its read flag as its delete flag. Written into buffer.
std::u16string_view unixPermissions(std::u16string_view modes, std::array<char16_t, 16>& buffer);

// A VMS protection such as "(RWED,RWED,RE,)" as a 16-position string: "rwxdrwxdr-x-----".
std::u16string vmsPermissions(const kestrel::TesselClient& tessel, const std::u16string& protection);

// Plain decimal digits, as link counts and sizes mostly are, read without the general number
// reading: up to fifteen of them, which a double holds exactly. None for any other text.
inline std::optional<std::uint64_t> plainDigits(std::u16string_view text) {
  if (text.empty() || text.size() > 15) return std::nullopt;
  std::uint64_t n = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
  }
  return n;
}

// A number as listings write it: an optional sign, digits with optional thousands separators
// and an optional fraction. None when the text is not such a number.
std::optional<double> numberValue(std::u16string_view text);
inline bool isNumeric(std::u16string_view text) { return numberValue(text).has_value(); }
// A number rounded and held in 32 bits, the largest (or smallest) value when it is beyond.
std::int32_t clampedInt32(double value);
// A byte count rounded and held in 64 bits, the largest (or smallest) value when it is beyond.
std::int64_t byteCount(double value);

// A set of separator characters, with a table for the ASCII range so that cutting a line does
// not search the set for every character.
class SeparatorSet {
 public:
  constexpr SeparatorSet(std::u16string_view characters) : characters_(characters) {
    for (char16_t c : characters) {
      if (c < 128) ascii_[c] = true;
      highest_ = std::max(highest_, c);
    }
  }
  // The largest separator: characters above it are none.
  constexpr char16_t highest() const { return highest_; }
  // Most characters of a listing lie above every separator: one comparison settles them.
  constexpr bool contains(char16_t c) const {
    if (c > highest_) return false;
    return c < 128 ? ascii_[c] : characters_.find(c) != std::u16string_view::npos;
  }

 private:
  std::u16string_view characters_;
  std::array<bool, 128> ascii_{};
  char16_t highest_ = 0;
};

// Where the first character from position i of text that is one of a, b and c stands; the
// end of text when there is none. Eight characters at a time where the processor can.
inline std::size_t firstOf(std::u16string_view text, std::size_t i, char16_t a, char16_t b, char16_t c) {
#if defined(__SSE2__)
  const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
  const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
  const __m128i wantC = _mm_set1_epi16(static_cast<short>(c));
  for (; i + 8 <= text.size(); i += 8) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(chars, wantA), _mm_cmpeq_epi16(chars, wantB)),
                                       _mm_cmpeq_epi16(chars, wantC));
    if (const int mask = _mm_movemask_epi8(found)) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask))) / 2;
  }
#endif
  while (i < text.size() && text[i] != a && text[i] != b && text[i] != c) ++i;
  return i;
}

// The columns of a line: the runs of characters not in `separators` (a line without any is its
// own one column), cut as the string library's StrTokl cuts tokens. The views point into line,
// so a column's position in the line is known. Into a vector kept by the caller, so that a
// parse does not allocate for every line.
void columnsOf(std::u16string_view line, const SeparatorSet& separators, std::vector<std::u16string_view>& columns);

// The extension of a file name: what follows its last "." (none without a "."), as the string
// library's FileExt splits names.
std::u16string_view extensionOf(std::u16string_view name);

// The file keys of one folder: the folder key and a name joined by sep unless the key ends, or
// the name begins, with it; as the string library's FilePath builds paths.
class FileKeys {
 public:
  FileKeys(std::u16string_view folderKey, std::u16string_view sep);
  // The key of the entry named name; valid until the next call.
  std::u16string_view of(std::u16string_view name);

 private:
  std::u16string key_;  // the folder key, then the last name joined to it
  std::size_t folderPart_;
  std::u16string sep_;
  bool folderJoins_;  // the folder key ends with sep
};

// The text after the first line end (CR LF, LF or CR); empty when there is none.
std::u16string_view afterFirstLine(std::u16string_view text);

// The non-empty lines of a listing (runs of CR and LF end them), read one after the other
// without a table of them: a listing of a hundred thousand lines is read in place.
class ListingLines {
 public:
  explicit ListingLines(std::u16string_view text) : rest_(text) {}
  // The next line; false when none is left.
  bool next(std::u16string_view& line);
  // The next line and its columns, cut as columnsOf cuts them, in one reading of the line.
  bool next(std::u16string_view& line, const SeparatorSet& separators, std::vector<std::u16string_view>& columns);
  // How many lines are left.
  std::size_t count() const {
    ListingLines copy = *this;
    std::size_t n = 0;
    for (std::u16string_view line; copy.next(line);) ++n;
    return n;
  }

 private:
  static bool isLineEnd(char16_t c) { return c <= u'\r' && (c == u'\r' || c == u'\n'); }
  std::u16string_view rest_;
};

std::u16string decimal(std::int64_t n);

}  // namespace plover
