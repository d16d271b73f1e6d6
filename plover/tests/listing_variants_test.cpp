// Listings as servers send them beyond the classic layouts: machine listings (MLSD), IIS lines,
// Unix dates in ISO, numeric, other languages' and CJK forms, and sizes past 2 GB. Each table
// row is a listing line and the entry the model must hold.
#include <cstdlib>
#include <ctime>

#include "host_rules.h"
#include "plover_fixture.h"
#include "time_zone_guard.h"

using namespace plover_test;

namespace {

constexpr std::int32_t kUnix = 3, kDos = 17;

std::u16string thisYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  const std::string y = std::to_string(local.tm_year + 1900);
  return std::u16string(y.begin(), y.end());
}

// An expected entry: the fields of Entry (key checked only when given) and the permission text.
struct Expected {
  Entry entry;
  std::u16string perms;
};

void expectEntry(const Entry& e, const Expected& expected, const std::string& label) {
  const Entry& x = expected.entry;
  if (!x.key.empty()) {
    EXPECT_EQ(utf8(e.key), utf8(x.key)) << label;
  }
  EXPECT_EQ(utf8(e.name), utf8(x.name)) << label;
  EXPECT_EQ(utf8(e.sDate), utf8(x.sDate)) << label;
  EXPECT_EQ(utf8(e.sTime), utf8(x.sTime)) << label;
  EXPECT_EQ(utf8(e.ext), utf8(x.ext)) << label;
  EXPECT_EQ(utf8(e.owner), utf8(x.owner)) << label;
  EXPECT_EQ(utf8(e.group), utf8(x.group)) << label;
  EXPECT_EQ(e.size, x.size) << label;
  EXPECT_EQ(e.size64, x.size64 ? x.size64 : x.size) << label;  // the real size beside Size's limit
  EXPECT_EQ(e.nLinks, x.nLinks) << label;
  EXPECT_EQ(e.attrib, x.attrib) << label;
  EXPECT_EQ(e.perms, kestrel::permissionBits(expected.perms).perms) << label;
}


using ListingVariants = PloverTest;

}  // namespace

TEST_F(ListingVariants, UnixDatesBeyondEnglishMonthNames) {
  const std::u16string y = thisYear();
  const std::u16string rw = u"rwxdrw-rr--rr--r";
  struct Case {
    std::u16string line;
    std::u16string name, sDate, sTime, ext;
  } cases[] = {
      // ls --time-style=long-iso, full-iso (seconds kept, fraction and zone left out) and iso.
      {u"-rw-r--r-- 1 a b 10 2023-05-14 10:15 long iso.txt", u"long iso.txt", u"05/14/2023", u"10:15", u"txt"},
      {u"-rw-r--r-- 1 a b 10 2019-12-31 an old dir", u"an old dir", u"12/31/2019", u"", u""},
      {u"-rw-r--r-- 1 a b 10 2023-05-14 10:15:30.123456789 +0200 full.txt", u"full.txt", u"05/14/2023", u"10:15:30", u"txt"},
      {u"-rw-r--r-- 1 a b 10 05-14 10:15 short iso.txt", u"short iso.txt", u"05/14/" + y, u"10:15", u"txt"},
      // Other languages, with and without a dot, month or day first.
      {u"-rw-r--r-- 1 a b 10 14. Mai 10:15 datei.txt", u"datei.txt", u"05/14/" + y, u"10:15", u"txt"},
      {u"-rw-r--r-- 1 a b 10 Mär 3 2020 x", u"x", u"03/03/2020", u"", u""},
      {u"-rw-r--r-- 1 a b 10 févr. 28 10:15 f.txt", u"f.txt", u"02/28/" + y, u"10:15", u"txt"},
      {u"-rw-r--r-- 1 a b 10 3 sept. 2020 s", u"s", u"09/03/2020", u"", u""},
      {u"-rw-r--r-- 1 a b 10 ene 5 2021 e", u"e", u"01/05/2021", u"", u""},
      {u"-rw-r--r-- 1 a b 10 giu 30 10:15 i", u"i", u"06/30/" + y, u"10:15", u""},
      {u"-rw-r--r-- 1 a b 10 mrt 9 10:15 n", u"n", u"03/09/" + y, u"10:15", u""},
      {u"-rw-r--r-- 1 a b 10 szept. 1. 10:15 h", u"h", u"09/01/" + y, u"10:15", u""},
      {u"-rw-r--r-- 1 a b 10 15 maj 2018 s", u"s", u"05/15/2018", u"", u""},
      {u"-rw-r--r-- 1 a b 10 paź 31 10:15 p", u"p", u"10/31/" + y, u"10:15", u""},
      {u"-rw-r--r-- 1 a b 10 Oct. 2 10:15 o", u"o", u"10/02/" + y, u"10:15", u""},
      // CJK: month and day signs, apart or joined, and a year sign.
      {u"-rw-r--r-- 1 a b 10  5月 14 10:15 写真.jpg", u"写真.jpg", u"05/14/" + y, u"10:15", u"jpg"},
      {u"-rw-r--r-- 1 a b 10 12月 1日 2019年 文件", u"文件", u"12/01/2019", u"", u""},
      {u"-rw-r--r-- 1 a b 10 5月14日 10:15 j k", u"j k", u"05/14/" + y, u"10:15", u""},
      {u"-rw-r--r-- 1 a b 10 3월 7일 10:15 k", u"k", u"03/07/" + y, u"10:15", u""},
      // A small number after the size is a device's minor number, not a day before the month.
      {u"-rw-r--r-- 1 a b 10, 5 Jan 1 10:15 dev", u"dev", u"01/01/" + y, u"10:15", u""},
  };
  for (const auto& c : cases) {
    parse(kUnix, c.line);
    const auto got = files();
    ASSERT_EQ(got.size(), 1u) << utf8(c.line);
    expectEntry(got[0], {{u"", c.name, c.sDate, c.sTime, c.ext, u"a", u"b", u"", 10, 1, acIsFile}, rw}, utf8(c.line));
  }

  // A date of no known form, and a line short of nine columns however short its date is.
  struct Failure {
    std::u16string line;
    std::int32_t number;
  } failures[] = {
      {u"-rw-r--r-- 1 a b 10 13-45 10:15 not a date", ecBadDateFormat},
      {u"-rw-r--r-- 1 a b 10 2023-05-14 10:15 x", ecParseError},
  };
  for (const auto& f : failures) EXPECT_EQ(parseError(kUnix, f.line).number(), f.number) << utf8(f.line);
}

// Numeric dates, each line read on its own: the date's numbers in whatever order the form
// writes them, the rest of the line as with a month name.
TEST_F(ListingVariants, NumericUnixDates) {
  const std::u16string file = u"rwxdrw-rr--rr--r", folder = u"rwxdrwxrr-xrr-xr";
  struct Case {
    std::u16string line;
    std::u16string name;
    std::int32_t size;
    bool isFolder;
    std::u16string sDate, sTime, ext;
  } cases[] = {
      // "MM-DD YYYY": the year is the year, as after "Mon DD", and the name starts after it.
      {u"-rw-r--r-- 1 ann ann 531 09-26 2000 my notes.txt", u"my notes.txt", 531, false, u"09/26/2000", u"", u"txt"},
      {u"-rw-r--r-- 1 ann ann 531 9-26 2000 10:15 notes.txt", u"notes.txt", 531, false, u"09/26/2000", u"10:15", u"txt"},
      // Year first: "YYYY/MM/DD" and "YYYY.MM.DD".
      {u"drwxr-xr-x 2 ann ann 4096 2021/03/15 09:30 Summer 2021", u"Summer 2021", 4096, true, u"03/15/2021", u"09:30", u""},
      {u"-rw-r--r-- 1 ann ann 77 2019.12.31 23:59 last day.txt", u"last day.txt", 77, false, u"12/31/2019", u"23:59", u"txt"},
      {u"-rw-r--r-- 1 ann ann 77 2019.12.31 an old file", u"an old file", 77, false, u"12/31/2019", u"", u""},
      // "DD-MM-YYYY": the day first, also when both numbers could be the month; the month first
      // only when the second number cannot be one.
      {u"-rw-r--r-- 1 ann ann 1200 26-09-2000 14:05 old photo.jpg", u"old photo.jpg", 1200, false, u"09/26/2000", u"14:05", u"jpg"},
      {u"drwxr-xr-x 2 ann ann 4096 03-04-2019 08:00 spring trip", u"spring trip", 4096, true, u"04/03/2019", u"08:00", u""},
      {u"-rw-r--r-- 1 ann ann 1200 09-26-2000 14:05 us photo.jpg", u"us photo.jpg", 1200, false, u"09/26/2000", u"14:05", u"jpg"},
  };
  for (const auto& c : cases) {
    parse(kUnix, c.line);
    const auto got = files();
    ASSERT_EQ(got.size(), 1u) << utf8(c.line);
    const std::int32_t attrib = c.isFolder ? acIsFolder : acIsFile;
    const std::int32_t links = c.isFolder ? 2 : 1;
    expectEntry(got[0], {{u"", c.name, c.sDate, c.sTime, c.ext, u"ann", u"ann", u"", c.size, links, attrib},
                         c.isFolder ? folder : file},
                utf8(c.line));
  }

  // Numbers that are no date, and separators mixed in one date.
  for (const std::u16string& line : std::initializer_list<std::u16string>{
           u"-rw-r--r-- 1 a b 10 13-13-2000 10:15 not a date", u"-rw-r--r-- 1 a b 10 2021/13/01 10:15 not a date",
           u"-rw-r--r-- 1 a b 10 2021-03/15 10:15 not a date"}) {
    EXPECT_EQ(parseError(kUnix, line).number(), ecBadDateFormat) << utf8(line);
  }
}

// Size stops at 2 147 483 647 as published; Size64 holds the real size, also for an entry whose
// taken key was renamed, and for a DOS size.
TEST_F(ListingVariants, SizesPastTwoGigabytes) {
  const std::u16string unix =
      u"-rw-r--r-- 1 a b 5368709120 Jan 1 2020 movie.iso\r\n"
      u"-rw-r--r-- 1 a b 2147483647 Jan 1 2020 edge\r\n"
      u"-rw-r--r-- 1 a b 6000000000 Jan 1 2020 movie.iso\r\n";
  parse(kUnix, unix);
  auto got = files();
  ASSERT_EQ(got.size(), 3u);
  const std::int64_t expected[] = {5368709120LL, 2147483647LL, 6000000000LL};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].size, 2147483647) << i;
    EXPECT_EQ(got[i].size64, expected[i]) << i;
  }
  std::int64_t total = 0;
  model->get_TotalBytes(&total);
  EXPECT_EQ(total, (5368709120LL + 2147483647LL + 6000000000LL) * 10000);

  parse(kDos, u"07-04-2024  23:05           5368709120 disk.img\r\n", u"C:\\WEB");
  got = files();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].size64, 5368709120LL);
}

TEST_F(ListingVariants, IisListings) {
  const std::u16string text =
      u"01-16-02  11:14AM       <DIR>          epsgroup\r\n"
      u"06-05-03  03:19PM                 1786 readme.txt\r\n"
      u"07-04-2024  23:05               123456 Annual  Report (2024).pdf\r\n"
      u"12-31-99  12:00am       <dir>          a b\r\n";
  parse(kDos, text, u"C:\\WEB");
  const auto got = files();
  const Expected expected[] = {
      {{u"hostúC:\\WEB\\epsgroup", u"epsgroup", u"01/16/02", u"11:14AM", u"", u"", u"", u"", 0, 0, acIsFolder}, u""},
      {{u"", u"readme.txt", u"06/05/03", u"03:19PM", u"txt", u"", u"", u"", 1786, 0, acIsFile}, u""},
      {{u"", u"Annual  Report (2024).pdf", u"07/04/2024", u"23:05", u"pdf", u"", u"", u"", 123456, 0, acIsFile}, u""},
      {{u"", u"a b", u"12/31/99", u"12:00am", u"", u"", u"", u"", 0, 0, acIsFolder}, u""},
  };
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) expectEntry(got[i], expected[i], "IIS line " + std::to_string(i));

  // An IIS line among the entries of a DOS listing with its header and totals.
  const std::u16string dos =
      u" Volume in drive C is WEB\r\n Volume Serial Number is 1234-ABCD\r\n\r\n Directory of C:\\WEB\r\n\r\n"
      u".            <DIR>        03-12-99  10:15a .\r\n"
      u"README       12345678  01-02-00  9:05p  readme\r\n"
      u"06-05-03  03:19PM                 1786 iis.txt\r\n"
      u"        2 file(s)     12,347,464 bytes\r\n        0 dir(s)   1,000,000 bytes free\r\n";
  parse(kDos, dos, u"C:\\WEB");
  const auto mixed = files();
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(mixed[0].name, u"readme");
  EXPECT_EQ(mixed[1].name, u"iis.txt");
  EXPECT_EQ(mixed[1].size, 1786);
}

// IIS with the year first and thousands separators in the size, beside a line in the older order.
TEST_F(ListingVariants, IisListingsWithTheYearFirst) {
  const std::u16string text =
      u"2024-07-04  23:05       <DIR>          Holiday Photos\r\n"
      u"2024-07-04  09:15AM             9,730 index.html\r\n"
      u"2023-12-31  11:59PM         1,234,567 big  file.zip\r\n"
      u"01-16-02  11:14AM       <DIR>          epsgroup\r\n";
  parse(kDos, text, u"C:\\WEB");
  const auto got = files();
  const Expected expected[] = {
      {{u"hostúC:\\WEB\\Holiday Photos", u"Holiday Photos", u"07/04/2024", u"23:05", u"", u"", u"", u"", 0, 0, acIsFolder}, u""},
      {{u"", u"index.html", u"07/04/2024", u"09:15AM", u"html", u"", u"", u"", 9730, 0, acIsFile}, u""},
      {{u"", u"big  file.zip", u"12/31/2023", u"11:59PM", u"zip", u"", u"", u"", 1234567, 0, acIsFile}, u""},
      {{u"", u"epsgroup", u"01/16/02", u"11:14AM", u"", u"", u"", u"", 0, 0, acIsFolder}, u""},
  };
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) expectEntry(got[i], expected[i], "IIS line " + std::to_string(i));
}

TEST_F(ListingVariants, MachineListings) {
  const TimeZoneGuard utc("UTC0");
  // The first four lines as the RFC lists the IANA folder (fact names in any case).
  const std::u16string text =
      u"Type=cdir;Modify=19990219183438; /iana/assignments\r\n"
      u"Type=pdir;Modify=19990112030453; ..\r\n"
      u"Type=dir;Modify=19990219073522; media-types\r\n"
      u"Type=file;Size=44242;Modify=19990217230400; character-sets\r\n"
      u"type=file;size=1830;modify=20240102030405.123;perm=adfrw;UNIX.mode=0644;UNIX.owner=web;UNIX.group=staff;  two  spaces.txt\r\n"
      u"type=OS.unix=slink:/srv/target;modify=20240102030405; link\r\n"
      u"type=OS.unix=symlink;size=7; bare-link\r\n"
      u"type=file;size=5;perm=r;unix.uid=1000;unix.gid=100; a;b=c d.txt\r\n"
      u"type=dir;perm=flcdmpe; .config\r\n"
      u"type=file;size=5368709120;modify=yesterday;unix.mode=0o755;x.unknown=1; big.iso\r\n";
  parse(kUnix, text);
  const auto got = files();
  const Expected expected[] = {
      {{u"hostú/pub/media-types", u"media-types", u"02/19/1999", u"07:35", u"", u"", u"", u"", 0, 0, acIsFolder}, u""},
      {{u"", u"character-sets", u"02/17/1999", u"23:04", u"", u"", u"", u"", 44242, 0, acIsFile}, u""},
      {{u"hostú/pub/two  spaces.txt", u" two  spaces.txt", u"01/02/2024", u"03:04", u"txt", u"web", u"staff", u"", 1830, 0,
        acIsFile},
       u"rwxdrw-rr--rr--r"},
      {{u"", u"link -> /srv/target", u"01/02/2024", u"03:04", u"", u"", u"", u"", 0, 0, acIsLink}, u""},
      {{u"", u"bare-link", u"", u"", u"", u"", u"", u"", 7, 0, acIsLink}, u""},
      {{u"", u"a;b=c d.txt", u"", u"", u"txt", u"1000", u"100", u"", 5, 0, acIsFile}, u"rwxdr---r---r---"},
      {{u"", u".config", u"", u"", u"", u"", u"", u"", 0, 0, acIsFolder | acIsSystem}, u"rwxdrwxdrwxdrwxd"},
      {{u"", u"big.iso", u"", u"", u"iso", u"", u"", u"", 2147483647, 0, acIsFile, 0, 5368709120LL}, u"rwxdrwxrr-xrr-xr"},
  };
  ASSERT_EQ(got.size(), std::size(expected));
  for (std::size_t i = 0; i < got.size(); ++i) expectEntry(got[i], expected[i], utf8(got[i].name));

  // Times are UTC and shown in local time; a DOS host's keys join with its own separator.
  {
    const TimeZoneGuard east("XST-2");
    parse(kDos, u"type=file;size=1;modify=20241231230405; a.txt\r\n", u"C:\\WEB");
    const auto dos = files();
    ASSERT_EQ(dos.size(), 1u);
    EXPECT_EQ(dos[0].key, u"hostúC:\\WEB\\a.txt");
    EXPECT_EQ(dos[0].sDate, u"01/01/2025");
    EXPECT_EQ(dos[0].sTime, u"01:04");
  }

  // A line without facts in a machine listing ends the parse, naming the line.
  const std::int32_t before = folderCount();
  const AutomationError e = parseError(kUnix, u"type=file;size=1; a\r\nplain line\r\n");
  EXPECT_EQ(e.number(), ecParseError);
  EXPECT_EQ(e.source().str(), u"CPlover.ParseMLSD\r\n1st Line: \"plain line\"");
  EXPECT_EQ(folderCount(), before);  // no folder added
}

TEST_F(ListingVariants, MachineListingFactNamesAndShapes) {
  const TimeZoneGuard utc("UTC0");
  // Known names in any case; names that only resemble them (a character whose low byte is the
  // letter, a control character where the dot is, one character more) are unknown facts.
  parse(kUnix,
        u"type=file;size=5;s\u0169ze=9;unix\u000Eowner=x;UNIX.OwnerName=ann;unix.owner=1;Unix.GroupName=g; a.txt\r\n"
        u"T\u0179PE=dir;SIZE=3; b\r\n"
        u"type\u8000=dir;size=4;MODIFY=20240102030405; c\r\n");
  const auto named = files();
  ASSERT_EQ(named.size(), 3u);
  EXPECT_EQ(named[0].size, 5);
  EXPECT_EQ(named[0].owner, u"ann");
  EXPECT_EQ(named[0].group, u"g");
  EXPECT_EQ(named[1].attrib, acIsFile);
  EXPECT_EQ(named[1].size, 3);
  EXPECT_EQ(named[2].attrib, acIsFile);
  EXPECT_EQ(named[2].sDate, u"01/02/2024");

  // The facts are read whatever their length: each ";" and "=" at every place of a long line.
  auto decimal = [](int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  };
  std::u16string text;
  for (int n = 0; n < 150; ++n) {
    const std::u16string number = decimal(n);
    text += u"type=file;x.pad=" + std::u16string(n, u'p') + u"=;size=" + number + u"; n" + number + u"\r\n";
  }
  parse(kUnix, text);
  const auto padded = files();
  ASSERT_EQ(padded.size(), 150u);
  for (int n = 0; n < 150; ++n) {
    EXPECT_EQ(padded[n].name, u"n" + decimal(n));
    EXPECT_EQ(padded[n].size, n);
  }

  // Lines of another shape after the first end the parse, named.
  const std::u16string pad(70, u'q');
  for (const std::u16string& bad : std::initializer_list<std::u16string>{u"=x;size=1; a", u"type=file;size=1 a", u"type=file;size=1; ", u"type=file;;size=1; a",
                                    u"type;size=1; a", u"type=file;size=1;", u"x.pad=" + pad + u";" + pad + u"; a"}) {
    const AutomationError e = parseError(kUnix, u"type=file;size=1; a\r\n" + bad + u"\r\n");
    EXPECT_EQ(e.number(), ecParseError) << utf8(bad);
    EXPECT_EQ(e.source().str(), u"CPlover.ParseMLSD\r\n1st Line: \"" + bad + u"\"") << utf8(bad);
  }
}
