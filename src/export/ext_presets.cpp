/*
 * Loads, saves and renumbers report templates. Both loaders, for built-in and for user templates,
 * pass the raw bytes through NormalizeTemplateText, while saving writes the text as given, so line
 * ends are only unified on the next load. No state is kept here: the caller holds the count of
 * user templates, passes it in and must store the count that creating or deleting returns.
 */
#include "export/ext_presets.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/file_read.h"
#include "export/template_engine.h"

namespace vantor {

namespace {
constexpr unsigned char kBuiltin1[] = {
#include "builtin_template_1.inc"
};
constexpr unsigned char kBuiltin2[] = {
#include "builtin_template_2.inc"
};
}  // namespace

std::vector<std::string> TemplateLabels(int userTemplateCount) {
  std::vector<std::string> labels = {"Full info (PlayDota BB-code)", "Compact (PlayDota BB-code)"};
  for (int n = 1; n <= userTemplateCount; ++n) labels.push_back("Preset " + std::to_string(n));
  return labels;
}

std::string NormalizeTemplateText(std::string_view raw) {
  constexpr size_t kPiece = 4095;
  std::string out;
  out.reserve(raw.size() + raw.size() / 16);
  size_t pos = 0;
  while (pos < raw.size()) {
    size_t end = raw.find('\n', pos);
    size_t next = end == std::string_view::npos ? raw.size() : end + 1;
    std::string_view line = raw.substr(pos, next - pos);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    // The body runs once even for an empty line, so blank lines survive as a bare CR LF. A line of
    // 5,000 bytes gives pieces of 4,095 and 905.
    do {
      std::string_view piece = line.substr(0, std::min(line.size(), kPiece));
      line.remove_prefix(piece.size());
      out.append(piece).append("\r\n");
    } while (!line.empty());
    pos = next;
  }
  return out;
}

std::string BuiltinTemplateName(int number) { return "dota\\ppreset" + std::to_string(number) + ".txt"; }

std::optional<std::string> LoadBuiltinTemplate(const FileSource* archive, int number) {
  if (number < 1 || number > kBuiltinTemplateCount) return std::nullopt;
  std::vector<uint8_t> bytes;
  // A null archive is allowed and leads to the compiled-in copy, as does a failed read.
  if (archive && archive->readFile(BuiltinTemplateName(number), bytes))
    return NormalizeTemplateText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  const unsigned char* text = number == 1 ? kBuiltin1 : kBuiltin2;
  size_t size = number == 1 ? sizeof kBuiltin1 : sizeof kBuiltin2;
  // The array's last byte is not part of the text.
  return NormalizeTemplateText(std::string_view(reinterpret_cast<const char*>(text), size - 1));
}

std::filesystem::path UserTemplatePath(const std::filesystem::path& folder, int n) {
  return folder / ("preset" + std::to_string(n) + ".txt");
}

std::string LoadUserTemplate(const std::filesystem::path& folder, int n) {
  std::string text;
  if (!ReadFileBounded(UserTemplatePath(folder, n), kMaxTemplateFileSize, text)) return {};
  return NormalizeTemplateText(text);
}

bool SaveUserTemplate(const std::filesystem::path& folder, int n, std::string_view text) {
  std::filesystem::path target = UserTemplatePath(folder, n);
  std::filesystem::path temp = target;
  // The temporary file sits beside its target, so the rename stays within one folder, and the
  // process id keeps two running programs from writing the same one.
  temp += ".tmp." + std::to_string(getpid());
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The call stands before "&& ok" so that it runs even after an earlier failure; otherwise fclose
  // could be skipped and the handle leaked.
  ok = std::fflush(f) == 0 && ok;
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, target, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

int NewUserTemplate(const std::filesystem::path& folder, int count) {
  return SaveUserTemplate(folder, count + 1, "") ? count + 1 : count;
}

int DeleteUserTemplate(const std::filesystem::path& folder, int n, int count) {
  if (n < 1 || n > count) return count;
  std::error_code ec;
  std::filesystem::remove(UserTemplatePath(folder, n), ec);
  // Ascending order matters, as each file moves into the number just vacated: with n = 2 and count
  // = 4, 3 becomes 2, then 4 becomes 3.
  for (int k = n + 1; k <= count; ++k)
    std::filesystem::rename(UserTemplatePath(folder, k), UserTemplatePath(folder, k - 1), ec);
  return count - 1;
}

}  // namespace vantor
