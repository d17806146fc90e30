// The address bar's rules, web downloads and the update check. The web tests run a small HTTP
// server on 127.0.0.1 inside the test.

#include "app/replay_opening.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <map>
#include <thread>

#include "app/http_client.h"
#include "app/update_check.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Serves fixed bodies by path ("/v.txt" -> body); anything else is 404. One request at a time.
class LocalServer {
 public:
  explicit LocalServer(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { serve(); });
  }
  ~LocalServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    while (!stop_) {
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      std::string path = request.substr(4, request.find(' ', 4) - 4);
      auto it = pages_.find(path);
      std::string response = it == pages_.end()
                                 ? "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"
                                 : "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                                       "\r\nLast-Modified: Tue, 26 Jun 2007 18:20:00 GMT\r\nConnection: close\r\n\r\n" +
                                       it->second;
      for (size_t done = 0; done < response.size();) {
        ssize_t n = ::write(client, response.data() + done, response.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(client);
    }
  }
  std::map<std::string, std::string> pages_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(ReplayOpening, CommandLineAndAddresses) {
  EXPECT_EQ(StripCommandLineQuotes("\"/r/a b.w3g\""), "/r/a b.w3g");
  EXPECT_EQ(StripCommandLineQuotes("/r/a.w3g"), "/r/a.w3g");
  struct Case {
    const char* text;
    const char* base;
    const char* resolved;
  };
  for (Case c : {Case{"..\\Other", "/R/DotA/", "/R/Other"}, Case{"../../../x", "/", "/x"},
                 Case{"..\\Other", "/R/Sub", "/R/Other"}, Case{"./a//b\\game.w3g", "/R/", "/R/a/b/game.w3g"},
                 Case{"/abs/x.w3g", "/R/", "/abs/x.w3g"}, Case{"Player:Quelm", "/R/", "Player:Quelm"},
                 Case{"http://host/a.w3g", "/R/", "http://host/a.w3g"}, Case{"sub/", "/R/", "/R/sub/"}})
    EXPECT_EQ(ResolveAddress(c.text, c.base), c.resolved) << c.text;

  fs::path dir = test::MakeTempDir("opening");
  std::ofstream(dir / "game.w3g") << "x";
  EXPECT_EQ(ClassifyAddress((dir / "game.w3g").string(), true).kind, AddressKind::kReplayFile);
  EXPECT_EQ(ClassifyAddress(dir.string(), true).kind, AddressKind::kFolder);
  OpenTarget player = ClassifyAddress("Player:Quelm", true);
  EXPECT_EQ(player.kind, AddressKind::kPlayerSearch);
  EXPECT_EQ(player.playerName, "Quelm");
  EXPECT_EQ(ClassifyAddress("http://host/a.w3g", true).kind, AddressKind::kWebAddress);
  EXPECT_EQ(ClassifyAddress("http://host/a.w3g", false).kind, AddressKind::kNotFound);
  EXPECT_EQ(ClassifyAddress("ftp://host/a.w3g", true).kind, AddressKind::kNotFound);
  EXPECT_EQ(ClassifyAddress((dir / "none.w3g").string(), true).kind, AddressKind::kNotFound);
  EXPECT_EQ(TitleOfAddress("http://host/replays/Game%201.w3g?x=1"), "Game%201");
}

TEST(ReplayOpening, DownloadsGoToPrivateFilesWithinLimits) {
  std::string replay(5000, 'R');
  LocalServer server({{"/game.w3g", replay}});
  fs::path folder = test::MakeTempDir("downloads") / "ours";
  HttpResult r = DownloadFile(server.url("/game.w3g"), folder, "replay-");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.parent_path(), folder);
  EXPECT_EQ(r.lastModified, 1182882000);
  std::ifstream in(r.file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), replay);
  struct stat st;
  ASSERT_EQ(::stat(r.file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second download never replaces the first.
  HttpResult again = DownloadFile(server.url("/game.w3g"), folder, "replay-");
  EXPECT_NE(again.file, r.file);
  // Too large, missing, and not a web address: an error and no file left behind.
  HttpLimits small;
  small.maxBytes = 1000;
  HttpResult large = DownloadFile(server.url("/game.w3g"), folder, "replay-", small);
  EXPECT_FALSE(large.ok);
  EXPECT_NE(large.error.find("larger than"), std::string::npos);
  EXPECT_FALSE(DownloadFile(server.url("/none.w3g"), folder, "replay-").ok);
  EXPECT_FALSE(FetchText("file:///etc/passwd").ok);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
  EXPECT_EQ(files, 2u);
}

TEST(UpdateCheck, VersionFileAndChangelog) {
  EXPECT_EQ(ParseLatestVersion("2.10\r\nrest"), 5460);
  EXPECT_EQ(ParseLatestVersion("garbage"), 0);
  std::string log = "**2.12\nFaster.\n** 2.11 **\nFixed.\n**2.10\nNew.\n**2.09\nOld.\n";
  EXPECT_EQ(NewerChangelog(log, 5434), "**2.12\r\nFaster.\r\n** 2.11 **\r\nFixed.\r\n**2.10\r\nNew.\r\n");
  LocalServer server({{"/version.txt", "2.10\n"}, {"/changes.txt", log}, {"/same.txt", "2.09"}});
  UpdateReport r = CheckForUpdates(server.url("/version.txt"), server.url("/changes.txt"));
  EXPECT_EQ(r.latest, 5460);
  EXPECT_EQ(r.text, "Current version: 2.09\r\nLast version: 2.10\r\n\r\nChangelog:\r\n" + NewerChangelog(log, 5434));
  EXPECT_EQ(CheckForUpdates(server.url("/same.txt"), server.url("/changes.txt")).text,
            "Current version: 2.09\r\nLast version: 2.09\r\n");
  UpdateReport noLog = CheckForUpdates(server.url("/version.txt"), server.url("/none.txt"));
  EXPECT_EQ(noLog.latest, 0);
  EXPECT_NE(noLog.text.find("Loading changelog..."), std::string::npos);
  // No server, or no address: the two version lines with 0.00.
  EXPECT_EQ(CheckForUpdates("", "").text, "Current version: 2.09\r\nLast version: 0.00\r\n");
}

TEST(UpdateCheck, AutomaticSteps) {
  struct Case {
    bool autoUpdate;
    int32_t lastUpdate;
    VersionNumber latest;
    bool haveAddress, start, mark;
  };
  for (Case c : {Case{false, 0, 0, true, false, false}, Case{true, 100, 0, true, false, false},
                 Case{true, 99, 5434, true, true, false}, Case{true, 99, 5460, true, false, true},
                 Case{true, 99, 0, false, false, false}}) {
    AutomaticCheckStep s = AutomaticUpdateStep(c.autoUpdate, c.lastUpdate, 100, c.latest, c.haveAddress);
    EXPECT_EQ(s.startCheck, c.start);
    EXPECT_EQ(s.markDay, c.mark);
    EXPECT_EQ(s.showDialog, c.mark);
  }
}

}  // namespace
}  // namespace vantor
