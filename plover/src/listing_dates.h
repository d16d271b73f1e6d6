#pragma once
// The date forms listings write beyond the English "Mon DD": month names of other languages,
// the CJK month and day signs, numeric and ISO dates, and the UTC timestamps of machine
// listings. Dates come out as "MM/DD/YYYY", the shape of Unix dates in the model.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace plover {

// "01" ... "12" for an English month name as the model's month table has always read it
// ("jan"/"january" ... "dec"/"december", "febuary" spelled so, any case); empty otherwise.
std::u16string_view englishMonthNumber(std::u16string_view name);

// "01" ... "12" for a month name in German, French, Spanish, Italian, Portuguese, Dutch,
// Swedish, Danish, Norwegian, Hungarian, Polish or Czech, abbreviated or in full, with or
// without a trailing "." (the French "sept." only with it), or a CJK month "5月" / "5월";
// empty otherwise. English names are englishMonthNumber's.
std::u16string_view foreignMonthNumber(std::u16string_view name);

// A day as listings write it: "5", "05", "5." or "5日" / "5일"; the digits, or empty.
std::u16string_view dayDigits(std::u16string_view text);

// A numeric date: the year as written (empty when the text has none), month and day as two
// digits.
struct NumericDate {
  std::u16string_view year;
  char16_t month[2], day[2];
};

// "YYYY-MM-DD", "YYYY/MM/DD" or "YYYY.MM.DD" (one separator throughout); false for any other text.
bool readYearFirstDate(std::u16string_view text, NumericDate& date);

// The numeric dates of Unix listings: readYearFirstDate's, "DD-MM-YYYY", or "MM-DD" with the
// year left empty. "DD-MM-YYYY" is read day first unless only the month first makes a date
// ("09-26-2000"); where both numbers could be the month ("03-04-2019") the day stays first: a
// listing says nothing of its order, and servers that write the year last mostly put the day
// first. False when text is no such date.
bool readNumericDate(std::u16string_view text, NumericDate& date);

// Reads the UTC times of a machine listing in local time. The zone's offset is looked up once
// per midnight (UTC) of the listing's times and used for all of a day that starts and ends
// with the same offset; on a day when the clocks change each time is converted on its own.
class LocalClock {
 public:
  // Reads "YYYYMMDDHHMMSS[.sss]" (UTC) in local time; false when text is not such a time.
  bool read(std::u16string_view text);
  // The last time read: date "MM/DD/YYYY" and time "HH:MM".
  std::u16string_view date() const { return {date_.data(), date_.size()}; }
  std::u16string_view time() const { return {time_.data(), time_.size()}; }

 private:
  struct Day {
    std::int32_t day;     // days since 1970-01-01 (UTC)
    std::int32_t offset;  // seconds east of UTC at the day's start, or kUnsteady when unknown
  };
  static constexpr std::int32_t kUnsteady = std::numeric_limits<std::int32_t>::min();
  // The offset all day long, or kUnsteady.
  std::int32_t offsetOn(std::int64_t day);
  std::int32_t offsetAtStart(std::int64_t day);

  std::vector<Day> days_;  // by day, a slot per day number modulo its size
  std::array<char16_t, 10> date_{};
  std::array<char16_t, 5> time_{};
};

}  // namespace plover
