#include "format_parsers.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "ascii_case.h"
#include "conversions.h"
#include "listing_dates.h"
#include "parser_support.h"
#include "tessel_client.h"

namespace plover {

using automation::AutomationError;
using kestrel::acIsFile;
using kestrel::acIsFolder;
using kestrel::acIsLink;
using kestrel::acIsSystem;

namespace {

constexpr char16_t kWhiteSpaceCharacters[] = u" \t\f\v";
constexpr SeparatorSet kWhiteSpace{kWhiteSpaceCharacters};
constexpr SeparatorSet kUnixSeparators{u" \t\f\v,"};

// "month/day/year" into out, a one-digit day padded to two; written in one pass into the
// reused buffer rather than appended piece by piece, as every entry's date is.
std::u16string_view writeDate(std::u16string& out, std::u16string_view month, std::u16string_view day,
                              std::u16string_view year) {
  const std::size_t padding = day.size() == 1 ? 1 : 0;
  const std::size_t size = month.size() + padding + day.size() + year.size() + 2;
  if (out.size() != size) out.resize(size);  // the dates of a listing mostly share one length
  char16_t* at = std::copy(month.begin(), month.end(), out.data());
  *at++ = u'/';
  if (padding) *at++ = u'0';
  at = std::copy(day.begin(), day.end(), at);
  *at++ = u'/';
  std::copy(year.begin(), year.end(), at);
  return out;
}

std::u16string currentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return decimal(local.tm_year + 1900);
}

double requiredNumber(std::u16string_view text) {
  auto value = numberValue(text);
  if (!value) throw AutomationError(automation::basicError(13));  // type mismatch
  return *value;
}

bool hasColon(std::u16string_view text) { return text.find(u':') != std::u16string_view::npos; }

bool allDigits(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// A year as a CJK listing may write it, "2019年" / "2019년": without its sign.
std::u16string_view withoutYearSign(std::u16string_view year) {
  if (year.size() > 1 && (year.back() == u'年' || year.back() == u'년')) year.remove_suffix(1);
  return year;
}

bool isYear(std::u16string_view text) {
  text = withoutYearSign(text);
  return text.size() == 4 && allDigits(text);
}

// A time zone after a full ISO time: "+0200", "-0500".
bool isZone(std::u16string_view text) {
  return text.size() == 5 && (text[0] == u'+' || text[0] == u'-') && allDigits(text.substr(1));
}

[[noreturn]] void badDate() { kestrel::raiseLibraryError(kestrel::ecBadDateFormat, u"CPlover.MonSToI"); }

// The columns of one Unix line after the permissions, read into an entry.
class UnixLineReader {
 public:
  UnixLineReader(const Columns& columns, std::u16string_view thisYear, EntryTexts& texts)
      : columns_(columns), thisYear_(thisYear), texts_(texts) {}

  // Link count, owner, group (later non-numeric columns replace it), size and date into e;
  // returns the first name column.
  std::size_t read(ListingEntry& e) {
    e.nLinks = clampedInt32(requiredNumber(columns_[1]));
    e.owner = columns_[2];
    e.group = columns_[3];
    std::size_t k = 4;
    std::optional<double> size;
    for (; !(size = numberValue(column(columns_, k))); ++k) e.group = columns_[k];
    e.size = byteCount(*size);
    return readDate(k, e);
  }

 private:
  bool has(std::size_t k) const { return k < columns_.size(); }

  // The date after the size at sizeColumn (and any device numbers after it), up to the name.
  std::size_t readDate(std::size_t sizeColumn, ListingEntry& e) {
    std::size_t k = sizeColumn + 1;
    for (; isNumeric(column(columns_, k)); ++k) {
    }  // device numbers
    std::u16string_view month = englishMonthNumber(columns_[k]);
    if (month.empty()) month = foreignMonthNumber(columns_[k]);
    if (!month.empty()) return readNamedMonth(month, sizeColumn, k, e);
    NumericDate numeric;
    if (readNumericDate(columns_[k], numeric)) return readNumericDateTime(numeric, k, e);
    return readJoinedCjkDate(k, e);
  }

  // "Mon DD year-or-time" or, in locales that write the day first, "DD[.] Mon year-or-time"
  // (the day then stood among the numbers after the size).
  std::size_t readNamedMonth(std::u16string_view month, std::size_t sizeColumn, std::size_t k, ListingEntry& e) {
    std::u16string_view day;
    if (k - 1 > sizeColumn && has(k + 1) && !dayDigits(columns_[k - 1]).empty() &&
        (hasColon(columns_[k + 1]) || isYear(columns_[k + 1]))) {
      day = dayDigits(columns_[k - 1]);
      k += 1;
    } else {
      day = dayDigits(column(columns_, k + 1));
      if (day.empty()) day = columns_[k + 1];
      k += 2;
    }
    return readYearOrTime(month, day, k, e);
  }

  // "5月14日" in one column, then the year or the time.
  std::size_t readJoinedCjkDate(std::size_t k, ListingEntry& e) {
    const std::u16string_view text = columns_[k];
    const std::size_t sign = text.find_first_of(u"月월");
    if (sign == std::u16string_view::npos || sign + 1 == text.size()) badDate();
    const std::u16string_view month = foreignMonthNumber(text.substr(0, sign + 1));
    const std::u16string_view day = dayDigits(text.substr(sign + 1));
    if (month.empty() || day.empty()) badDate();
    return readYearOrTime(month, day, k + 1, e);
  }

  // A year, a year and a time, or a time of this year; then the name.
  std::size_t readYearOrTime(std::u16string_view month, std::u16string_view day, std::size_t k, ListingEntry& e) {
    const std::u16string_view yearOrTime = column(columns_, k++);
    std::u16string_view year = thisYear_;
    if (!hasColon(yearOrTime)) {
      year = withoutYearSign(yearOrTime);
      // A time after the year; never the last column, which is the name.
      if (has(k + 1) && hasColon(columns_[k])) e.sTime = columns_[k++];
    } else {
      e.sTime = yearOrTime;
    }
    e.sDate = writeDate(texts_.date, month, day, year);
    return nameAt(k);
  }

  // A numeric date, then a time (with a zone after a full ISO time) unless the name follows. A
  // date without its year ("MM-DD") is followed by the year or the time, as "Mon DD" is.
  std::size_t readNumericDateTime(const NumericDate& date, std::size_t k, ListingEntry& e) {
    ++k;
    if (date.year.empty() && has(k + 1) && isYear(columns_[k])) return readYearOrTime({date.month, 2}, {date.day, 2}, k, e);
    if (has(k + 1) && hasColon(columns_[k])) {
      const std::u16string_view time = columns_[k++];
      e.sTime = time.substr(0, time.find(u'.'));  // seconds' fractions left out
      if (has(k + 1) && isZone(columns_[k])) ++k;
    }
    e.sDate = writeDate(texts_.date, {date.month, 2}, {date.day, 2}, date.year.empty() ? thisYear_ : date.year);
    return nameAt(k);
  }

  std::size_t nameAt(std::size_t k) const {
    column(columns_, k);  // the name must be there
    return k;
  }

  const Columns& columns_;
  std::u16string_view thisYear_;
  EntryTexts& texts_;
};

// An entry from a line already cut into texts.columns.
ListingEntry unixEntry(std::u16string_view line, std::u16string_view thisYear, EntryTexts& texts) {
  const Columns& columns = texts.columns;
  if (columns.size() < 9) raiseLineError(u"CPlover.ParseUnix", line);
  ListingEntry e;
  switch (columns[0].front()) {
    case u'd': e.attrib = acIsFolder; break;
    case u'l': e.attrib = acIsLink; break;
    case u'c': e.attrib = acIsSystem; break;
    default: e.attrib = acIsFile; break;
  }
  e.perms = unixPermissions(columns[0].substr(1), texts.perms);
  const std::size_t nameColumn = UnixLineReader(columns, thisYear, texts).read(e);
  e.name = nameFrom(line, columns[nameColumn]);
  std::u16string_view plainName = e.name;
  if (plainName.front() == u'.') {
    e.attrib |= acIsSystem;  // hidden
    plainName.remove_prefix(1);
  }
  if (e.attrib & acIsFile) e.ext = extensionOf(plainName);
  return e;
}

bool isDosTotalsLine(const kestrel::TesselClient& tessel, std::u16string_view line) {
  return isNumeric(tessel.frontToken(std::u16string(line), kWhiteSpaceCharacters).first);
}

// "MM-DD-YY" or "MM-DD-YYYY".
bool isDashedDate(std::u16string_view text) {
  NumericDate date;
  const std::size_t lastDash = text.rfind(u'-');
  if (lastDash == std::u16string_view::npos) return false;
  const std::u16string_view year = text.substr(lastDash + 1);
  return (year.size() == 2 || year.size() == 4) && allDigits(year) && readNumericDate(text.substr(0, lastDash), date) &&
         date.year.empty();
}

// "H:MM" or "HH:MM", on a 24-hour clock or followed by AM or PM.
bool isClockTime(std::u16string_view text) {
  if (text.size() > 2 && equalsIgnoringCase(text.substr(text.size() - 2), u"am")) text.remove_suffix(2);
  if (text.size() > 2 && equalsIgnoringCase(text.substr(text.size() - 2), u"pm")) text.remove_suffix(2);
  const std::size_t colon = text.find(u':');
  return (colon == 1 || colon == 2) && text.size() == colon + 3 && allDigits(text.substr(0, colon)) &&
         allDigits(text.substr(colon + 1));
}

// An IIS line: "MM-DD-YY  HH:MMAM  <DIR>  name" or "MM-DD-YY  HH:MMAM  1,234  name", the date
// also as "MM-DD-YYYY" or with the year first, "YYYY-MM-DD".
bool isIisLine(const Columns& columns) {
  NumericDate date;
  return columns.size() >= 4 && (isDashedDate(columns[0]) || readYearFirstDate(columns[0], date)) &&
         isClockTime(columns[1]) && (equalsIgnoringCase(columns[2], u"<dir>") || isNumeric(columns[2]));
}

ListingEntry iisEntry(std::u16string_view line, const Columns& columns, EntryTexts& texts) {
  ListingEntry e;
  // A date with the year first is turned to the month-first order of the other IIS dates; those
  // keep their own digits.
  if (NumericDate date; readYearFirstDate(columns[0], date)) {
    e.sDate = writeDate(texts.date, {date.month, 2}, {date.day, 2}, date.year);
  } else {
    texts.date.assign(columns[0]);
    std::replace(texts.date.begin(), texts.date.end(), u'-', u'/');
    e.sDate = texts.date;
  }
  e.sTime = columns[1];
  e.name = nameFrom(line, columns[3]);
  if (equalsIgnoringCase(columns[2], u"<dir>")) {
    e.attrib = acIsFolder;
  } else {
    e.attrib = acIsFile;
    e.size = byteCount(requiredNumber(columns[2]));
    e.ext = extensionOf(e.name);
  }
  return e;
}

// A line of a DOS directory listing, or of the IIS layout beside it.
ListingEntry dosEntry(const kestrel::TesselClient& tessel, std::u16string_view line, EntryTexts& texts) {
  columnsOf(line, kWhiteSpace, texts.columns);
  const Columns& columns = texts.columns;
  if (isIisLine(columns)) return iisEntry(line, columns, texts);
  if (columns.size() < 5) kestrel::raiseLibraryError(kestrel::ecParseError, u"CPlover.ParseDos");
  ListingEntry e;
  e.shortName = columns[0];
  std::size_t d = 2;
  if (equalsIgnoringCase(columns[1], u"<dir>")) {
    e.attrib = acIsFolder;
  } else {
    e.attrib = acIsFile;
    if (isNumeric(columns[1]) && tessel.occurrences(std::u16string(columns[2]), u"-") == 2) {
      e.size = byteCount(requiredNumber(columns[1]));  // a name without an extension
    } else if (isNumeric(columns[2])) {
      e.ext = columns[1];
      texts.shortName.assign(columns[0]).append(u".").append(columns[1]);
      e.shortName = texts.shortName;
      e.size = byteCount(requiredNumber(columns[2]));
      d = 3;
    }
  }
  texts.date.assign(column(columns, d));
  if (tessel.replaceAll(texts.date, u"-", u"/") == 2) e.sDate = texts.date;
  std::size_t nameColumn = d + 1;
  if (column(columns, d + 1).find(u':') != std::u16string_view::npos) {
    e.sTime = columns[d + 1];
    nameColumn = d + 2;
  }
  e.name = nameFrom(line, column(columns, nameColumn));
  return e;
}

ListingEntry vmsEntry(const kestrel::TesselClient& tessel, std::u16string_view line, EntryTexts& texts) {
  columnsOf(line, kWhiteSpace, texts.columns);
  const Columns& columns = texts.columns;
  if (columns.size() != 6) kestrel::raiseLibraryError(kestrel::ecParseError, u"CPlover.ParseVMS");
  ListingEntry e;
  const auto parts = tessel.splitExtension(std::u16string(columns[0]));
  texts.ext = parts ? parts->second : std::u16string();
  e.ext = texts.ext;
  if (texts.ext.find(u"DIR;") != std::u16string::npos) {
    e.attrib = acIsFolder;
    texts.name = parts->first;
    e.name = texts.name;
  } else {
    e.attrib = acIsFile;
    e.name = columns[0];
  }
  // Blocks of 512 bytes, written "used" or "used/allocated".
  const std::u16string blocks = tessel.frontToken(std::u16string(columns[1]), u"/").first;
  if (auto used = numberValue(blocks)) e.size = byteCount(*used * 512);
  const std::vector<std::u16string> date = tessel.tokens(std::u16string(columns[2]), u"-");
  if (date.size() < 3) columnMissing();
  const std::u16string_view year = date[2];
  e.sDate = writeDate(texts.date, monthNumber(date[1]), date[0], year.substr(year.size() < 2 ? 0 : year.size() - 2));
  e.sTime = columns[3];
  texts.owner = tessel.delimitedField(std::u16string(columns[4]), u"[", u"]", 0);
  const std::size_t comma = texts.owner.find(u',');
  e.owner = comma == std::u16string::npos ? std::u16string_view(texts.owner) : std::u16string_view(texts.owner).substr(comma + 1);
  texts.permsText = vmsPermissions(tessel, std::u16string(columns[5]));
  e.perms = texts.permsText;
  return e;
}

}  // namespace

void raiseLineError(std::u16string_view source, std::u16string_view line) {
  constexpr std::size_t kShownLength = 256;
  std::u16string text(source);
  if (!line.empty()) {
    text += u"\r\n1st Line: \"" + std::u16string(line.substr(0, kShownLength)) + (line.size() > kShownLength ? u"...\"" : u"\"");
  }
  kestrel::raiseLibraryError(kestrel::ecParseError, text);
}

bool parseUnix(std::u16string_view listing, const ParseContext& context) {
  return reraisingAs(u"CPlover.ParseUnix", [&] {
    const std::u16string thisYear = currentYear();
    EntryTexts texts;
    ListingLines lines(listing);
    for (std::u16string_view line; lines.next(line, kUnixSeparators, texts.columns);) {
      if (context.beforeLine() || !context.onEntry(unixEntry(line, thisYear, texts))) return false;
    }
    return true;
  });
}

bool parseDos(std::u16string_view listing, const ParseContext& context) {
  return reraisingAs(u"CPlover.ParseDos", [&] {
    EntryTexts texts;
    ListingLines lines(listing);
    std::u16string_view line;
    ListingLines(listing).next(line);
    columnsOf(line, kWhiteSpace, texts.columns);
    // IIS lists its entries alone, without the header and the totals of a DOS listing.
    if (isIisLine(texts.columns)) {
      while (lines.next(line)) {
        if (context.beforeLine() || !context.onEntry(dosEntry(context.tessel, line, texts))) return false;
      }
      return true;
    }
    // Four header lines and two totals lines surround the entries.
    constexpr std::size_t kHeader = 4, kTotals = 2;
    const std::size_t count = lines.count();
    // A reply too short to hold them is not a DOS listing.
    if (count < kHeader + kTotals) kestrel::raiseLibraryError(kestrel::ecParseError, u"CPlover.ParseDos");
    for (std::size_t i = 0; i < kHeader; ++i) lines.next(line);
    for (std::size_t i = kHeader; i + kTotals < count; ++i) {
      if (context.beforeLine()) return false;
      lines.next(line);
      if (isDosTotalsLine(context.tessel, line)) break;
      if (!context.onEntry(dosEntry(context.tessel, line, texts))) return false;
    }
    return true;
  });
}

bool parseVms(std::u16string_view listing, const ParseContext& context) {
  return reraisingAs(u"CPlover.ParseVMS", [&] {
    ListingLines lines(listing);
    const std::size_t count = lines.count();
    // A "Directory ..." header and a "Total of ..." trailer surround the entries.
    if (count < 2) kestrel::raiseLibraryError(kestrel::ecParseError, u"CPlover.ParseVMS");
    EntryTexts texts;
    std::u16string_view next;
    lines.next(next);
    std::u16string line;
    for (std::size_t i = 1; i + 1 < count; ++i) {
      if (context.beforeLine()) return false;
      lines.next(next);
      line.assign(next);
      // An entry whose name is too long goes on with its details on the next line.
      while ((line.empty() || line.back() != u')') && i + 2 < count) {
        lines.next(next);
        line += next;
        ++i;
      }
      if (!context.onEntry(vmsEntry(context.tessel, line, texts))) return false;
    }
    return true;
  });
}

}  // namespace plover
