// vantor-cli template TEMPLATE_FILE REPLAY [-o FILE]
// vantor-cli template --builtin 1|2 REPLAY [-o FILE]: runs a report template over a DotA game.

#include "cli/loaded_game.h"
#include "core/file_read.h"
#include "export/ext_presets.h"
#include "export/template_tree.h"

namespace vantor::cli {

int RunTemplate(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv, {VANTOR_REPORT_VALUE_OPTIONS, "--builtin"}, {VANTOR_REPORT_SWITCHES}))
    return Fail(args.error());
  auto builtin = args.value("--builtin");
  // With --builtin the replay is the sole positional argument; otherwise the template comes before
  // it. The replay is therefore the last one in both forms, and back() finds it.
  const size_t wanted = builtin ? 1 : 2;
  if (args.positional().size() != wanted)
    return Fail("usage: vantor-cli template TEMPLATE_FILE REPLAY [-o FILE] | template --builtin 1|2 REPLAY [-o FILE]");
  LoadedGame game;
  if (Result<void> opened = LoadGame(args, args.positional().back(), game); !opened) return Fail(opened.error());
  std::string text;
  if (builtin) {
    // Any text but "1" or "2" becomes 0, and the error for it depends on LoadBuiltinTemplate
    // returning nothing for that number.
    int number = *builtin == "1" ? 1 : *builtin == "2" ? 2 : 0;
    auto loaded = LoadBuiltinTemplate(&game.dota.app->resources(), number);
    if (!loaded) return Fail("--builtin: 1 or 2, not " + *builtin);
    text = *loaded;
  } else {
    std::string raw;
    if (FileReadResult read = ReadFileBounded(args.positional().front(), kMaxTemplateFileSize, raw); !read)
      return Fail(args.positional().front() + ": " + read.message);
    text = NormalizeTemplateText(raw);
  }
  // Checked before the tree is built, since the tree is made from the DotA report of the game.
  if (!game.replay().isDota) return Fail(args.positional().back() + ": Replay is not DotA game");
  auto engine = BuildTemplateTree(game.replay(), game.report, game.common(), game.settings);
  // A user's web page template gets its values escaped; the built-in ones make forum text.
  const TemplateOutput output = !builtin && IsHtmlTemplate(args.positional().front(), text) ? TemplateOutput::kHtml
                                                                                             : TemplateOutput::kText;
  // The qualifier picks the template engine's function over this command, which has the same name
  // in vantor::cli. result.text holds the output on success and the reason on failure.
  TemplateResult result = vantor::RunTemplate(*engine, text, output);
  if (!result.ok) return Fail("template: " + result.text);
  if (Result<void> written = WriteOutput(args, result.text); !written) return Fail(written.error());
  return 0;
}

}  // namespace vantor::cli
