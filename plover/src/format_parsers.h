#pragma once
// The listing formats: Unix "ls -l" lines, DOS directory listings (and IIS lines beside them),
// VMS listings, and machine listings (MLSD). Each reads the non-empty lines of a reply into
// entries, asking before each line whether to go on.
#include <functional>
#include <string>
#include <string_view>

#include "listing_entry.h"

namespace kestrel {
class TesselClient;
}

namespace plover {

// The source of errors raised by the parser without a source of their own.
inline constexpr char16_t kLibrary[] = u"Plover";

struct ParseContext {
  const kestrel::TesselClient& tessel;
  // Called before each line; returns true when the parse is to stop (cancelled).
  std::function<bool()> beforeLine;
  // Called with each entry; returns false when the parse is to stop.
  std::function<bool(const ListingEntry&)> onEntry;
};

// Each reads the listing's entries in order and hands them to onEntry; returns false when
// beforeLine or onEntry stopped it. Errors: ecParseError for a line of the wrong shape,
// ecBadDateFormat for an unknown month, anything else raised again with the parser's name as
// the source.
bool parseUnix(std::u16string_view listing, const ParseContext& context);
bool parseDos(std::u16string_view listing, const ParseContext& context);
bool parseVms(std::u16string_view listing, const ParseContext& context);

// Whether a line is an entry of a machine listing: facts written "name=value;", one or more,
// then a space and the entry's name. No other format starts a line so.
bool isMachineListingLine(std::u16string_view line);
// A machine listing: every line an entry whose facts are read whatever the host type.
bool parseMachineListing(std::u16string_view listing, const ParseContext& context);

}  // namespace plover
