/*
 * Turns pieces of listing text into values: decimal strings, month numbers, Unix and VMS
 * permission strings, numbers, clamped integers, columns and extensions. ListingLines holds the
 * text still unread in rest_, and each next call takes one line off its front, either plainly or
 * while also cutting it into columns. A FileKeys keeps the folder part of key_ fixed, and each
 * of() call writes a name after it, so the view it returns lasts only until the next call.
 */
#include "conversions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ascii_case.h"
#include "error_module.h"
#include "interfaces/kestrel.h"
#include "listing_dates.h"
#include "tessel_client.h"

namespace plover {

// std::to_string writes only ASCII digits and '-', so widening each char keeps the text: -42
// becomes u"-42".
std::u16string decimal(std::int64_t n) {
  const std::string text = std::to_string(n);
  return std::u16string(text.begin(), text.end());
}

std::u16string_view monthNumber(std::u16string_view name) {
  const std::u16string_view number = englishMonthNumber(name);
  // An empty result means the name is not a month; that raises ecBadDateFormat instead of being
  // returned.
  if (number.empty()) kestrel::raiseLibraryError(kestrel::ecBadDateFormat, u"CPlover.MonSToI");
  return number;
}

// The result starts with the "rwxd" heading, and then each three-flag group is followed by a copy
// of its read flag as the delete flag. For example, "rwxr-xr--" gives "rwxd" "rwxr" "r-xr" "r--r",
// which is 16 characters. The view points into buffer and lasts only as long as buffer does.
std::u16string_view unixPermissions(std::u16string_view modes, std::array<char16_t, 16>& buffer) {
  buffer[0] = u'r', buffer[1] = u'w', buffer[2] = u'x', buffer[3] = u'd';
  if (modes.size() >= 9) {  // the usual three full groups, without the loop's bookkeeping
    for (std::size_t group = 0; group < 3; ++group) {
      char16_t* out = &buffer[4 + group * 4];
      const char16_t* in = &modes[group * 3];
      out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = in[0];
    }
    return std::u16string_view(buffer.data(), 16);
  }
  // Short modes keep partial groups: "rw-r" gives "rwxd" + "rw-r" + "rr", for a size of 10.
  std::size_t size = 4;
  modes = modes.substr(0, 9);
  for (std::size_t group = 0; group < modes.size(); group += 3) {
    const std::size_t flags = std::min<std::size_t>(3, modes.size() - group);
    for (std::size_t i = 0; i < flags; ++i) buffer[size + i] = modes[group + i];
    buffer[size + flags] = modes[group];  // delete goes with read
    size += flags + 1;
  }
  return std::u16string_view(buffer.data(), size);
}

std::u16string vmsPermissions(const kestrel::TesselClient& tessel, const std::u16string& protection) {
  // The groups inside the parentheses are split on commas into four, and the letters R, W, E and D
  // map to r, w, x and d. For example, "(RWED,RWE,R,)" gives "rwxdrwx-r-------".
  const std::u16string groups = tessel.delimitedField(protection, u"(", u")", 0);
  std::u16string out;
  for (std::int32_t i = 0; i < 4; ++i) {
    std::u16string group = tessel.field(groups, i, u",");
    for (char16_t& c : group) c = asciiLower(c);
    auto has = [&](char16_t c) { return group.find(c) != std::u16string::npos; };
    out += has(u'r') ? u'r' : u'-';
    out += has(u'w') ? u'w' : u'-';
    out += has(u'e') ? u'x' : u'-';
    out += has(u'd') ? u'd' : u'-';
  }
  return out;
}

// A sign, digits that may hold commas after the first digit, and an optional fraction must use up
// the whole text. For example, "1,234.5" gives 1234.5, ".5" gives 0.5, while ",5", "-" and "12a"
// give nothing.
std::optional<double> numberValue(std::u16string_view text) {
  if (const std::optional<std::uint64_t> n = plainDigits(text)) return static_cast<double>(*n);
  // Signs, digits, '.' and ',' all lie at or below '9', so a higher first character cannot start a
  // number.
  if (!text.empty() && text[0] > u'9') return std::nullopt;  // a letter first: no sign, digit or point
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == u'-';
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  double value = 0;
  bool digits = false;
  for (; i < text.size() && ((text[i] >= u'0' && text[i] <= u'9') || (text[i] == u',' && digits)); ++i) {
    if (text[i] == u',') continue;
    value = value * 10 + (text[i] - u'0');
    digits = true;
  }
  if (i < text.size() && text[i] == u'.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, scale /= 10) {
      value += (text[i] - u'0') * scale;
      digits = true;
    }
  }
  if (!digits || i != text.size()) return std::nullopt;
  return negative ? -value : value;
}

// The value is rounded half away from zero and then clamped, so 3e10 gives 2147483647 instead of
// an undefined cast.
std::int32_t clampedInt32(double value) {
  constexpr double largest = std::numeric_limits<std::int32_t>::max();
  constexpr double smallest = std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(std::clamp(std::round(value), smallest, largest));
}

std::int64_t byteCount(double value) {
  // 2^63 itself is not an int64; the largest double below it is.
  constexpr double largest = 9223372036854774784.0;
  constexpr double smallest = static_cast<double>(std::numeric_limits<std::int64_t>::min());
  // Clamping before the cast keeps the conversion defined for huge, negative or infinite values.
  return static_cast<std::int64_t>(std::clamp(std::round(value), smallest, largest));
}

// Runs of separators are skipped, so no column is ever empty. An empty line, or one made only of
// separators, yields that whole line as its single column.
void columnsOf(std::u16string_view line, const SeparatorSet& separators, std::vector<std::u16string_view>& columns) {
  columns.clear();
  for (std::size_t i = 0; i < line.size();) {
    while (i < line.size() && separators.contains(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separators.contains(line[i])) ++i;
    if (i > start) columns.push_back(line.substr(start, i - start));
  }
  if (columns.empty()) columns.push_back(line);
}

std::u16string_view extensionOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
}

namespace {
constexpr std::u16string_view kBlank = u" \t\r\n\v\f";  // trimmed as FilePath trims
}

// Trailing blanks are trimmed from the folder key. When the folder already ends in the
// one-character separator, names are joined to it directly, so "/pub/" with "/" does not become
// "/pub//name".
FileKeys::FileKeys(std::u16string_view folderKey, std::u16string_view sep) : sep_(sep) {
  const std::size_t keyEnd = folderKey.find_last_not_of(kBlank);
  key_.assign(folderKey.substr(0, keyEnd == std::u16string_view::npos ? 0 : keyEnd + 1));
  folderPart_ = key_.size();
  folderJoins_ = !key_.empty() && sep_.size() == 1 && key_.back() == sep_.front();
}

std::u16string_view FileKeys::of(std::u16string_view name) {
  // Every blank lies below the space: a name starting above it has none to trim.
  if (name.empty() || name.front() <= u' ') name.remove_prefix(std::min(name.find_first_not_of(kBlank), name.size()));
  // "/pub" and "a.txt" give "/pub/a.txt", while a name that already starts with the separator,
  // such as "/x", gives "/pub/x".
  const bool joined = folderJoins_ || (!name.empty() && sep_.size() == 1 && name.front() == sep_.front());
  const std::u16string_view sep = joined ? std::u16string_view() : std::u16string_view(sep_);
  key_.resize(folderPart_ + sep.size() + name.size());
  std::copy(name.begin(), name.end(), std::copy(sep.begin(), sep.end(), key_.data() + folderPart_));
  return key_;
}

// Blank lines are skipped first. The terminator stays in rest_ and is skipped by the next call.
bool ListingLines::next(std::u16string_view& line) {
  std::size_t start = 0;
  while (start < rest_.size() && isLineEnd(rest_[start])) ++start;
  if (start == rest_.size()) return false;
  const std::size_t end = firstOf(rest_, start, u'\r', u'\n', u'\n');
  line = rest_.substr(start, end - start);
  rest_.remove_prefix(end);
  return true;
}

namespace {

// Up to this many characters of a line are looked at together, a bit for each.
constexpr std::size_t kBlock = 16;

// Marks the separators (gaps) and line ends (ends) among the n characters at text. Characters
// above plain are neither: where the processor can, sixteen are settled at once, spaces found
// alongside, and only the few other low characters (punctuation in names) looked at one by one.
void classifyBlock(const char16_t* text, std::size_t n, const SeparatorSet& separators, char16_t plain,
                   std::uint32_t& gaps, std::uint32_t& ends) {
  gaps = ends = 0;
  auto classify = [&](std::size_t at) {
    const char16_t c = text[at];
    if (c == u'\r' || c == u'\n') {
      ends |= 1u << at;
    } else if (separators.contains(c)) {
      gaps |= 1u << at;
    }
  };
#if defined(__SSE2__)
  // The vector path runs only for a full block of sixteen. Shorter tails go through the loop
  // below.
  if (n == kBlock) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8));
    // Not above plain: nothing is left of the character once plain is taken off (unsigned).
    const __m128i top = _mm_set1_epi16(static_cast<short>(plain));
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi16(u' ');
    // Each 16-bit compare is packed to a byte, so movemask gives one bit per character, with bit i
    // for text[i].
    const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(
        _mm_cmpeq_epi16(_mm_subs_epu16(first, top), zero), _mm_cmpeq_epi16(_mm_subs_epu16(second, top), zero))));
    const auto spaces = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(first, space), _mm_cmpeq_epi16(second, space))));
    // Spaces count as gaps without being checked one by one. Only the other low characters reach
    // classify, which ORs their bits into gaps or ends.
    if (separators.contains(u' ')) gaps = spaces;
    for (std::uint32_t others = low & ~spaces; others; others &= others - 1) classify(static_cast<std::size_t>(__builtin_ctz(others)));
    return;
  }
#endif
  for (std::size_t at = 0; at < n; ++at) {
    if (text[at] <= plain) classify(at);
  }
}

}  // namespace

bool ListingLines::next(std::u16string_view& line, const SeparatorSet& separators,
                        std::vector<std::u16string_view>& columns) {
  const char16_t* text = rest_.data();
  const std::size_t size = rest_.size();
  std::size_t i = 0;
  while (i < size && isLineEnd(text[i])) ++i;
  if (i == size) return false;
  const std::size_t start = i;
  columns.clear();
  // Raising plain to at least '\r' makes '\r' and '\n' always count as low, so line ends are never
  // missed.
  const char16_t plain = std::max(separators.highest(), u'\r');
  // A block at a time up to the line end: where a column starts or stops is where a character
  // inside a column follows one outside (or the other way round), found from the block's bits.
  bool inColumn = false;
  std::size_t columnStart = 0;
  while (true) {
    const std::size_t n = std::min(size - i, kBlock);
    std::uint32_t gaps, ends;
    classifyBlock(text + i, n, separators, plain, gaps, ends);
    // length is the number of characters before the first line end in this block, or the whole
    // block if it holds none.
    const std::size_t length = ends ? static_cast<std::size_t>(__builtin_ctz(ends)) : n;
    const std::uint32_t valid = (1u << length) - 1;
    const std::uint32_t inside = ~gaps & valid;
    // A bit is set where a character's inside state differs from the one before it, with inColumn
    // standing in for the character before bit 0. For "ab  cd", changes fall at 0, 2 and 4: "ab"
    // is closed at 2, and "cd" opens at 4.
    for (std::uint32_t changes = (inside ^ ((inside << 1) | (inColumn ? 1u : 0u))) & valid; changes; changes &= changes - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(changes));
      if (inColumn) columns.emplace_back(text + columnStart, at - columnStart);
      columnStart = at;
      inColumn = !inColumn;
    }
    i += length;
    // The loop stops at a line end or at the end of the text. Otherwise the whole block was column
    // text or gaps, and the next block continues the line.
    if (length < n || i == size) break;
  }
  // A column that runs up to the line end has had no closing change, so it is closed here.
  if (inColumn) columns.emplace_back(text + columnStart, i - columnStart);
  line = rest_.substr(start, i - start);
  if (columns.empty()) columns.push_back(line);
  rest_.remove_prefix(i);
  return true;
}

// "\r\n" counts as one break. Text with no line end gives an empty view.
std::u16string_view afterFirstLine(std::u16string_view text) {
  const std::size_t end = text.find_first_of(u"\r\n");
  if (end == std::u16string_view::npos) return {};
  const std::size_t next = text.compare(end, 2, u"\r\n") == 0 ? end + 2 : end + 1;
  return text.substr(next);
}

}  // namespace plover
