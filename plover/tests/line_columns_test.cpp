// Cutting a listing into lines and columns in one reading, checked against cutting each line on
// its own one character at a time: columns that cross the reader's blocks, separators among
// punctuation, line ends of every kind, characters beyond ASCII.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "conversions.h"

namespace {

using namespace std::string_literals;

using plover::ListingLines;
using plover::SeparatorSet;
using Columns = std::vector<std::u16string_view>;

// Every line of text with its columns, as ListingLines reads them.
std::vector<std::pair<std::u16string_view, Columns>> readAll(std::u16string_view text, const SeparatorSet& separators) {
  std::vector<std::pair<std::u16string_view, Columns>> out;
  ListingLines lines(text);
  std::u16string_view line;
  Columns columns;
  while (lines.next(line, separators, columns)) out.emplace_back(line, columns);
  return out;
}

TEST(ListingLines, CutsLinesAndColumnsAcrossBlocks) {
  constexpr SeparatorSet separators{u" \t\f\v,"};
  const std::u16string text =
      u"\r\n-rw-r--r--   1 owner  group        4096 Jan  5  2020 a+b (1).txt\r\n"
      u"x,y\t\tz\n\n\r"
      u"   \r"
      u"0123456789abcdefghij 16\r\n";
  const auto lines = readAll(text, separators);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].first, u"-rw-r--r--   1 owner  group        4096 Jan  5  2020 a+b (1).txt");
  EXPECT_EQ(lines[0].second, (Columns{u"-rw-r--r--", u"1", u"owner", u"group", u"4096", u"Jan", u"5", u"2020", u"a+b",
                                      u"(1).txt"}));
  EXPECT_EQ(lines[1].second, (Columns{u"x", u"y", u"z"}));
  EXPECT_EQ(lines[2].first, u"   ");
  EXPECT_EQ(lines[2].second, Columns{u"   "});  // a line of separators only is its own column
  EXPECT_EQ(lines[3].second, (Columns{u"0123456789abcdefghij", u"16"}));
}

// Random texts of the characters that matter, each line's columns as columnsOf cuts that line.
TEST(ListingLines, AgreeWithCuttingEachLineAlone) {
  const std::u16string alphabet = u"  \t\f\v,\r\n-ab09:(+)\0\u00e9\u6708\uffff"s;
  const SeparatorSet sets[] = {SeparatorSet(u" \t\f\v,"), SeparatorSet(u" \t\f\v"), SeparatorSet(u"\t")};
  std::mt19937 random(11);
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    for (std::size_t n = random() % 90; n > 0; --n) text += alphabet[random() % alphabet.size()];
    const SeparatorSet& separators = sets[round % 3];
    for (const auto& [line, columns] : readAll(text, separators)) {
      ASSERT_FALSE(line.empty());
      ASSERT_EQ(line.find_first_of(u"\r\n"), std::u16string_view::npos);
      Columns expected;
      plover::columnsOf(line, separators, expected);
      ASSERT_EQ(columns, expected) << "round " << round;
      for (std::u16string_view column : columns)
        ASSERT_TRUE(column.data() >= line.data() && column.data() + column.size() <= line.data() + line.size());
    }
  }
}

}  // namespace
