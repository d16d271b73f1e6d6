// The UTC times of machine listings in local time, checked against the C library's own
// conversion in zones with daylight saving time (both hemispheres, half-hour shifts, changed
// rules over the years): every quarter hour of a year, and random times over two centuries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "listing_dates.h"
#include "time_zone_guard.h"

namespace {


std::u16string ascii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// The machine listing time of at ("YYYYMMDDHHMMSS", UTC).
std::u16string utcStamp(std::time_t at) {
  std::tm utc{};
  ::gmtime_r(&at, &utc);
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return ascii(text);
}

// "MM/DD/YYYY HH:MM" of at in local time, as localtime_r gives it.
std::u16string localText(std::time_t at) {
  std::tm local{};
  ::localtime_r(&at, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                local.tm_hour, local.tm_min);
  return ascii(text);
}

TEST(LocalClock, AgreesWithTheCLibraryInZonesThatChangeTheirClocks) {
  const char* zones[] = {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "America/Sao_Paulo",
                         "Asia/Kolkata", "NZST-12NZDT,M9.5.0,M4.1.0/3", "UTC0"};
  std::mt19937_64 random(22);
  for (const char* zone : zones) {
    const TimeZoneGuard local(zone);
    plover::LocalClock clock;  // one clock for all the times, as for one listing
    int mismatches = 0;
    auto check = [&](std::time_t at) {
      ASSERT_TRUE(clock.read(utcStamp(at))) << zone << " " << at;
      const std::u16string got = std::u16string(clock.date()) + u" " + std::u16string(clock.time());
      if (got != localText(at) && ++mismatches <= 5)
        ADD_FAILURE() << zone << " at " << at << ": " << std::string(got.begin(), got.end());
    };
    constexpr std::time_t k2024 = 1704067200;  // 2024-01-01 00:00 UTC
    for (std::time_t at = k2024; at < k2024 + 366 * 86400; at += 900) check(at);
    // 1900 ... 2100, each second as likely.
    std::uniform_int_distribution<std::int64_t> anyTime(-2208988800, 4102444800);
    for (int i = 0; i < 20000; ++i) check(static_cast<std::time_t>(anyTime(random)));
    EXPECT_EQ(mismatches, 0) << zone;
  }
}

TEST(LocalClock, RefusesWhatIsNotATime) {
  const TimeZoneGuard utc("UTC0");
  plover::LocalClock clock;
  ASSERT_TRUE(clock.read(u"20240229235959.999"));
  EXPECT_EQ(clock.date(), u"02/29/2024");
  EXPECT_EQ(clock.time(), u"23:59");
  for (const char16_t* text : {u"", u"2024022923595", u"20241301000000", u"20240100000000", u"20240101240000",
                               u"20240101006000", u"2024010100000x", u"20240101000000,5", u"20240101000000.5x"})
    EXPECT_FALSE(clock.read(text)) << std::string(text, text + std::char_traits<char16_t>::length(text));
  EXPECT_EQ(clock.date(), u"02/29/2024");  // the last time read stays
}

}  // namespace
