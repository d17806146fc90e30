// The address bar's rules, web downloads and the update check. The web tests run a small HTTP
// server on 127.0.0.1 inside the test.

#include "app/replay_opening.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "app/http_client.h"
#include "app/update_check.h"
#include "support/local_http_server.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

using test::LocalHttpServer;

TEST(ReplayOpening, CommandLineAndAddresses) {
  EXPECT_EQ(StripCommandLineQuotes("\"/r/a b.w3g\""), "/r/a b.w3g");
  EXPECT_EQ(StripCommandLineQuotes("/r/a.w3g"), "/r/a.w3g");
  struct Case {
    const char* text;
    const char* base;
    const char* resolved;
  };
  // Backslashes count as slashes, and a base means the same folder with or without its final
  // slash. Extra ".." steps stop at the root, so "../../../x" on "/" gives "/x". Absolute paths,
  // "Player:" searches and web addresses ignore the base, and a final slash in the text is kept.
  for (Case c : {Case{"..\\Other", "/R/DotA/", "/R/Other"}, Case{"../../../x", "/", "/x"},
                 Case{"..\\Other", "/R/Sub", "/R/Other"}, Case{"./a//b\\game.w3g", "/R/", "/R/a/b/game.w3g"},
                 Case{"/abs/x.w3g", "/R/", "/abs/x.w3g"}, Case{"Player:Quelm", "/R/", "Player:Quelm"},
                 Case{"http://host/a.w3g", "/R/", "http://host/a.w3g"}, Case{"sub/", "/R/", "/R/sub/"}})
    EXPECT_EQ(ResolveAddress(c.text, c.base), c.resolved) << c.text;

  fs::path dir = test::MakeTempDir("opening");
  std::ofstream(dir / "game.w3g") << "x";
  // A path is classified by what is on disk, so the file has to exist first; none.w3g below, in
  // the same folder, is not found.
  EXPECT_EQ(ClassifyAddress((dir / "game.w3g").string(), true).kind, AddressKind::kReplayFile);
  EXPECT_EQ(ClassifyAddress(dir.string(), true).kind, AddressKind::kFolder);
  OpenTarget player = ClassifyAddress("Player:Quelm", true);
  EXPECT_EQ(player.kind, AddressKind::kPlayerSearch);
  EXPECT_EQ(player.playerName, "Quelm");
  EXPECT_EQ(ClassifyAddress("http://host/a.w3g", true).kind, AddressKind::kWebAddress);
  // With the second argument false, even a well-formed http address counts as not found; ftp is
  // refused although the argument is true.
  EXPECT_EQ(ClassifyAddress("http://host/a.w3g", false).kind, AddressKind::kNotFound);
  EXPECT_EQ(ClassifyAddress("ftp://host/a.w3g", true).kind, AddressKind::kNotFound);
  EXPECT_EQ(ClassifyAddress((dir / "none.w3g").string(), true).kind, AddressKind::kNotFound);
  // The title is the last part of the path without query and extension; the escape %20 is left as
  // it is.
  EXPECT_EQ(TitleOfAddress("http://host/replays/Game%201.w3g?x=1"), "Game%201");
}

TEST(ReplayOpening, DownloadsGoToPrivateFilesWithinLimits) {
  std::string replay(5000, 'R');
  LocalHttpServer server({{"/game.w3g", replay}});
  // Only the parent exists at this point. DownloadFile has to create "ours" itself, which is why
  // the folder's mode can be checked below.
  fs::path folder = test::MakeTempDir("downloads") / "ours";
  HttpResult r = DownloadFile(server.url("/game.w3g"), folder, "replay-");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.file.parent_path(), folder);
  EXPECT_EQ(r.lastModified, 1182882000);
  std::ifstream in(r.file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), replay);
  struct stat st;
  ASSERT_EQ(::stat(r.file.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode. What remains must be owner access only: 0600
  // for the file, 0700 for its folder.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A second download never replaces the first.
  HttpResult again = DownloadFile(server.url("/game.w3g"), folder, "replay-");
  EXPECT_NE(again.file, r.file);
  // Too large, missing, and not a web address: an error and no file left behind.
  HttpLimits small;
  // The replay has 5000 bytes, so a limit of 1000 must end this download with an error.
  small.maxBytes = 1000;
  HttpResult large = DownloadFile(server.url("/game.w3g"), folder, "replay-", small);
  EXPECT_FALSE(large.ok);
  EXPECT_NE(large.error.find("larger than"), std::string::npos);
  EXPECT_FALSE(DownloadFile(server.url("/none.w3g"), folder, "replay-").ok);
  EXPECT_FALSE(FetchText("file:///etc/passwd").ok);
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(folder)) files += e.is_regular_file();
  // Two downloads succeeded; a third file would be a remnant of the one that was too large or of
  // the missing one.
  EXPECT_EQ(files, 2u);
}

// An address may redirect within its own site; a redirect to another host or scheme is not
// followed (the check and "open" fetch only from where the user pointed).
TEST(ReplayOpening, RedirectsStayOnTheSameSite) {
  LocalHttpServer server({{"/v.txt", "6.88"}, {"/moved", ""}, {"/away", ""}, {"/tls", ""}});
  LocalHttpServer other(std::map<std::string, std::string>{{"/v.txt", "evil"}});
  LocalHttpServer redirects({{"/moved", "REDIRECT " + server.url("/v.txt").substr(0)},
                             {"/away", "REDIRECT " + other.url("/v.txt")},
                             {"/host", "REDIRECT http://localhost:" + server.url("").substr(17) + "/v.txt"},
                             {"/tls", "REDIRECT https://127.0.0.1:" + server.url("").substr(17) + "/v.txt"},
                             {"/local", "REDIRECT /v2.txt"},
                             {"/v2.txt", "6.89"}});
  HttpResult local = FetchText(redirects.url("/local"));
  ASSERT_TRUE(local.ok) << local.error;
  EXPECT_EQ(local.body, "6.89");
  for (const char* path : {"/moved", "/away", "/host", "/tls"}) {
    HttpResult r = FetchText(redirects.url(path));
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.error.find("another site"), std::string::npos) << path << ": " << r.error;
    EXPECT_TRUE(r.body.empty()) << path;
  }
  // The target of "/away" was never contacted: the redirect is refused before a request goes out,
  // not after the answer is read.
  EXPECT_EQ(other.requests(), 0);
  fs::path folder = test::MakeTempDir("redirect_downloads");
  EXPECT_FALSE(DownloadFile(redirects.url("/away"), folder, "replay-").ok);
  // A refused redirect must not leave an empty or partial file in the download folder either.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST(UpdateCheck, VersionFileAndChangelog) {
  // The version is read from the start of the text and what follows is ignored; 0 means that no
  // version was found.
  EXPECT_EQ(ParseLatestVersion("2.10\r\nrest"), 5460);
  EXPECT_EQ(ParseLatestVersion("garbage"), 0);
  std::string log = "**2.12\nFaster.\n** 2.11 **\nFixed.\n**2.10\nNew.\n**2.09\nOld.\n";
  // Sections newer than the given version are kept, here all those above "**2.09". A heading may
  // have spaces and closing stars, as "** 2.11 **" does, and line ends become \r\n.
  EXPECT_EQ(NewerChangelog(log, 5434), "**2.12\r\nFaster.\r\n** 2.11 **\r\nFixed.\r\n**2.10\r\nNew.\r\n");
  LocalHttpServer server({{"/version.txt", "2.10\n"}, {"/changes.txt", log}, {"/same.txt", "2.09"}});
  UpdateReport r = CheckForUpdates(server.url("/version.txt"), server.url("/changes.txt"));
  EXPECT_EQ(r.latest, 5460);
  EXPECT_EQ(r.text, "Current version: 2.09\r\nLast version: 2.10\r\n\r\nChangelog:\r\n" + NewerChangelog(log, 5434));
  // When the latest version is the current one, the text ends after the two version lines, with no
  // change log.
  EXPECT_EQ(CheckForUpdates(server.url("/same.txt"), server.url("/changes.txt")).text,
            "Current version: 2.09\r\nLast version: 2.09\r\n");
  UpdateReport noLog = CheckForUpdates(server.url("/version.txt"), server.url("/none.txt"));
  // The version file was read, but without the change log the result still reports 0, and the text
  // stays at its loading stage.
  EXPECT_EQ(noLog.latest, 0);
  EXPECT_NE(noLog.text.find("Loading changelog..."), std::string::npos);
  // No server, or no address: the two version lines with 0.00.
  EXPECT_EQ(CheckForUpdates("", "").text, "Current version: 2.09\r\nLast version: 0.00\r\n");
}

// What the updates dialog runs on its worker: the text shown while the change log loads, a
// version the automatic check already read, the reason a file could not be read, and a check
// cancelled when the dialog closes.
TEST(UpdateCheck, DialogWorkerSteps) {
  const std::string log = "**2.10\nNew.\n**2.09\nOld.\n";
  LocalHttpServer server({{"/version.txt", "2.10\n"}, {"/changes.txt", log}, {"/bad.txt", "soon"}});
  UpdateCheckRequest request;
  request.versionUrl = server.url("/version.txt");
  request.changelogUrl = server.url("/changes.txt");
  std::vector<std::string> shown;
  request.onProgress = [&](const std::string& text) { shown.push_back(text); };
  UpdateReport r = CheckForUpdates(request);
  // Progress is reported once, between reading the version and fetching the change log; the
  // finished text comes only in the returned report.
  EXPECT_EQ(shown, std::vector<std::string>{"Current version: 2.09\r\nLast version: 2.10\r\n\r\nLoading changelog..."});
  EXPECT_EQ(r.text, UpdateChangelogText(kProgramVersion, 5460, log));
  EXPECT_EQ(r.text, "Current version: 2.09\r\nLast version: 2.10\r\n\r\nChangelog:\r\n**2.10\r\nNew.\r\n");
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(server.requests(), 2);

  // The automatic check knows the version: only the change log is read.
  request.versionUrl = server.url("/none.txt");
  // The version address now leads to a 404, so the same text as before can only come from
  // knownLatest. The request count rises from 2 to 3, for the change log alone.
  request.knownLatest = 5460;
  EXPECT_EQ(CheckForUpdates(request).text, r.text);
  EXPECT_EQ(server.requests(), 3);

  struct Case {
    const char* version;
    const char* changelog;
    const char* error;
  };
  // One case for each way to fail: no version file, a file whose text "soon" is no version, and a
  // good version with no change log. Each gives latest 0, so only the error text tells them apart.
  for (Case c : {Case{"/none.txt", "/changes.txt", "The version file could not be read: the server answered 404"},
                 Case{"/bad.txt", "/changes.txt", "The version file holds no version."},
                 Case{"/version.txt", "/none.txt", "The change log could not be read: the server answered 404"}}) {
    UpdateReport failed = CheckForUpdates(server.url(c.version), server.url(c.changelog));
    EXPECT_EQ(failed.error, c.error) << c.version << " " << c.changelog;
    EXPECT_EQ(failed.latest, 0);
  }

  std::atomic<bool> cancel{true};
  // Without this reset the 5460 from above would still count as known, and the cancelled check
  // would not begin at the version file.
  request.knownLatest = 0;
  request.versionUrl = server.url("/version.txt");
  // The request holds a pointer, so the flag has to outlive the check. It is set before the start,
  // and the result has latest 0 with an empty error: a cancelled check is not reported as a
  // failure.
  request.cancel = &cancel;
  UpdateReport cancelled = CheckForUpdates(request);
  EXPECT_EQ(cancelled.latest, 0);
  EXPECT_EQ(cancelled.error, "");
}

TEST(UpdateCheck, AutomaticSteps) {
  struct Case {
    bool autoUpdate;
    int32_t lastUpdate;
    VersionNumber latest;
    bool haveAddress, start, mark;
  };
  // Today is day 100. Nothing happens when checks are off, when day 100 is already marked, or when
  // there is no address. On day 99, 5434 is not newer than the program, so a check starts; 5460 is
  // newer, so the dialog is shown instead.
  for (Case c : {Case{false, 0, 0, true, false, false}, Case{true, 100, 0, true, false, false},
                 Case{true, 99, 5434, true, true, false}, Case{true, 99, 5460, true, false, true},
                 Case{true, 99, 0, false, false, false}}) {
    AutomaticCheckStep s = AutomaticUpdateStep(c.autoUpdate, c.lastUpdate, 100, c.latest, c.haveAddress);
    EXPECT_EQ(s.startCheck, c.start);
    // Starting a check does not mark the day; the mark comes together with the dialog, so both are
    // compared with the same expected value.
    EXPECT_EQ(s.markDay, c.mark);
    EXPECT_EQ(s.showDialog, c.mark);
  }
}

}  // namespace
}  // namespace vantor
