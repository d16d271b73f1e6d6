// Machine listings (MLSD): "type=file;size=1234;modify=20240102030405; name". The facts are
// exact, so nothing is guessed; the name is everything after the first space, whatever it holds.
#include <cstdint>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ascii_case.h"
#include "conversions.h"
#include "format_parsers.h"
#include "listing_dates.h"
#include "parser_support.h"

namespace plover {

using kestrel::acIsFile;
using kestrel::acIsFolder;
using kestrel::acIsLink;
using kestrel::acIsSystem;

namespace {

// Eight characters of a fact name from at, with the ASCII capitals made small, one byte each
// (characters outside ASCII become bytes that no known name holds), so that a name compares
// with the known ones as two integers.
std::uint64_t foldedBytes(const char16_t* at) {
#if defined(__SSE2__)
  __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i capital = _mm_and_si128(_mm_cmpgt_epi16(chars, _mm_set1_epi16(u'A' - 1)),
                                        _mm_cmplt_epi16(chars, _mm_set1_epi16(u'Z' + 1)));
  chars = _mm_add_epi16(chars, _mm_and_si128(capital, _mm_set1_epi16(0x20)));
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(chars, chars)));
#else
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const char16_t c = at[i];
    const std::uint64_t byte = c >= u'A' && c <= u'Z' ? c + 0x20u : c < 0x80 ? c : 0xFFu;
    bytes |= byte << (8 * i);
  }
  return bytes;
#endif
}

// A fact name as two integers: its first eight characters and its last eight (zero when it is
// no longer than eight), each folded.
struct NameKey {
  std::uint64_t head, tail;
  std::size_t size;
  bool operator==(const NameKey&) const = default;
};

// The key of a known name, written in small letters.
constexpr NameKey keyOf(std::u16string_view lower) {
  auto bytes = [](std::u16string_view eight) {
    std::uint64_t out = 0;
    for (std::size_t i = 0; i < eight.size(); ++i) out |= std::uint64_t{eight[i]} << (8 * i);
    return out;
  };
  const std::size_t n = lower.size();
  return {bytes(lower.substr(0, 8)), n > 8 ? bytes(lower.substr(n - 8)) : 0, n};
}

// The facts of a machine listing line that this reader uses.
struct Facts {
  std::u16string_view type, size, modify, perm, mode;
  // Names win over numeric ids.
  std::u16string_view ownerName, owner, uid, groupName, group, gid;

  std::u16string_view ownerText() const { return firstOf(ownerName, owner, uid); }
  std::u16string_view groupText() const { return firstOf(groupName, group, gid); }

  // Keeps the value of a fact this reader knows. At least eight characters of the line are
  // readable from the name's start (the known names have four or more, and "=", ";", a space
  // and a name follow), so its key is read without a copy.
  void keep(std::u16string_view name, std::u16string_view value) {
    struct Known {
      NameKey key;
      std::u16string_view Facts::*slot;
    };
    static constexpr Known kKnown[] = {
        {keyOf(u"type"), &Facts::type},
        {keyOf(u"size"), &Facts::size},
        {keyOf(u"modify"), &Facts::modify},
        {keyOf(u"perm"), &Facts::perm},
        {keyOf(u"unix.mode"), &Facts::mode},
        {keyOf(u"unix.owner"), &Facts::owner},
        {keyOf(u"unix.group"), &Facts::group},
        {keyOf(u"unix.uid"), &Facts::uid},
        {keyOf(u"unix.gid"), &Facts::gid},
        {keyOf(u"unix.ownername"), &Facts::ownerName},
        {keyOf(u"unix.groupname"), &Facts::groupName},
    };
    const std::size_t n = name.size();
    if (n < 4 || n > 16) return;
    const std::uint64_t head = foldedBytes(name.data()) & (n < 8 ? (std::uint64_t{1} << (8 * n)) - 1 : ~std::uint64_t{0});
    const NameKey key{head, n > 8 ? foldedBytes(name.data() + n - 8) : 0, n};
    for (const Known& known : kKnown) {
      if (known.key == key) {
        this->*known.slot = value;
        return;
      }
    }
  }

 private:
  static std::u16string_view firstOf(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
    return !a.empty() ? a : !b.empty() ? b : c;
  }
};

// Where the ";" of a line's facts stand, a bit for each character, found sixteen characters
// at a time; kept from line to line so that a listing does not allocate for each.
class Semicolons {
 public:
  // Marks the ";" of line's facts, which end at its first space; where that space stands (the
  // end of line when there is none).
  std::size_t mark(std::u16string_view line) {
    const std::size_t words = line.size() / 64 + 1;
    if (words_.size() < words) words_.resize(words);
    for (std::size_t w = 0; w < words; ++w) words_[w] = 0;
    word_ = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(u' '), semicolon = _mm_set1_epi16(u';');
    for (; i + 16 <= line.size(); i += 16) {
      const auto* at = reinterpret_cast<const __m128i*>(line.data() + i);
      const __m128i low = _mm_loadu_si128(at), high = _mm_loadu_si128(at + 1);
      auto bitsOf = [&](__m128i want) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(
            _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(low, want), _mm_cmpeq_epi16(high, want)))));
      };
      words_[i / 64] |= bitsOf(semicolon) << (i % 64);
      if (const std::uint64_t spaces = bitsOf(space)) return i + static_cast<std::size_t>(__builtin_ctzll(spaces));
    }
#endif
    for (; i < line.size() && line[i] != u' '; ++i) words_[i / 64] |= std::uint64_t{line[i] == u';'} << (i % 64);
    return i;
  }

  // The next ";" marked, in the order of the line; only while one is left.
  std::size_t next() {
    while (!words_[word_]) ++word_;
    const std::uint64_t bits = words_[word_];
    words_[word_] = bits & (bits - 1);
    return word_ * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
  }

 private:
  std::vector<std::uint64_t> words_;
  std::size_t word_ = 0;
};

// Reads a line's facts, each written "name=value;" (the name not empty, no space in either),
// into facts (when given) and the entry's name, everything after the space that follows them.
// False when the line is not so written.
bool readLine(std::u16string_view line, Semicolons& semicolons, Facts* facts, std::u16string_view& name) {
  const std::size_t space = semicolons.mark(line);
  if (space == 0 || space + 1 >= line.size() || line[space - 1] != u';') return false;
  // Every fact ends at a ";" before the space, as the last one does.
  for (std::size_t start = 0; start < space;) {
    const std::size_t end = semicolons.next();
    const std::size_t equals = firstOf(std::u16string_view(line.data(), end), start, u'=', u'=', u'=');
    if (equals == start || equals == end) return false;
    if (facts) facts->keep({line.data() + start, equals - start}, {line.data() + equals + 1, end - equals - 1});
    start = end + 1;
  }
  name = line.substr(space + 1);
  return true;
}

// The kind of an entry from its type fact; none for the listed folder and its parent. A link's
// target, when the server names it ("OS.unix=slink:target"), goes into target.
std::optional<std::int32_t> kindOf(std::u16string_view type, std::u16string_view& target) {
  if (equalsIgnoringCase(type, u"dir")) return acIsFolder;
  if (equalsIgnoringCase(type, u"cdir") || equalsIgnoringCase(type, u"pdir")) return std::nullopt;
  constexpr std::u16string_view kUnix = u"os.unix=";
  if (startsWithIgnoringCase(type, kUnix)) {
    const std::u16string_view unixType = type.substr(kUnix.size());
    if (startsWithIgnoringCase(unixType, u"slink") || startsWithIgnoringCase(unixType, u"symlink")) {
      const std::size_t colon = unixType.find(u':');
      if (colon != std::u16string_view::npos) target = unixType.substr(colon + 1);
      return acIsLink;
    }
    if (startsWithIgnoringCase(unixType, u"chr") || startsWithIgnoringCase(unixType, u"blk")) return acIsSystem;  // devices
  }
  return acIsFile;
}

// The size fact as a byte count. Servers write plain digits, read straight into the integer.
std::optional<std::int64_t> byteSize(std::u16string_view text) {
  if (const std::optional<std::uint64_t> n = plainDigits(text)) return static_cast<std::int64_t>(*n);
  if (auto value = numberValue(text)) return byteCount(*value);
  return std::nullopt;
}

// UNIX.mode ("644", "0755", "0o644") as the nine permission letters; empty when not octal.
std::u16string_view modeLetters(std::u16string_view mode, std::array<char16_t, 9>& letters) {
  if (startsWithIgnoringCase(mode, u"0o")) mode.remove_prefix(2);
  if (mode.empty() || mode.size() > 6) return {};
  unsigned bits = 0;
  for (char16_t c : mode) {
    if (c < u'0' || c > u'7') return {};
    bits = bits * 8 + (c - u'0');
  }
  static constexpr std::array<std::u16string_view, 8> kGroups{u"---", u"--x", u"-w-", u"-wx", u"r--", u"r-x", u"rw-", u"rwx"};
  for (std::size_t group = 0; group < 3; ++group) {
    const std::u16string_view flags = kGroups[(bits >> (6 - 3 * group)) & 7];
    std::copy(flags.begin(), flags.end(), letters.begin() + 3 * group);
  }
  return std::u16string_view(letters.data(), letters.size());
}

// The perm fact names what the logged-in user may do with the entry; it is written for owner,
// group and world alike, so that every permission query answers for that user.
std::u16string_view userRights(std::u16string_view perm, std::array<char16_t, 16>& buffer) {
  auto any = [perm](std::u16string_view letters) {
    for (char16_t c : perm) {
      if (letters.find(asciiLower(c)) != std::u16string_view::npos) return true;
    }
    return false;
  };
  const std::array<char16_t, 4> rights{any(u"rl") ? u'r' : u'-', any(u"wacmf") ? u'w' : u'-', any(u"e") ? u'x' : u'-',
                                       any(u"dp") ? u'd' : u'-'};
  constexpr std::u16string_view kSystem = u"rwxd";
  std::copy(kSystem.begin(), kSystem.end(), buffer.begin());
  for (std::size_t group = 1; group < 4; ++group) std::copy(rights.begin(), rights.end(), buffer.begin() + 4 * group);
  return std::u16string_view(buffer.data(), buffer.size());
}

std::optional<ListingEntry> machineEntry(std::u16string_view line, Semicolons& semicolons, LocalClock& clock,
                                         EntryTexts& texts) {
  Facts facts;
  std::u16string_view name;
  if (!readLine(line, semicolons, &facts, name)) raiseLineError(u"CPlover.ParseMLSD", line);
  std::u16string_view target;
  const std::optional<std::int32_t> kind = kindOf(facts.type, target);
  if (!kind) return std::nullopt;
  ListingEntry e;
  e.attrib = *kind;
  e.name = name;
  if (!target.empty()) {  // shown as a Unix listing shows a link
    texts.name.assign(name).append(u" -> ").append(target);
    e.name = texts.name;
  }
  if (auto size = byteSize(facts.size)) e.size = *size;
  // A time that is not one is left out rather than failing the listing.
  if (clock.read(facts.modify)) {
    e.sDate = clock.date();
    e.sTime = clock.time();
  }
  std::array<char16_t, 9> letters;
  if (const std::u16string_view modes = modeLetters(facts.mode, letters); !modes.empty())
    e.perms = unixPermissions(modes, texts.perms);
  else if (!facts.perm.empty())
    e.perms = userRights(facts.perm, texts.perms);
  e.owner = facts.ownerText();
  e.group = facts.groupText();
  std::u16string_view plainName = name;
  if (plainName.front() == u'.') {
    e.attrib |= acIsSystem;  // hidden
    plainName.remove_prefix(1);
  }
  if (e.attrib & acIsFile) e.ext = extensionOf(plainName);
  return e;
}

}  // namespace

bool isMachineListingLine(std::u16string_view line) {
  std::u16string_view name;
  Semicolons semicolons;
  return readLine(line, semicolons, nullptr, name);
}

bool parseMachineListing(std::u16string_view listing, const ParseContext& context) {
  return reraisingAs(u"CPlover.ParseMLSD", [&] {
    EntryTexts texts;
    Semicolons semicolons;
    LocalClock clock;
    ListingLines lines(listing);
    for (std::u16string_view line; lines.next(line);) {
      if (context.beforeLine()) return false;
      const std::optional<ListingEntry> entry = machineEntry(line, semicolons, clock, texts);
      if (entry && !context.onEntry(*entry)) return false;
    }
    return true;
  });
}

}  // namespace plover
