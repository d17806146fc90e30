// dota\common.txt: taverns, shops, forum tags, abbreviations and the item tag trie.

#include <gtest/gtest.h>

#include "analysis/dota_common_data.h"

namespace vantor {
namespace {

// Parses short handwritten texts with DotaCommonData::Parse and checks the result through its
// lookups. One test mixes good rows with rejected ones, the other gives more taverns and item tags
// than the tables hold. Both also count loadNotes, which pins down which rejected input is
// reported.
TEST(DotaCommonData, Sections) {
  DotaCommonData data = DotaCommonData::Parse(
      "[SHOP]\r\n\"Shop\"\r\n"
      "[TAVERN]\r\n\"Light\",1\r\n\"Dark\",0\r\n"
      "[PDTAG]\r\n1,\":a:\"\r\n300,\":big:\"\r\n-1,\":neg:\"\r\n"
      "[PDTAGMED]\r\n2,\":m:\"\r\n"
      "[PDTAGWIDE]\r\n3,\":w:\"\r\n"
      "[ABBREVIATION]\r\n255,\"LAST\"\r\n"
      "[PLAYDOTAITEMTAG]\r\n\"BTNBranch\",\":branch:\"\r\n\"BTN Two Words\",\":two:\"\r\n"
      "[SOMETHING]\r\n"
      "[TAVERN]\r\n\"Never\",1\r\n");
  // The row "Never" under the second [TAVERN] header is not taken, so the count stays at 2, and it
  // adds no load note either.
  ASSERT_EQ(data.TavernCount(), 2);
  EXPECT_EQ(data.TavernByIndex(1)->name, "Dark");
  EXPECT_EQ(data.TavernByIndex(2), nullptr);
  EXPECT_EQ(data.shops, std::vector<std::string>{"Shop"});
  EXPECT_EQ(data.ForumIconTag(1), ":a:");
  // Number 2 has only a medium tag, and this lookup does not fall back on it.
  EXPECT_EQ(data.ForumIconTag(2), "");
  EXPECT_EQ(data.ForumIconTag(300), "");
  EXPECT_EQ(data.ForumIconTag(-1), "");
  EXPECT_EQ(data.ForumIconTagMedium(2), ":m:");
  EXPECT_EQ(data.ForumIconTagWide(3), ":w:");
  EXPECT_EQ(data.HeroAbbreviation(255), "LAST");
  EXPECT_EQ(data.ForumItemTag("btnbranch"), ":branch:");
  EXPECT_EQ(data.ForumItemTag("BTNBRANCH"), ":branch:");
  EXPECT_EQ(data.ForumItemTag("btn two words"), ":two:");
  EXPECT_EQ(data.ForumItemTag("BTNBran"), "");   // a prefix is not a key
  EXPECT_EQ(data.ForumItemTag("BTNBranchX"), "");
  EXPECT_EQ(data.ForumItemTag(""), "");
  ASSERT_EQ(data.loadNotes.size(), 3u);  // two hero numbers out of range, the unknown section
  EXPECT_NE(data.loadNotes[2].reason.find("[SOMETHING]"), std::string::npos);
}

TEST(DotaCommonData, Capacities) {
  std::string text = "[TAVERN]\r\n";
  for (int i = 0; i < kMaxTaverns + 8; ++i) text += "\"T" + std::to_string(i) + "\",1\r\n";
  text += "[PLAYDOTAITEMTAG]\r\n";
  for (int i = 0; i < 300; ++i) text += "\"Icon" + std::to_string(i) + "\",\"tag" + std::to_string(i) + "\"\r\n";
  text += "\"icon3\",\"replaced\"\r\n";  // an existing key is still replaced when the table is full
  DotaCommonData data = DotaCommonData::Parse(text);
  EXPECT_EQ(data.TavernCount(), kMaxTaverns);
  EXPECT_EQ(data.forumItemTags.size(), kMaxForumItemTags);
  EXPECT_EQ(data.ForumItemTag("Icon254"), "tag254");
  EXPECT_EQ(data.ForumItemTag("Icon255"), "");
  EXPECT_EQ(data.ForumItemTag("ICON3"), "replaced");
  // Each surplus row leaves one note: 8 taverns and 45 tags (300 - 255, Icon255 to Icon299).
  // Replacing icon3 leaves none.
  EXPECT_EQ(data.loadNotes.size(), 8u + 45u);
}

}  // namespace
}  // namespace vantor
