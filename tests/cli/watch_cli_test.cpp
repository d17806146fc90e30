// vantor-cli watch as the running process a player leaves open beside the game: each game the
// game writes to LastReplay.w3g is taken once the file is finished and copied under the
// pattern's name, and Ctrl+C ends it cleanly.
//
// The child never outlives the test: every wait is bounded, the guard kills it on any way out,
// and the kernel kills it should the test process itself die.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "support/cli_runner.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls the condition every 50 ms until it holds or the limit passes.
template <class Condition>
bool WaitFor(Condition condition, Clock::duration limit) {
  for (Clock::time_point end = Clock::now() + limit;; std::this_thread::sleep_for(50ms)) {
    if (condition()) return true;
    if (Clock::now() > end) return false;
  }
}

// vantor-cli as a child process, standard output and error going to files.
class ChildProcess {
 public:
  ChildProcess(std::vector<std::string> args, const fs::path& out, const fs::path& err) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(127);
      int in = ::open("/dev/null", O_RDONLY);
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || o < 0 || e < 0) ::_exit(127);
      ::dup2(in, 0), ::dup2(o, 1), ::dup2(e, 2);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~ChildProcess() {
    if (running()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  bool running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return !status_;
  }
  // Sends the signal and waits up to the limit for the exit; the raw wait status, or nullopt
  // after killing a child that did not end in time.
  std::optional<int> stop(int signal, Clock::duration limit) {
    if (!running()) return status_;
    ::kill(pid_, signal);
    if (WaitFor([&] { return !running(); }, limit)) return status_;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Writes the replay as the game does: creates (or truncates) the file, grows it chunk by chunk,
// closes it. Returns the longest pause between two writes, to tell whether the watcher could
// have seen a file holding still before it was finished (it polls once a second).
Clock::duration WriteLikeTheGame(const fs::path& file, const std::string& bytes) {
  constexpr int kChunks = 16;
  Clock::duration longest{};
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  Clock::time_point last = Clock::now();
  for (int i = 0; i < kChunks; ++i) {
    size_t from = bytes.size() * static_cast<size_t>(i) / kChunks;
    size_t to = bytes.size() * static_cast<size_t>(i + 1) / kChunks;
    out.write(bytes.data() + from, static_cast<std::streamsize>(to - from));
    out.flush();
    Clock::time_point now = Clock::now();
    longest = std::max(longest, now - last);
    last = now;
    if (i + 1 < kChunks) std::this_thread::sleep_for(150ms);
  }
  return longest;
}

TEST(WatchCli, CopiesEachFinishedGameAndStopsOnInterrupt) {
  const char* cli = std::getenv("VANTOR_CLI");
  if (!cli) GTEST_SKIP() << "VANTOR_CLI not set";
  const fs::path classic = test::TestDataDir() / "replays" / "classic";
  const fs::path gameA = classic / "ForNeVeR_w3gparser__Deerchao.War3Share.W3gParser.Tests__data__ladder.w3g";
  const fs::path gameB = classic / "Carterj3_w3g-info__w3g-common__resources__11151811.w3g";
  if (!fs::exists(gameA) || !fs::exists(gameB)) GTEST_SKIP() << "no test data";
  const fs::path dir = test::MakeTempDir("watch_cli");
  const fs::path replays = dir / "Replay", copies = dir / "copies", out = dir / "out.txt", err = dir / "err.txt";
  fs::create_directories(replays);
  const fs::path last = replays / "LastReplay.w3g";

  ChildProcess watch({cli, "watch", replays.string(), "--copy-to", copies.string(), "--pattern", "watched/<name> <n>",
                      "--data-dir", (dir / "data").string()},
                     out, err);
  ASSERT_TRUE(watch.started());
  // Its baseline is taken (and Ctrl+C handled) once it says it is watching.
  ASSERT_TRUE(WaitFor([&] { return ReadFile(err).find("Watching ") != std::string::npos; }, 30s)) << ReadFile(err);

  struct Game {
    fs::path source;
    fs::path copy;  // the pattern's name for it
  };
  const Game games[] = {{gameA, copies / "watched" / "BNet 1.w3g"},
                        {gameB, copies / "watched" / "[ENT] Island Defense #56 1.w3g"}};
  for (const Game& game : games) {
    const std::string bytes = ReadFile(game.source);
    const size_t reportsBefore = ReadFile(out).size();
    Clock::duration pause = WriteLikeTheGame(last, bytes);
    // While the file grew it never held still for a whole poll, so nothing was read yet.
    if (pause < 900ms) {
      EXPECT_EQ(ReadFile(out).size(), reportsBefore) << ReadFile(out);
    }
    ASSERT_TRUE(WaitFor([&] { return ReadFile(out).find(game.copy.string()) != std::string::npos; }, 30s))
        << ReadFile(out) << ReadFile(err);
    EXPECT_TRUE(ReadFile(game.copy) == bytes) << game.copy;
  }

  std::optional<int> status = watch.stop(SIGINT, 15s);
  ASSERT_TRUE(status) << "did not end after SIGINT";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadFile(err);
  const std::string expected = "New replay: BNet (" + last.string() + ")\n  copied to " + games[0].copy.string() +
                               "\nNew replay: [ENT] Island Defense #56 (" + last.string() + ")\n  copied to " +
                               games[1].copy.string() + "\nStopped: 2 new replays, 2 copied\n";
  EXPECT_EQ(ReadFile(out), expected);
  // Only the two finished games: no half-written file was copied.
  std::vector<fs::path> copied;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(copies))
    if (e.is_regular_file()) copied.push_back(e.path());
  EXPECT_EQ(copied.size(), 2u);

  // The cache it saved on the way out holds the copies.
  test::CliResult list = test::RunCli("cache list --json --data-dir " + test::ShellQuote(dir / "data"));
  EXPECT_NE(list.out.find(games[1].copy.filename().string()), std::string::npos) << list.out;
}

}  // namespace
}  // namespace vantor
