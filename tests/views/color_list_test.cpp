/*
 * Pins down inline icon splitting, row colours and bar lengths by calling each directly with
 * literal values and comparing exact results.
 */
#include "views/widgets/color_list.h"

#include <gtest/gtest.h>

#include <QPalette>

namespace vantor::test {
namespace {

TEST(ColorList, InlineIconsAreDollarNumberDollarBelowTheIconCount) {
  struct Case {
    QString text;
    int icons;
    std::vector<TextPiece> expected;
  };
  // Icon 12 needs a count of at least 13; with 12 the text stays one piece, marked -1.
  const Case cases[] = {
      {"$12$ word", 13, {{"", 12}, {" word", -1}}},
      {"$12$ word", 12, {{"$12$ word", -1}}},
      {"$a$ and $", 20, {{"$a$ and $", -1}}},
      {"x$1$$2$y", 3, {{"x", -1}, {"", 1}, {"", 2}, {"y", -1}}},
      {"$$", 3, {{"$$", -1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitInlineIcons(c.text, c.icons), c.expected) << c.text.toStdString();
}

TEST(ColorList, AlternateShadingWinsOverTheRowColour) {
  QPalette palette;
  EXPECT_EQ(RowBackground(0x000000FF, 0, true, true, palette), QColor(238, 238, 255));
  EXPECT_EQ(RowBackground(0x000000FF, 1, true, true, palette), QColor(Qt::white));
  // The low byte is red: 0x000000FF gives (255, 0, 0).
  EXPECT_EQ(RowBackground(0x000000FF, 1, false, true, palette), QColor(255, 0, 0));
  EXPECT_EQ(RowBackground(0, 1, false, true, palette), QColor(Qt::white));
  EXPECT_EQ(RowBackground(0x00FF0000, 1, false, false, palette), palette.color(QPalette::Button));
}

TEST(BarList, BarSpansTheAreaAtTheMaximumAndNothingWithoutOne) {
  BarList bars(nullptr);
  // The value 5 of 10 ends at 100 + 200 * 5 / 10 = 200. With a maximum of 0, the bar stays at its
  // start, 100.
  bars.setBars({10, 5, 0}, 10, 100, 300);
  EXPECT_EQ(bars.barEnd(0), 300);
  EXPECT_EQ(bars.barEnd(1), 200);
  EXPECT_EQ(bars.barEnd(2), 100);
  bars.setBars({10}, 0, 100, 300);
  EXPECT_EQ(bars.barEnd(0), 100);
}

}  // namespace
}  // namespace vantor::test
