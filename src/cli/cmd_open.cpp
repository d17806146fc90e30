// vantor-cli open: runs an address as the address bar does (relative paths against --base or
// the setting "replayPath", "Player:NAME", web addresses when "enableUrl" is on, folders),
// prints what it resolved to and loads it: a replay is read and stored in the game cache, a
// folder is listed, a player search lists his cached games.
//
//   vantor-cli open ADDRESS [--base DIR] [--json] [--data-dir D]

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/http_client.h"
#include "app/library/statistics/player_stats.h"
#include "app/library/browser/replay_library.h"
#include "app/replay_opening.h"
#include "cli/library_context.h"
#include "core/game_time.h"
#include "core/text.h"
#include "cli/json_text.h"

namespace vantor::cli {

namespace fs = std::filesystem;

namespace {

// Turns an address into a target and acts on its kind. RunOpen opens the library first, because
// resolving and classifying depend on its settings, and then switches on the kind. Replay files
// and web downloads both end in OpenReplayFile, which reads the replay, puts it into the cache,
// saves the cache and prints the entry. A player search only queries the cache, and a folder is
// listed without reading its replays. The return value is the exit status: 1 for a replay that
// cannot be read, a failed download or an address not found.
int OpenReplayFile(LibraryContext& library, const fs::path& file, const std::string& title, const std::string& shownAs,
                   bool json) {
  auto reader = library.makeReader();
  SummaryResult read = reader->read(file);
  if (!read.ok) {
    // The fixed message goes to stdout, with --json too, and the reason to stderr. The name given
    // there is shownAs, which for a download is the web address and not the local file. The cache
    // has not been touched yet.
    std::printf("%s\n", kFailedToParseReplay);
    std::fprintf(stderr, "vantor-cli: %s: %s\n", shownAs.c_str(), read.reason.c_str());
    return 1;
  }
  library.cache.store(read.entry, file);
  // The key is filed under the path and the modification time the file has now, so RunOpen must
  // set the time of a download before it calls this function. Both cache changes have to come
  // before saveCache to be part of what is saved.
  library.cache.setGameKey(file.string(), FileModificationTime(file), read.gameKey);
  library.saveCache();
  if (json) {
    auto j = CacheEntryJson(read.entry);
    j["path"] = file.string();
    j["title"] = title;
    std::printf("%s\n", JsonText(j).c_str());
  } else {
    std::printf("Vantor - %s\n  %s, %s, %d players\n", title.c_str(), Utf16ToUtf8(read.entry.gameName).c_str(),
                FormatGameTime(read.entry.length, 3).c_str(), read.entry.playerCount);
  }
  return 0;
}

}  // namespace

int RunOpen(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_LIBRARY_VALUE_OPTIONS, "--base"}, {"--json"})) return Fail(args.error());
  if (args.positional().size() != 1) return Fail("usage: vantor-cli open ADDRESS [--base DIR] [--json] [--data-dir D]");
  LibraryContext library;
  if (Result<void> opened = OpenLibrary(args, library); !opened) return Fail(opened.error());
  // --base goes before the setting, and the current folder is used only when both are missing.
  fs::path base = args.value("--base")                   ? fs::path(*args.value("--base"))
                  : !library.settings().replayPath.empty() ? fs::path(library.settings().replayPath)
                                                         : fs::current_path();
  std::string resolved = ResolveAddress(StripCommandLineQuotes(args.positional()[0]), base);
  OpenTarget target = ClassifyAddress(resolved, library.settings().enableUrl);
  const bool json = args.has("--json");
  // Indexed by the numeric value of AddressKind, so the texts must stay in the order of that enum,
  // and a new kind needs its text here.
  static const char* kKinds[] = {"replay", "player", "web", "folder", "not found"};
  if (!json) std::printf("%s: %s\n", kKinds[static_cast<int>(target.kind)], target.text.c_str());
  switch (target.kind) {
    case AddressKind::kReplayFile:
      // The title is the file name without folder and extension: "games/final.w3g" gives "final".
      return OpenReplayFile(library, target.text, fs::path(target.text).stem().string(), target.text, json);
    case AddressKind::kWebAddress: {
      HttpResult download = DownloadFile(target.text, library.folder().file("downloads"), "replay-");
      if (!download.ok) {
        std::printf("%s\n", kFileNotFound);
        std::fprintf(stderr, "vantor-cli: %s: %s\n", target.text.c_str(), download.error.c_str());
        return 1;
      }
      if (download.lastModified > 0) {
        std::error_code ec;
        // The file clock need not share its epoch with std::time, so the server's time is carried
        // over as a distance from now. A file changed an hour ago gives -3600 seconds, which is
        // added to the file clock's present. If setting the time fails, the error is dropped and
        // the replay is still opened.
        fs::last_write_time(
            download.file,
            fs::file_time_type::clock::now() + std::chrono::seconds(download.lastModified - std::time(nullptr)), ec);
      }
      // The status is held back so that the download is removed whether or not the replay could be
      // read.
      int status = OpenReplayFile(library, download.file, TitleOfAddress(target.text), target.text, json);
      std::error_code ec;
      fs::remove(download.file, ec);  // the summary stays in the cache; the download is ours alone
      return status;
    }
    case AddressKind::kPlayerSearch: {
      std::vector<PlayerGameRow> rows =
          PlayerGames(library.cache, Utf8ToUtf16(target.playerName), PlayerAliases(library.settings().playerAliases));
      for (const PlayerGameRow& r : rows) {
        if (json)
          std::printf("%s\n",
                      JsonText(nlohmann::ordered_json{
                          {"path", r.path}, {"gameName", Utf16ToUtf8(r.gameName)}, {"result", ResultText(r.result)}}).c_str());
        else
          std::printf("  %s\t%s\t%s\n", Utf16ToUtf8(r.gameName).c_str(), ResultText(r.result), r.path.c_str());
      }
      // A player without cached games gives no rows and still counts as success.
      return 0;
    }
    case AddressKind::kFolder: {
      const fs::path folder = target.text;
      FolderContents listing = FileSystemLibrary().listFolder(folder);
      if (listing.hasParent && !json) std::printf("  [Up One Level]\n");
      for (const LibraryEntry& e : listing.entries) {
        // Text output drops the extension of files but keeps folder names whole, since a dot there
        // is part of the name. The JSON rows carry the full path with its extension.
        std::string shown = e.isFolder ? e.name : fs::path(e.name).stem().string();
        if (json)
          std::printf("%s\n",
                      JsonText(nlohmann::ordered_json{{"path", (folder / e.name).string()}, {"folder", e.isFolder}}).c_str());
        else
          std::printf("  %s%s\n", shown.c_str(), e.isFolder ? "/" : "");
      }
      return 0;
    }
    case AddressKind::kNotFound:
      std::printf("%s\n", kFileNotFound);
      return 1;
  }
  return 1;
}

}  // namespace vantor::cli
