#include "listing_dates.h"

#include <array>
#include <cstdint>
#include <ctime>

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
  if (name.size() == 3) {  // the common case, settled without the long names
    // Setting the 0x20 bit makes A-Z lower case and makes nothing else a lower-case letter.
    const char16_t a = name[0] | 0x20, b = name[1] | 0x20, c = name[2] | 0x20;
    for (std::size_t m = 0; m < months.size(); ++m) {
      const std::u16string_view s = months[m].shortName;
      if (a == s[0] && b == s[1] && c == s[2]) return kNumbers[m];
    }
    return {};
  }
  auto same = [name](std::u16string_view lower) {
    if (name.size() != lower.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      const char16_t c = name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] + 0x20) : name[i];
      if (c != lower[i]) return false;
    }
    return true;
  };
  for (std::size_t m = 0; m < months.size(); ++m) {
    if (same(months[m].shortName) || same(months[m].longName)) return kNumbers[m];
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

bool readNumericDate(std::u16string_view text, NumericDate& date) {
  date.year = {};
  if (text.size() > 5 && text[4] == u'-' && isDigit(text[0]) && isDigit(text[1]) && isDigit(text[2]) &&
      isDigit(text[3])) {
    date.year = text.substr(0, 4);
    text.remove_prefix(5);
  }
  const std::size_t dash = text.find(u'-');
  if (dash == std::u16string_view::npos) return false;
  const int month = smallNumber(text.substr(0, dash), 12);
  const int day = smallNumber(text.substr(dash + 1), 31);
  if (!month || !day) return false;
  twoDigits(month, date.month);
  twoDigits(day, date.day);
  return true;
}

bool readUtcTimestamp(std::u16string_view text, std::u16string& date, std::u16string& time) {
  const std::size_t dot = text.find(u'.');
  const std::u16string_view whole = text.substr(0, dot);
  if (whole.size() != 14) return false;
  for (char16_t c : whole) {
    if (!isDigit(c)) return false;
  }
  if (dot != std::u16string_view::npos) {
    for (char16_t c : text.substr(dot + 1)) {
      if (!isDigit(c)) return false;
    }
  }
  auto number = [whole](std::size_t at, std::size_t width) {
    int n = 0;
    for (std::size_t i = at; i < at + width; ++i) n = n * 10 + (whole[i] - u'0');
    return n;
  };
  std::tm utc{};
  utc.tm_year = number(0, 4) - 1900;
  utc.tm_mon = number(4, 2) - 1;
  utc.tm_mday = number(6, 2);
  utc.tm_hour = number(8, 2);
  utc.tm_min = number(10, 2);
  utc.tm_sec = number(12, 2);
  if (utc.tm_mon < 0 || utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
      utc.tm_min > 59 || utc.tm_sec > 60)
    return false;
  const std::time_t when = static_cast<std::time_t>(daysSinceEpoch(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday)) * 86400 +
                           utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
  std::tm local{};
  if (!::localtime_r(&when, &local)) return false;
  date.assign(u"MM/DD/YYYY");
  putDigits(&date[0], local.tm_mon + 1, 2);
  putDigits(&date[3], local.tm_mday, 2);
  putDigits(&date[6], local.tm_year + 1900, 4);
  time.assign(u"HH:MM");
  putDigits(&time[0], local.tm_hour, 2);
  putDigits(&time[3], local.tm_min, 2);
  return true;
}

}  // namespace plover
