// vantor-cli on hostile and damaged input, each run under an 800 MB address-space limit: names
// that are not UTF-8, terminal escape sequences in names and chat, files that never end or are
// not files, and a small picture that declares a huge size. Every run ends with the sound result
// or one clear error line, never a crash.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/json_text.h"
#include "support/cli_runner.h"
#include "support/dota_fixtures.h"
#include "support/replay_builder.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// An AddressSanitizer build reserves terabytes of shadow address space at start, so it cannot
// run under an address-space limit; there the sanitizer itself watches the memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kMemoryLimit = "";
#else
constexpr const char* kMemoryLimit = "ulimit -v 800000; ";
#endif

// Runs vantor-cli like RunCli, with its address space limited to 800 MB. stderr is merged.
test::CliResult RunLimited(const std::string& args) {
  test::CliResult result;
  const std::string command = kMemoryLimit + test::ShellQuote(std::string(std::getenv("VANTOR_CLI"))) + " " +
                              args + " </dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(json::parse(line));  // throws on invalid UTF-8 or syntax
  return out;
}

class HostileCli : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::CliAvailable()) GTEST_SKIP() << "VANTOR_CLI not set";
    dir_ = test::MakeTempDir("hostile_cli");
    data_ = " --data-dir " + test::ShellQuote(dir_ / "data");
  }
  fs::path dir_;
  std::string data_;
};

// A game whose texts carry what old Windows systems and hostile players put there: a Latin-1 file
// name, escape sequences in a name and in chat, and a save-game action with a Latin-1 file name.
fs::path WriteHostileGame(const fs::path& folder) {
  test::ReplayBuilder b;
  b.game("Game \x1B[2J", "Maps\\Download\\DotA v6.84.w3x", "Alice")
      .human(1, "Alice\x1B]0;owned\x07", 0, 1)
      .human(2, "B\xF6rje", 1, 7);
  b.chat(1, 0, "hi \x1B[2J\x1B[31mred \xFF").timeSlot(1000, {{1, b.saveGame("M\xFCller\xFF.w3z")}});
  for (int i = 0; i < 10; ++i) b.timeSlot(1000);
  b.leave(2, 0x01, 0x08, 1).timeSlot(1000).leave(1, 0x0C, 0x09, 2);
  fs::create_directories(folder);
  const fs::path path = folder / "M\xFCller.w3g";  // Latin-1, not UTF-8
  b.writeFile(path);
  return path;
}

TEST(JsonText, EveryStringAndKeyBecomesValidUtf8) {
  for (const std::string& bad : {std::string("M\xFCller"), std::string("\xC3"), std::string("a\xED\xA0\x80z")}) {
    nlohmann::ordered_json ordered{{"path", bad}, {bad, {bad, 1, nullptr}}, {"nested", {{"k", bad}}}};
    json plain{{"path", bad}, {bad, {bad, 1}}};
    for (const std::string& text : {cli::JsonText(ordered), cli::JsonText(plain, 2)}) {
      json back = json::parse(text);
      EXPECT_EQ(back["path"], ValidUtf8(bad));
      EXPECT_TRUE(back.contains(ValidUtf8(bad))) << text;
    }
  }
}

TEST_F(HostileCli, InvalidUtf8GivesValidJsonEverywhere) {
  const fs::path game = WriteHostileGame(dir_ / "replays");
  const std::string quoted = test::ShellQuote(game);
  test::CliResult info = RunLimited("info --json --chat " + quoted);
  ASSERT_EQ(info.status, 0) << info.out;
  std::vector<json> lines = JsonLines(info.out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["file"], ValidUtf8(game.string()));
  EXPECT_EQ(lines[0]["players"][1]["name"], "B\uFFFDrje");
  // search saves the cache with the Latin-1 path in it (as the file is named); the second run
  // reads it back from the cache and still prints valid JSON.
  const std::string folder = test::ShellQuote(dir_ / "replays");
  for (int run = 0; run < 2; ++run) {
    test::CliResult search = RunLimited("search " + folder + " --json" + data_);
    ASSERT_EQ(search.status, 0) << search.out;
    std::vector<json> found = JsonLines(search.out);
    ASSERT_EQ(found.size(), 1u) << run;
    EXPECT_EQ(found[0]["path"], ValidUtf8(game.string()));
  }
  test::CliResult list = RunLimited("cache list --json" + data_);
  ASSERT_EQ(list.status, 0) << list.out;
  EXPECT_NO_THROW(JsonLines(list.out));
  // A setting holding bytes that are not UTF-8.
  ASSERT_EQ(RunLimited("config set replayPath " + test::ShellQuote(std::string("/r/\xE9t\xE9")) + data_).status, 0);
  test::CliResult config = RunLimited("config list --json" + data_);
  ASSERT_EQ(config.status, 0) << config.out;
  EXPECT_NO_THROW(JsonLines(config.out));
}

TEST_F(HostileCli, TerminalTextCarriesNoControlCharacters) {
  const std::string game = test::ShellQuote(WriteHostileGame(dir_));
  for (const std::string& command : {"info --chat " + game, "chat " + game, "report " + game + " --format text --dota 6.84 --data " + test::ShellQuote(test::DotaFixtureResources())}) {
    test::CliResult r = RunLimited(command);
    ASSERT_EQ(r.status, 0) << command << ": " << r.out;
    EXPECT_EQ(r.out.find('\x1B'), std::string::npos) << command;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << command;
    EXPECT_NE(r.out.find("\\x1B"), std::string::npos) << command << ": the sequence is shown, not obeyed";
  }
  // A file keeps the text as the report has it.
  const fs::path out = dir_ / "chat.txt";
  ASSERT_EQ(RunLimited("chat " + game + " -o " + test::ShellQuote(out)).status, 0);
  std::ifstream in(out, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("\x1B[2J"), std::string::npos);
}

// A PNG of a few bytes whose header claims width x height pixels.
std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1A\n", 8);
  auto chunk = [&png](const char* type, const std::string& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8) png += static_cast<char>(length >> s);
    std::string body = std::string(type, 4) + data;
    png += body;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8) png += static_cast<char>(crc >> s);
  };
  std::string header;
  for (uint32_t v : {width, height})
    for (int s = 24; s >= 0; s -= 8) header += static_cast<char>(v >> s);
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  chunk("IHDR", header);
  chunk("IEND", "");
  return png;
}

TEST_F(HostileCli, InputsThatWouldExhaustMemoryEndWithOneClearError) {
  const std::string game = test::ShellQuote(WriteHostileGame(dir_));
  const fs::path big = dir_ / "big.png";
  std::ofstream(big, std::ios::binary) << PngClaiming(16384, 16384);
  const fs::path folder = dir_ / "folder.w3g";
  fs::create_directories(folder);
  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"info /dev/zero", "not a regular file"},
      {"info " + test::ShellQuote(folder), "a folder"},
      {"actions /dev/zero", "not a regular file"},
      {"cut /dev/zero -o " + test::ShellQuote(dir_ / "cut.w3g"), "not a regular file"},
      {"template /dev/zero " + game, "not a regular file"},
      {"lobby " + test::ShellQuote(big) + data_, "million pixels"},
      {"lobby /dev/zero" + data_, "not a regular file"},
  };
  for (const Case& c : cases) {
    test::CliResult r = RunLimited(c.args);
    EXPECT_EQ(r.status, 1) << c.args << ": " << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.args << ": " << r.out;
  }
}

}  // namespace
}  // namespace vantor
