// The chat document read back by a real RTF reader (unrtf, when installed): its text equals the
// plain-text chat, for a game with Chinese, Cyrillic and brace-laden chat and for the chat of the
// real classic replays.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text.h"
#include "export/chat_log.h"
#include "replay/replay_reader.h"
#include "report_game.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

bool HaveUnrtf() { return std::system("command -v unrtf >/dev/null 2>&1") == 0; }

// unrtf's text of a document: what follows its header line of dashes.
std::string UnrtfText(const std::string& rtf, const fs::path& dir) {
  fs::path file = dir / "chat.rtf";
  std::ofstream(file, std::ios::binary) << rtf;
  std::string command = "unrtf --text '" + file.string() + "' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  size_t body = out.find("-----------------\n");
  std::string text = body == std::string::npos ? out : out.substr(body + 18);
  std::string collapsed;
  for (char c : text)
    if (!(c == ' ' && !collapsed.empty() && collapsed.back() == ' ')) collapsed += c;
  return collapsed;
}

// The plain text as unrtf writes it: a space for the tab (and the space that ends its control
// word), "?" for every "\u" character, one space for a run of spaces.
std::string AsUnrtfWrites(const std::string& text) {
  std::string out;
  for (char16_t unit : Utf8ToUtf16(text)) {
    if (unit == ' ' && !out.empty() && out.back() == ' ') continue;
    if (unit >= 0x80 || unit == '{' || unit == '}')
      out += '?';
    else
      out += static_cast<char>(unit);
  }
  return out;
}

std::string WithoutTabSpace(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
    out += text[i] == '\t' ? ' ' : text[i];
  }
  return out;
}

TEST(RtfReaderCheckTest, UnrtfReadsTheChatAsThePlainText) {
  if (!HaveUnrtf()) GTEST_SKIP() << "unrtf is not installed";
  fs::path dir = test::MakeTempDir("rtf_reader_check");
  test::ReportGame g;
  g.rename(2, "风行者Боб");
  g.say(2, kChatAll, 250000, "{\\rtf1 说 [b]привет[/b] }");
  GameReport model = g.model();
  ReportSettings settings;
  std::string rtf = ChatLogRtf(*g.replay, model, kChatFilterAll, settings);
  EXPECT_EQ(UnrtfText(rtf, dir),
            AsUnrtfWrites(WithoutTabSpace(ChatLogText(*g.replay, model, kChatFilterAll, settings))));

  int checked = 0;
  ReplayReader reader;
  auto replay = std::make_unique<Replay>();
  for (const auto& entry : fs::directory_iterator(test::TestDataDir() / "replays" / "classic")) {
    replay->reset();
    if (!reader.loadFile(*replay, entry.path().string(), ReplayLoadOptions{})) continue;
    GameReport game = BuildGameReport(*replay);
    std::string text = ChatLogText(*replay, game, kChatFilterAll, settings);
    if (text.empty()) continue;
    EXPECT_EQ(UnrtfText(ChatLogRtf(*replay, game, kChatFilterAll, settings), dir), AsUnrtfWrites(WithoutTabSpace(text)))
        << entry.path();
    ++checked;
  }
  EXPECT_GT(checked, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vantor
