#include "listing_dates.h"

#include <array>
#include <cstdint>
#include <ctime>

#include "ascii_case.h"

namespace plover {

namespace {

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Lower case of the letters listings use in month names: ASCII and Latin-1 capitals.
char16_t folded(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 0x20);
  return c;
}

// text folded into buffer; empty when it does not fit (no month name is that long).
std::u16string_view foldedInto(std::u16string_view text, std::array<char16_t, 16>& buffer) {
  if (text.size() > buffer.size()) return {};
  for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = folded(text[i]);
  return std::u16string_view(buffer.data(), text.size());
}

constexpr std::array<std::u16string_view, 12> kNumbers{u"01", u"02", u"03", u"04", u"05", u"06",
                                                       u"07", u"08", u"09", u"10", u"11", u"12"};

struct MonthName {
  std::u16string_view name;  // folded
  int month;                 // 1 ... 12
};

// Abbreviations as `ls` writes them in each language's locale, and the full names. Names
// shared between languages always mean the same month.
constexpr MonthName kForeignMonths[] = {
    // German (and Austrian "jän")
    {u"jän", 1}, {u"januar", 1}, {u"jänner", 1}, {u"februar", 2}, {u"mär", 3}, {u"märz", 3}, {u"mai", 5},
    {u"juni", 6}, {u"juli", 7}, {u"okt", 10}, {u"oktober", 10}, {u"dez", 12}, {u"dezember", 12},
    // French ("sept." keeps its dot: a bare "sept" is refused as it always was)
    {u"janv", 1}, {u"janvier", 1}, {u"févr", 2}, {u"février", 2}, {u"mars", 3}, {u"avr", 4}, {u"avril", 4},
    {u"juin", 6}, {u"juil", 7}, {u"juillet", 7}, {u"août", 8}, {u"sept.", 9}, {u"septembre", 9},
    {u"octobre", 10}, {u"novembre", 11}, {u"déc", 12}, {u"décembre", 12},
    // Spanish
    {u"ene", 1}, {u"enero", 1}, {u"febrero", 2}, {u"marzo", 3}, {u"abr", 4}, {u"abril", 4}, {u"mayo", 5},
    {u"junio", 6}, {u"julio", 7}, {u"ago", 8}, {u"agosto", 8}, {u"septiembre", 9}, {u"setiembre", 9},
    {u"octubre", 10}, {u"noviembre", 11}, {u"dic", 12}, {u"diciembre", 12},
    // Italian
    {u"gen", 1}, {u"gennaio", 1}, {u"febbraio", 2}, {u"aprile", 4}, {u"mag", 5}, {u"maggio", 5}, {u"giu", 6},
    {u"giugno", 6}, {u"lug", 7}, {u"luglio", 7}, {u"set", 9}, {u"settembre", 9}, {u"ott", 10},
    {u"ottobre", 10}, {u"dicembre", 12},
    // Portuguese
    {u"fev", 2}, {u"out", 10}, {u"dez", 12},
    // Dutch
    {u"januari", 1}, {u"februari", 2}, {u"mrt", 3}, {u"maart", 3}, {u"mei", 5}, {u"augustus", 8},
    // Swedish, Danish, Norwegian
    {u"maj", 5}, {u"augusti", 8}, {u"des", 12}, {u"desember", 12},
    // Hungarian
    {u"január", 1}, {u"febr", 2}, {u"február", 2}, {u"márc", 3}, {u"március", 3}, {u"ápr", 4},
    {u"április", 4}, {u"máj", 5}, {u"május", 5}, {u"jún", 6}, {u"június", 6}, {u"júl", 7}, {u"július", 7},
    {u"augusztus", 8}, {u"szept", 9}, {u"szeptember", 9}, {u"október", 10},
    // Polish (nominative and the genitive of dates)
    {u"sty", 1}, {u"styczeń", 1}, {u"stycznia", 1}, {u"lut", 2}, {u"luty", 2}, {u"lutego", 2},
    {u"marzec", 3}, {u"marca", 3}, {u"kwi", 4}, {u"kwiecień", 4}, {u"kwietnia", 4}, {u"maja", 5},
    {u"cze", 6}, {u"czerwiec", 6}, {u"czerwca", 6}, {u"lip", 7}, {u"lipiec", 7}, {u"lipca", 7},
    {u"sie", 8}, {u"sierpień", 8}, {u"sierpnia", 8}, {u"wrz", 9}, {u"wrzesień", 9}, {u"września", 9},
    {u"paź", 10}, {u"październik", 10}, {u"października", 10}, {u"lis", 11}, {u"listopad", 11},
    {u"listopada", 11}, {u"gru", 12}, {u"grudzień", 12}, {u"grudnia", 12},
    // Czech
    {u"led", 1}, {u"úno", 2}, {u"bře", 3}, {u"dub", 4}, {u"kvě", 5}, {u"čvn", 6}, {u"čvc", 7}, {u"srp", 8},
    {u"zář", 9}, {u"říj", 10}, {u"pro", 12},
};

// 1 ... 12 from one or two digits, 0 otherwise.
int smallNumber(std::u16string_view digits, int largest) {
  if (digits.empty() || digits.size() > 2) return 0;
  int n = 0;
  for (char16_t c : digits) {
    if (!isDigit(c)) return 0;
    n = n * 10 + (c - u'0');
  }
  return n >= 1 && n <= largest ? n : 0;
}

void twoDigits(int n, char16_t out[2]) {
  out[0] = static_cast<char16_t>(u'0' + n / 10);
  out[1] = static_cast<char16_t>(u'0' + n % 10);
}

bool isYearNumber(std::u16string_view text) {
  return text.size() == 4 && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) && isDigit(text[3]);
}

// "A<separator>B", each a number of one or two digits from 1 to 31.
bool readNumberPair(std::u16string_view text, char16_t separator, int& first, int& second) {
  const std::size_t at = text.find(separator);
  if (at == std::u16string_view::npos) return false;
  first = smallNumber(text.substr(0, at), 31);
  second = smallNumber(text.substr(at + 1), 31);
  return first && second;
}

// Month and day into date as two digits each; false when month is no month.
bool setMonthAndDay(NumericDate& date, int month, int day) {
  if (month > 12) return false;
  twoDigits(month, date.month);
  twoDigits(day, date.day);
  return true;
}

// Days from 1970-01-01 to a date of the Gregorian calendar (a day past its month's end runs on
// into the next month, as timegm takes it), without timegm's cost for every entry.
std::int64_t daysSinceEpoch(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

// The Gregorian date of a day counted from 1970-01-01, as daysSinceEpoch counts it.
void civilDate(std::int64_t days, int& year, int& month, int& day) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int dayOfEra = static_cast<int>(days - era * 146097);
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int shiftedMonth = (5 * dayOfYear + 2) / 153;  // from March
  day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
  month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
  year = static_cast<int>(yearOfEra + era * 400) + (month <= 2);
}

// n in width decimal digits, written at out.
void putDigits(char16_t* out, int n, std::size_t width) {
  for (std::size_t i = width; i-- > 0; n /= 10) out[i] = static_cast<char16_t>(u'0' + n % 10);
}

}  // namespace

std::u16string_view englishMonthNumber(std::u16string_view name) {
  struct Month {
    std::u16string_view shortName, longName;
  };
  // "febuary" is how the table has always spelled it; "february" is not recognised.
  static constexpr std::array<Month, 12> months{{
      {u"jan", u"january"}, {u"feb", u"febuary"}, {u"mar", u"march"},     {u"apr", u"april"},
      {u"may", u"may"},     {u"jun", u"june"},    {u"jul", u"july"},      {u"aug", u"august"},
      {u"sep", u"september"}, {u"oct", u"october"}, {u"nov", u"november"}, {u"dec", u"december"},
  }};
  // Three letters as one number, to settle the common case in one comparison per month.
  constexpr auto packed = [](char16_t a, char16_t b, char16_t c) {
    return std::uint64_t{a} | std::uint64_t{b} << 16 | std::uint64_t{c} << 32;
  };
  if (name.size() == 3) {  // the common case, settled without the long names
    static constexpr auto shortKeys = [&] {
      std::array<std::uint64_t, 12> keys{};
      for (std::size_t m = 0; m < months.size(); ++m) {
        const std::u16string_view s = months[m].shortName;
        keys[m] = packed(s[0], s[1], s[2]);
      }
      return keys;
    }();
    // Setting the 0x20 bit makes A-Z lower case and makes nothing else a lower-case letter.
    const std::uint64_t key = packed(name[0] | 0x20, name[1] | 0x20, name[2] | 0x20);
    for (std::size_t m = 0; m < shortKeys.size(); ++m) {
      if (key == shortKeys[m]) return kNumbers[m];
    }
    return {};
  }
  for (std::size_t m = 0; m < months.size(); ++m) {
    if (equalsIgnoringCase(name, months[m].shortName) || equalsIgnoringCase(name, months[m].longName)) return kNumbers[m];
  }
  return {};
}

std::u16string_view foreignMonthNumber(std::u16string_view name) {
  if (name.size() >= 2 && (name.back() == u'月' || name.back() == u'월')) {
    const int m = smallNumber(name.substr(0, name.size() - 1), 12);
    return m ? kNumbers[m - 1] : std::u16string_view();
  }
  std::array<char16_t, 16> buffer;
  const std::u16string_view lower = foldedInto(name, buffer);
  if (lower.empty()) return {};
  const std::u16string_view undotted = lower.back() == u'.' ? lower.substr(0, lower.size() - 1) : lower;
  for (const MonthName& m : kForeignMonths) {
    if (m.name == lower || m.name == undotted) return kNumbers[m.month - 1];
  }
  // The English names written with a dot, as several locales abbreviate them.
  return undotted.size() < lower.size() ? englishMonthNumber(undotted) : std::u16string_view();
}

std::u16string_view dayDigits(std::u16string_view text) {
  if (!text.empty() && (text.back() == u'.' || text.back() == u'日' || text.back() == u'일')) text.remove_suffix(1);
  return smallNumber(text, 31) ? text : std::u16string_view();
}

bool readYearFirstDate(std::u16string_view text, NumericDate& date) {
  if (text.size() < 8 || !isYearNumber(text.substr(0, 4))) return false;
  const char16_t separator = text[4];
  if (separator != u'-' && separator != u'/' && separator != u'.') return false;
  int month, day;
  if (!readNumberPair(text.substr(5), separator, month, day) || !setMonthAndDay(date, month, day)) return false;
  date.year = text.substr(0, 4);
  return true;
}

bool readNumericDate(std::u16string_view text, NumericDate& date) {
  if (readYearFirstDate(text, date)) return true;
  date.year = {};
  int first, second;
  if (text.size() > 5 && text[text.size() - 5] == u'-' && isYearNumber(text.substr(text.size() - 4))) {
    if (!readNumberPair(text.substr(0, text.size() - 5), u'-', first, second)) return false;
    if (!setMonthAndDay(date, second, first) && !setMonthAndDay(date, first, second)) return false;
    date.year = text.substr(text.size() - 4);
    return true;
  }
  return readNumberPair(text, u'-', first, second) && setMonthAndDay(date, first, second);
}

bool LocalClock::read(std::u16string_view text) {
  if (text.size() < 14 || (text.size() > 14 && text[14] != u'.')) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i != 14 && !isDigit(text[i])) return false;
  }
  auto number = [text](std::size_t at, std::size_t width) {
    int n = 0;
    for (std::size_t i = at; i < at + width; ++i) n = n * 10 + (text[i] - u'0');
    return n;
  };
  const int year = number(0, 4), month = number(4, 2), day = number(6, 2);
  const int hour = number(8, 2), minute = number(10, 2), second = number(12, 2);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return false;
  const std::int64_t when = daysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  const std::int64_t utcDay = when >= 0 ? when / 86400 : (when - 86399) / 86400;
  int localYear, localMonth, localDay, localHour, localMinute;
  if (const std::int32_t offset = offsetOn(utcDay); offset != kUnsteady) {
    const std::int64_t local = when + offset;
    const std::int64_t localDays = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    const std::int64_t secondOfDay = local - localDays * 86400;
    civilDate(localDays, localYear, localMonth, localDay);
    localHour = static_cast<int>(secondOfDay / 3600);
    localMinute = static_cast<int>(secondOfDay / 60 % 60);
  } else {
    const std::time_t at = static_cast<std::time_t>(when);
    std::tm local{};
    if (!::localtime_r(&at, &local)) return false;
    localYear = local.tm_year + 1900;
    localMonth = local.tm_mon + 1;
    localDay = local.tm_mday;
    localHour = local.tm_hour;
    localMinute = local.tm_min;
  }
  twoDigits(localMonth, &date_[0]);
  date_[2] = u'/';
  twoDigits(localDay, &date_[3]);
  date_[5] = u'/';
  putDigits(&date_[6], localYear, 4);
  twoDigits(localHour, &time_[0]);
  time_[2] = u':';
  twoDigits(localMinute, &time_[3]);
  return true;
}

std::int32_t LocalClock::offsetOn(std::int64_t day) {
  // The same offset at the day's start and at its end means no change of the clocks in between
  // (no zone changes twice in one day and back).
  const std::int32_t start = offsetAtStart(day), end = offsetAtStart(day + 1);
  return start == end ? start : kUnsteady;
}

std::int32_t LocalClock::offsetAtStart(std::int64_t day) {
  constexpr std::size_t kDays = 16384;  // a listing's times span a few thousand days at most
  if (days_.empty()) days_.assign(kDays, Day{std::numeric_limits<std::int32_t>::min(), kUnsteady});
  Day& slot = days_[static_cast<std::uint64_t>(day) % kDays];
  if (slot.day == day) return slot.offset;
  const std::time_t at = static_cast<std::time_t>(day * 86400);
  std::tm local{};
  slot.day = static_cast<std::int32_t>(day);
  slot.offset = ::localtime_r(&at, &local) ? static_cast<std::int32_t>(local.tm_gmtoff) : kUnsteady;
  return slot.offset;
}

}  // namespace plover
