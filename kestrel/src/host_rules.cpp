#include "host_rules.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kestrel {

std::optional<HostRules> hostRulesFor(std::int32_t code) {
  switch (code) {
    case 3: case 6: case 8: case 9: case 13: case 14: case 15:
      return HostRules{UnixHType, u"/", u"/"};
    case 10: case 11: case 12:
      return HostRules{VMSHType, u".", u"]"};
    case 17:
      return HostRules{DosHType, u"\\", u"\\"};
    default:
      return std::nullopt;
  }
}

PermissionBits permissionBits(std::u16string_view text) {
  PermissionBits out;
  if (text.empty()) return out;
  // Bit i of set stands for position i + 1: set unless the text has a "-" there; positions past
  // its end count as set. One pass without a bound check per position, as every entry added
  // goes through here.
  const std::size_t known = std::min<std::size_t>(text.size(), 16);
  std::uint32_t set = (0xFFFFu << known) & 0xFFFFu;
  std::size_t i = 0;
#if defined(__SSE2__)
  if (known == 16) {  // the usual full text: its sixteen positions compared at once
    const __m128i dash = _mm_set1_epi16(u'-');
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data()));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + 8));
    const auto dashes = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(first, dash), _mm_cmpeq_epi16(second, dash))));
    set = ~dashes & 0xFFFFu;
    i = 16;
  }
#endif
  for (; i < known; ++i) set |= std::uint32_t{text[i] != u'-'} << i;
  out.perms = static_cast<std::int16_t>(static_cast<std::uint16_t>((set << 1) & 0xFFFEu));
  out.worldDelete = (set >> 15) & 1u;
  return out;
}

bool hasPrivilege(std::int16_t perms, std::int32_t who, std::int32_t what) {
  const std::int32_t bit = who + what;
  if (bit < 1 || bit > 15) return false;
  return (static_cast<std::uint16_t>(perms) >> bit) & 1u;
}

}  // namespace kestrel
