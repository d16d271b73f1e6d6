#pragma once
// What the format parsers share: the columns of a line, the buffers of computed texts and the
// way their errors are raised.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "automation/dispatch.h"
#include "error_module.h"
#include "format_parsers.h"
#include "interfaces/kestrel.h"

namespace plover {

using Columns = std::vector<std::u16string_view>;

[[noreturn]] inline void columnMissing() { throw automation::AutomationError(automation::basicError(9)); }

inline std::u16string_view column(const Columns& columns, std::size_t k) {
  if (k >= columns.size()) columnMissing();
  return columns[k];
}

// The name: the line from its first name column to its end, so that spaces inside the name,
// pattern characters and "name -> target" of links are kept as listed.
inline std::u16string_view nameFrom(std::u16string_view line, std::u16string_view firstNameColumn) {
  return line.substr(static_cast<std::size_t>(firstNameColumn.data() - line.data()));
}

// ecParseError for a line of the wrong shape; the line goes into the source after the parser's
// name, a very long one (garbage without line ends) cut short.
[[noreturn]] void raiseLineError(std::u16string_view source, std::u16string_view line);

// Runs a parser body: the parse errors of the formats pass unchanged, anything else is raised
// again with the parser's name.
template <class Body>
auto reraisingAs(std::u16string_view source, Body&& body) {
  try {
    return body();
  } catch (const automation::AutomationError& e) {
    const std::int32_t n = e.number();
    if (n == kestrel::ecParseError || n == kestrel::ecBadDateFormat) throw;
    kestrel::raiseAgain(e, source, kLibrary);
  }
}

// The buffers of computed texts, reused from line to line so that a parse does not allocate
// for every line; an entry's views into them last until the next line is read.
struct EntryTexts {
  Columns columns;
  std::array<char16_t, 16> perms;
  std::u16string date, time, shortName, name, ext, owner, permsText;
};

}  // namespace plover
