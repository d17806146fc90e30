// vantor-cli: the Vantor engine for scripts and for people with thousands of replays.

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>

#include "cli/commands.h"
#include "core/text.h"

namespace vantor::cli {

// Command entry points, one per cmd_*.cpp.

int RunObjdata(int argc, char** argv);
int RunImage(int argc, char** argv);
int RunConfig(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunMpq(int argc, char** argv);
int RunActions(int argc, char** argv);
int RunCut(int argc, char** argv);
int RunGendata(int argc, char** argv);
int RunReport(int argc, char** argv);
int RunTemplate(int argc, char** argv);
int RunChat(int argc, char** argv);
int RunCache(int argc, char** argv);
int RunSearch(int argc, char** argv);
int RunCopy(int argc, char** argv);
int RunWatch(int argc, char** argv);
int RunStats(int argc, char** argv);
int RunHeroes(int argc, char** argv);
int RunLobby(int argc, char** argv);
int RunOpen(int argc, char** argv);

// Drives both the dispatch in main and the usage list, which prints in this order. An entry holds
// the name to match, the usage line and the function to run; help has no function, because main
// answers it before the search. A new command needs its declaration above and an entry here.
const Command kCommands[] = {
    {"help", "help                      this list", nullptr},
    {"info", "info REPLAY... [-j N] [--json] [--chat] [--events] [--timeline] [--dota V] [--data DIR|MPQ] [--data-mode copy|map|ask] [--map PATH]  the game of each replay", RunInfo},
    {"mpq", "mpq list|extract|add|rm|compact|info ARCHIVE ...  look into and change MPQ archives", RunMpq},
    {"config", "config [--data-dir DIR] [list [--json] | get KEY | set KEY VALUE]", RunConfig},
    {"image", "image FILE|ARCHIVE:NAME -o OUT.png [--fit WxH] [--opaque]  decode a BLP/TGA/GIF/raw RGB picture to PNG", RunImage},
    {"objdata", "objdata MAP [--war3 DIR] [--kind KIND] [--id ID] [--field NAME] [--json] [--merged]", RunObjdata},
    {"actions", "actions REPLAY [--raw] [--player NAME|ID] [--find TEXT] [--map PATH] [--war3 DIR] [--log FILE [--ignore-basic]]  every command as a line", RunActions},
    {"cut", "cut REPLAY -o OUT.w3g [--all-messages] [--observer-messages] [--all-pings] [--observer-pings] [--message N ...] [--list]  copy without chat/pings", RunCut},
    {"gendata", "gendata MAP --version V [--war3 DIR] [--archive resources.mpq] [--out FILE [--hero-numbers DATAFILE]] [--json]  build a DotA version's data file from its map", RunGendata},
    {"report", "report REPLAY [--format text|bbcode|html] [--preset NAME|N] [--options WORD,...] [--player NAME ...] [--comment TEXT] [--html-page] [-o FILE]  the game as a forum or web report", RunReport},
    {"template", "template TEMPLATE_FILE REPLAY | template --builtin 1|2 REPLAY  [-o FILE]  run a report template", RunTemplate},
    {"chat", "chat REPLAY [--format text|bbcode|rtf] [--filter KIND,...] [-o FILE]  the chat log with the map's events", RunChat},
    {"cache", "cache build DIR... [-j N] [--retry] | list [--json] | show FILE [--json]  [--data-dir D]  the game cache", RunCache},
    {"search", "search DIR [--player NAME]... [--hero NAME] [--mode M] [--version V[-V]] [--min-length T] [--max-length T] [--after DATE] [--before DATE] [--chat TEXT] [--json]  replays by their game", RunSearch},
    {"copy", "copy SRC... --to DIR [--pattern PATTERN] [--move] [--dry-run] [--json] [--help-pattern]  replays under names from their games", RunCopy},
    {"watch", "watch DIR [--copy-to DIR [--pattern P]] [--count N]  cache (and copy) every new LastReplay.w3g until interrupted", RunWatch},
    {"stats", "stats PLAYER [--sort COLUMN] [--desc] [--json]  every cached game of a player, with the sums", RunStats},
    {"heroes", "heroes [--player NAME] [--mode TEXT] [--hero NAME] [--json]  the hero chart over the game cache", RunHeroes},
    {"lobby", "lobby SCREENSHOT.png --font SHEET.png [--json]  names in a lobby picture and their history", RunLobby},
    {"open", "open ADDRESS [--base DIR] [--json]  resolve an address as the address bar does and load what it names", RunOpen},
};
// Counted from the array itself, so adding an entry needs no second change.
const int kCommandCount = static_cast<int>(sizeof kCommands / sizeof kCommands[0]);

}  // namespace vantor::cli

namespace {

// Gives the exit code along with printing: help that was asked for goes to stdout and returns 0,
// the list shown for a missing command goes to stderr and returns 2.
int PrintUsage(FILE* out) {
  std::fprintf(out, "usage: vantor-cli COMMAND [ARGS]\n\ncommands:\n");
  for (int i = 0; i < vantor::cli::kCommandCount; ++i) std::fprintf(out, "  %s\n", vantor::cli::kCommands[i].usage);
  return out == stdout ? 0 : 2;
}

}  // namespace

// Exits with 2 when no known command was named, 1 when one ended in a standard exception,
// otherwise with what the command returned. For "vantor-cli info a.w3g --json", argc is 4, name is
// "info", and RunInfo gets argc 2 with the last two words.
int main(int argc, char** argv) {
  // Has to come first: argv[1] is a null pointer when argc is 1, and strcmp must not be given one.
  if (argc < 2) return PrintUsage(stderr);
  const char* name = argv[1];
  // The two flags are not in kCommands, so every spelling of help is caught here.
  if (!std::strcmp(name, "help") || !std::strcmp(name, "--help") || !std::strcmp(name, "-h")) return PrintUsage(stdout);
  for (int i = 0; i < vantor::cli::kCommandCount; ++i) {
    const auto& command = vantor::cli::kCommands[i];
    // An entry without a function is passed over before its name is compared, so a null run is
    // never called.
    if (command.run && !std::strcmp(command.name, name)) {
      // A command fails with one line on stderr and a non-zero exit, whatever went wrong below it.
      try {
        // The command sees neither the program's name nor its own: its argv[0] is already its
        // first argument.
        return command.run(argc - 2, argv + 2);
      } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so its handler must stand first. Output still
        // buffered goes out before the error line, and the message is printed without building a
        // string, which could need the very memory that ran out.
        std::fflush(stdout);
        std::fprintf(stderr, "vantor-cli: %s: out of memory\n", name);
      } catch (const std::exception& e) {
        std::fflush(stdout);
        // The message may quote text from the input, such as a file name, so it gets the same
        // treatment as text WriteOutput sends to stdout.
        std::fprintf(stderr, "vantor-cli: %s: %s\n", name, vantor::TerminalSafeText(e.what()).c_str());
      }
      // Reached from both handlers; a command that returns normally has left main above.
      return 1;
    }
  }
  std::fprintf(stderr, "vantor-cli: unknown command '%s' (try 'vantor-cli help')\n", name);
  return 2;
}
