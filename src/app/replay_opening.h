#pragma once
// What the address bar does with a text: the command line and hand-over rules, resolving a
// relative path against the current folder, and deciding whether the text names a replay file,
// a player search ("Player:NAME"), a web address or a folder. The main window and
// "vantor-cli open" both run these.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantor {

inline constexpr const char* kFailedToParseReplay = "Failed to parse replay!";
inline constexpr const char* kFileNotFound = "File not found!";

// The command line (or a second start's hand-over): one pair of surrounding double quotes goes
// (when the first character is a quote, the first and the last character are dropped).
std::string StripCommandLineQuotes(std::string_view text);

// Resolves the address-bar text: "\" becomes "/"; a text that is neither absolute ("/...") nor
// holds a ":" (a web address, "Player:") is relative to base: ".." drops the last folder (never
// above the root), "" and "." are skipped, other segments are appended; the text after the last
// separator is appended as it is.
std::string ResolveAddress(std::string_view text, const std::filesystem::path& base);

enum class AddressKind { kReplayFile, kPlayerSearch, kWebAddress, kFolder, kNotFound };

struct OpenTarget {
  AddressKind kind = AddressKind::kNotFound;
  std::string text;        // the resolved address
  std::string playerName;  // kPlayerSearch: the text after "Player:"
};

// In the address bar's order: an existing file, "Player:", a web address (only with the setting
// "enableUrl"; otherwise it is taken as a folder path, which normally does not exist), an
// existing folder, else not found.
OpenTarget ClassifyAddress(std::string_view resolved, bool enableUrl);

// The file title a downloaded replay gets: the address's last path segment without extension.
std::string TitleOfAddress(std::string_view url);

}  // namespace vantor
