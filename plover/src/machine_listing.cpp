// Machine listings (MLSD): "type=file;size=1234;modify=20240102030405; name". The facts are
// exact, so nothing is guessed; the name is everything after the first space, whatever it holds.
#include <optional>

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

// Fact names and type values compare without regard to case.
bool sameWord(std::u16string_view text, std::u16string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i], l = lower[i];
    if (c != l && !(l >= u'a' && l <= u'z' && c == l - 0x20)) return false;
  }
  return true;
}

bool startsWithWord(std::u16string_view text, std::u16string_view lower) {
  return text.size() >= lower.size() && sameWord(text.substr(0, lower.size()), lower);
}

// The facts of a machine listing line that this reader uses.
struct Facts {
  std::u16string_view type, size, modify, perm, mode;
  // Names win over numeric ids.
  std::u16string_view ownerName, owner, uid, groupName, group, gid;

  std::u16string_view ownerText() const { return firstOf(ownerName, owner, uid); }
  std::u16string_view groupText() const { return firstOf(groupName, group, gid); }

  // Keeps the value of a fact this reader knows.
  void keep(std::u16string_view name, std::u16string_view value) {
    auto match = [&](std::u16string_view known, std::u16string_view Facts::*slot) {
      if (!sameWord(name, known)) return false;
      this->*slot = value;
      return true;
    };
    switch (name.size()) {  // the known names (lower case) by their length
      case 4: match(u"type", &Facts::type) || match(u"size", &Facts::size) || match(u"perm", &Facts::perm); break;
      case 6: match(u"modify", &Facts::modify); break;
      case 8: match(u"unix.uid", &Facts::uid) || match(u"unix.gid", &Facts::gid); break;
      case 9: match(u"unix.mode", &Facts::mode); break;
      case 10: match(u"unix.owner", &Facts::owner) || match(u"unix.group", &Facts::group); break;
      case 14: match(u"unix.ownername", &Facts::ownerName) || match(u"unix.groupname", &Facts::groupName); break;
      default: break;
    }
  }

 private:
  static std::u16string_view firstOf(std::u16string_view a, std::u16string_view b, std::u16string_view c) {
    return !a.empty() ? a : !b.empty() ? b : c;
  }
};

// Reads a line's facts, each written "name=value;" (the name not empty, no space in either),
// into facts (when given) and the entry's name, everything after the space that follows them.
// False when the line is not so written.
bool readLine(std::u16string_view line, Facts* facts, std::u16string_view& name) {
  const std::size_t n = line.size();
  for (std::size_t i = 0;;) {
    const std::size_t nameStart = i;
    i = firstOf(line, i, u'=', u';', u' ');
    if (i == n || line[i] != u'=' || i == nameStart) return false;
    const std::size_t valueStart = ++i;
    i = firstOf(line, i, u';', u' ', u' ');
    if (i == n || line[i] != u';') return false;
    if (facts) facts->keep(line.substr(nameStart, valueStart - 1 - nameStart), line.substr(valueStart, i - valueStart));
    if (++i < n && line[i] == u' ') {
      name = line.substr(i + 1);
      return !name.empty();
    }
  }
}

// The kind of an entry from its type fact; none for the listed folder and its parent. A link's
// target, when the server names it ("OS.unix=slink:target"), goes into target.
std::optional<std::int32_t> kindOf(std::u16string_view type, std::u16string_view& target) {
  if (sameWord(type, u"dir")) return acIsFolder;
  if (sameWord(type, u"cdir") || sameWord(type, u"pdir")) return std::nullopt;
  constexpr std::u16string_view kUnix = u"os.unix=";
  if (startsWithWord(type, kUnix)) {
    const std::u16string_view unixType = type.substr(kUnix.size());
    if (startsWithWord(unixType, u"slink") || startsWithWord(unixType, u"symlink")) {
      const std::size_t colon = unixType.find(u':');
      if (colon != std::u16string_view::npos) target = unixType.substr(colon + 1);
      return acIsLink;
    }
    if (startsWithWord(unixType, u"chr") || startsWithWord(unixType, u"blk")) return acIsSystem;  // devices
  }
  return acIsFile;
}

// UNIX.mode ("644", "0755", "0o644") as the nine permission letters; empty when not octal.
std::u16string_view modeLetters(std::u16string_view mode, std::array<char16_t, 9>& letters) {
  if (startsWithWord(mode, u"0o")) mode.remove_prefix(2);
  if (mode.empty() || mode.size() > 6) return {};
  unsigned bits = 0;
  for (char16_t c : mode) {
    if (c < u'0' || c > u'7') return {};
    bits = bits * 8 + (c - u'0');
  }
  constexpr std::u16string_view kLetters = u"rwxrwxrwx";
  for (std::size_t i = 0; i < 9; ++i) letters[i] = bits & (0400u >> i) ? kLetters[i] : u'-';
  return std::u16string_view(letters.data(), letters.size());
}

// The perm fact names what the logged-in user may do with the entry; it is written for owner,
// group and world alike, so that every permission query answers for that user.
std::u16string_view userRights(std::u16string_view perm, std::array<char16_t, 16>& buffer) {
  auto any = [perm](std::u16string_view letters) {
    for (char16_t c : perm) {
      const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
      if (letters.find(lower) != std::u16string_view::npos) return true;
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

std::optional<ListingEntry> machineEntry(std::u16string_view line, LocalClock& clock, EntryTexts& texts) {
  Facts facts;
  std::u16string_view name;
  if (!readLine(line, &facts, name)) raiseLineError(u"CPlover.ParseMLSD", line);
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
  if (auto size = numberValue(facts.size)) e.size = byteCount(*size);
  // A time that is not one is left out rather than failing the listing.
  if (clock.read(facts.modify, texts.date, texts.time)) {
    e.sDate = texts.date;
    e.sTime = texts.time;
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
  return readLine(line, nullptr, name);
}

bool parseMachineListing(std::u16string_view listing, const ParseContext& context) {
  return reraisingAs(u"CPlover.ParseMLSD", [&] {
    EntryTexts texts;
    LocalClock clock;
    ListingLines lines(listing);
    for (std::u16string_view line; lines.next(line);) {
      if (context.beforeLine()) return false;
      const std::optional<ListingEntry> entry = machineEntry(line, clock, texts);
      if (entry && !context.onEntry(*entry)) return false;
    }
    return true;
  });
}

}  // namespace plover
