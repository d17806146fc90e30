/*
 * Asks on a text stream where the data for an unknown version should come from and turns the
 * answers into a NoDataChoice. The menu offers only sources that exist, and each answer is checked
 * against the same conditions again. Cancelling, a wrong answer or the end of input at any
 * question returns no choice at all, even if earlier answers were valid.
 */
#include "cli/terminal_no_data_prompt.h"

#include <string>

#include "core/text.h"

namespace vantor {

// Returns false only when no line could be read; an empty line is a success, so callers where
// empty means cancel must test for it themselves.
bool TerminalNoDataPrompt::readLine(std::string& line) {
  if (!std::getline(in_, line)) return false;
  line = std::string(TrimSpaces(line));
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return true;
}

std::optional<NoDataChoice> TerminalNoDataPrompt::ask(VersionNumber version, std::string_view mapPath,
                                                      DotaDataStore& store) {
  // Sorting comes before the list is taken, so the versions are shown in sorted order. It changes
  // the order inside the caller's store.
  store.SortVersions();
  const std::vector<VersionNumber> versions = store.VersionList();
  const VersionNumber closest = store.ClosestVersion(version);
  out_ << "No data for version: " << FormatVersion(version) << "\n";
  // A closest version of 0 means there is none. Numbers are fixed, so leaving out an option does
  // not renumber the others.
  if (closest != 0) out_ << "  1) Copy data from closest version (" << FormatVersion(closest) << ")\n";
  if (!versions.empty()) out_ << "  2) Copy data from version\n";
  if (!mapPath.empty()) out_ << "  3) Load data from map used in replay (" << mapPath << ")\n";
  out_ << "  4) Load data from the following map:\n";
  out_ << "Choice (empty to cancel): " << std::flush;

  std::string line;
  if (!readLine(line) || line.empty()) return std::nullopt;
  NoDataChoice choice;
  bool canAlways = false;
  if (line == "1" && closest != 0) {
    choice.mode = 1;
    choice.sourceVersion = closest;
    // Only choices 1 and 3 can be repeated without typing a version or path, so only they lead to
    // the "always" question.
    canAlways = true;
  } else if (line == "2" && !versions.empty()) {
    out_ << "Versions:";
    for (VersionNumber v : versions) out_ << " " << FormatVersion(v);
    out_ << "\nCopy data from version: " << std::flush;
    if (!readLine(line)) return std::nullopt;
    VersionNumber source = ParseVersion(line);
    bool known = false;
    // Only a version from the list just shown is accepted, so mistyped text ends the dialogue
    // here.
    for (VersionNumber v : versions) known = known || v == source;
    if (!known) {
      out_ << "Unknown version\n";
      return std::nullopt;
    }
    choice.mode = 1;
    choice.sourceVersion = source;
  } else if (line == "3" && !mapPath.empty()) {
    choice.mode = 2;
    choice.mapPath = std::string(mapPath);
    canAlways = true;
  } else if (line == "4") {
    out_ << "Map: " << std::flush;
    if (!readLine(line) || line.empty()) return std::nullopt;
    choice.mode = 2;
    choice.mapPath = line;
  } else {
    out_ << "No such choice\n";
    return std::nullopt;
  }

  if (!offerSave_) {
    choice.save = false;
    return choice;
  }
  out_ << "Save data for this version? [Y/n] " << std::flush;
  if (!readLine(line)) return std::nullopt;
  // Saving is the default: an empty line or any answer other than n or no saves. The "always"
  // question below works the other way round and needs an explicit yes.
  choice.save = !(line == "n" || line == "N" || EqualsNoCase(line, "no"));
  if (canAlways) {
    out_ << "Always perform the selected action? [y/N] " << std::flush;
    if (!readLine(line)) return std::nullopt;
    choice.always = line == "y" || line == "Y" || EqualsNoCase(line, "yes");
  }
  return choice;
}

}  // namespace vantor
