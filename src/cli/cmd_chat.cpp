// vantor-cli chat REPLAY [--format text|bbcode|rtf] [--filter KIND,...] [-o FILE]: the chat log
// with the map's events.

#include <sstream>

#include "cli/loaded_game.h"
#include "export/chat_log.h"

namespace vantor::cli {

namespace {

// --filter words: chat kinds and event kinds (the boxes of the filter dialog).
struct FilterWord {
  const char* word;
  ChatFilterMask bits;
};
// Each word stands for one or more mask bits. "chat" is the sum of the first five (0xF plus
// 0x100000), and "events" covers bits 5 to 19, from "leaves" (0x20) to "sprees" (0x80000). A new
// event word outside that range must also be added to "events".
constexpr FilterWord kFilterWords[] = {
    {"all", 0x1},        {"allies", 0x2},     {"observers", 0x4},  {"private", 0x8},   {"commands", 0x100000},
    {"chat", 0x10000F},  {"leaves", 0x20},    {"pauses", 0x40},    {"control", 0x80},  {"kills", 0x100},
    {"towers", 0x200},   {"rax", 0x400},      {"couriers", 0x800}, {"health", 0x1000}, {"roshan", 0x2000},
    {"aegis", 0x4000},   {"mode", 0x8000},    {"runes", 0x10000},  {"draft", 0x20000}, {"multikills", 0x40000},
    {"sprees", 0x80000}, {"events", 0xFFFE0},
};

}  // namespace

int RunChat(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_REPORT_VALUE_OPTIONS, "--format", "--filter"}, {VANTOR_REPORT_SWITCHES}))
    return Fail(args.error());
  if (args.positional().size() != 1)
    return Fail("usage: vantor-cli chat REPLAY [--format text|bbcode|rtf] [--filter KIND,...] [-o FILE]");
  std::string format = args.value("--format").value_or("text");
  if (format != "text" && format != "bbcode" && format != "rtf")
    return Fail("--format: text, bbcode or rtf, not " + format);
  ChatFilterMask mask = kChatFilterAll;
  if (auto filter = args.value("--filter")) {
    // Without --filter everything is shown; with it the mask starts empty and each word adds its
    // bits, so "kills,towers" gives 0x100 | 0x200 = 0x300. An empty word, as in "kills,,towers",
    // is refused as unknown.
    mask = 0;
    std::stringstream words(*filter);
    std::string word;
    while (std::getline(words, word, ',')) {
      bool known = false;
      for (const FilterWord& w : kFilterWords)
        if (word == w.word) mask |= w.bits, known = true;
      // Refused before the replay is loaded, with the list of words built from the table so that
      // the two cannot drift apart.
      if (!known) {
        std::string list;
        for (const FilterWord& w : kFilterWords) list += std::string(list.empty() ? "" : ", ") + w.word;
        return Fail("--filter: unknown kind " + word + " (kinds: " + list + ")");
      }
    }
  }
  LoadedGame game;
  if (Result<void> opened = LoadGame(args, args.positional().front(), game); !opened) return Fail(opened.error());
  // Has to wait until the replay is loaded, since isDota is known only then. The OR sets bits 20
  // to 31, the "commands" bit 0x100000 among them.
  if (!game.replay().isDota) mask = ChatFilterDialogResult(mask, true) | 0xFFF00000u;  // other games know no map events
  // The format was checked above, so the last branch can only mean "text".
  std::string text = format == "rtf"      ? ChatLogRtf(game.replay(), game.report, mask, game.settings)
                     : format == "bbcode" ? ChatLogBbCode(game.replay(), game.report, mask, game.settings)
                                          : ChatLogText(game.replay(), game.report, mask, game.settings);
  if (Result<void> written = WriteOutput(args, text); !written) return Fail(written.error());
  return 0;
}

}  // namespace vantor::cli
