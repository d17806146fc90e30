#pragma once
// Report templates as the "ExtPresent" tab keeps them: two built-in templates inside the
// resource archive ("dota\ppreset1.txt", "dota\ppreset2.txt"), read-only, and the user's own
// templates as the files "preset1.txt", "preset2.txt" ... in the data folder, numbered without
// gaps. Template files are 8-bit text with CR LF line ends.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/file_source.h"

namespace vantor {

inline constexpr int kBuiltinTemplateCount = 2;
// Labels of the box: the built-ins, then "Preset 1" ... "Preset <count>".
std::vector<std::string> TemplateLabels(int userTemplateCount);

// A template's text as loaded: every line's trailing CR and LF removed and CR LF appended; a
// line longer than 4,095 bytes is taken in pieces of 4,095 bytes, each a line of its own.
std::string NormalizeTemplateText(std::string_view raw);

// Built-in template 1 or 2 from the archive, or the copy compiled into the program when the
// archive has none; nullopt for another number.
std::optional<std::string> LoadBuiltinTemplate(const FileSource* archive, int number);
// The archive names of the built-ins.
std::string BuiltinTemplateName(int number);

// The file of user template n (from 1) in the data folder.
std::filesystem::path UserTemplatePath(const std::filesystem::path& folder, int n);
// A missing or unreadable file loads as an empty template.
std::string LoadUserTemplate(const std::filesystem::path& folder, int n);
// Writes the text unchanged over the template's file (through a temporary file renamed over
// it, so a failed save leaves the old file whole). False when it could not be written.
bool SaveUserTemplate(const std::filesystem::path& folder, int n, std::string_view text);
// "New": the count grows by one and an empty file for the new number is written. Returns the
// new count (the old one when the file could not be made).
int NewUserTemplate(const std::filesystem::path& folder, int count);
// "Delete" of template n: its file goes, the later files move down by one. Returns the new
// count (unchanged when n is not a user template).
int DeleteUserTemplate(const std::filesystem::path& folder, int n, int count);

}  // namespace vantor
