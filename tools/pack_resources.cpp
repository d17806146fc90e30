// pack_resources SOURCE_DIR OUTPUT.mpq [MORE_DIR...]
// Packs every file under SOURCE_DIR (and the further folders: files the build made, such as the
// drawn pictures) into a new MPQ archive with Vantor's own writer. Names
// inside the archive are the relative paths with '\' (resources\dota\common.txt becomes
// "dota\common.txt"); hidden files are skipped; files go in sorted order so that the same
// folder always gives the same archive. The archive is built beside the output and renamed
// into place, so a failed run never leaves a half-written resources.mpq.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mpq/mpq.h"

namespace fs = std::filesystem;
using namespace vantor;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pack_resources SOURCE_DIR OUTPUT.mpq [MORE_DIR...]\n");
    return 2;
  }
  fs::path output = argv[2];
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code ec;
  std::vector<fs::path> sources = {argv[1]};
  for (int arg = 3; arg < argc; ++arg) sources.emplace_back(argv[arg]);
  for (const fs::path& source : sources) {
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::string leaf = it->path().filename().string();
      if (!leaf.empty() && leaf[0] == '.') {
        if (it->is_directory()) it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file()) continue;
      std::string name = fs::relative(it->path(), source).generic_string();
      std::replace(name.begin(), name.end(), '/', '\\');
      files.emplace_back(name, it->path());
    }
    if (ec) {
      std::fprintf(stderr, "pack_resources: cannot read %s\n", source.string().c_str());
      return 1;
    }
  }
  std::sort(files.begin(), files.end());
  // A name in two folders is a mistake of the build: refuse it rather than pick one.
  for (size_t i = 1; i < files.size(); ++i) {
    std::string a = files[i - 1].first, b = files[i].first;
    std::transform(a.begin(), a.end(), a.begin(), ::tolower);
    std::transform(b.begin(), b.end(), b.begin(), ::tolower);
    if (a == b) {
      std::fprintf(stderr, "pack_resources: %s is in two folders\n", files[i].first.c_str());
      return 1;
    }
  }

  fs::path temp = output;
  temp += ".part";
  MpqLibrary lib;
  MpqInit(lib);
  MpqArchive* archive = MpqOpenArchive(lib, temp, kMpqCreateAlways);
  if (!archive) {
    std::fprintf(stderr, "pack_resources: %s: %s\n", temp.string().c_str(), MpqErrorText(MpqLastError(lib)));
    return 1;
  }
  for (const auto& [name, path] : files) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "pack_resources: cannot read %s\n", path.string().c_str());
      return 1;
    }
    MpqFile* file = MpqOpenFile(archive, name, kMpqWriteNew);
    if (!file || (!data.empty() && MpqWrite(file, data) != data.size()) || MpqCloseFile(file) != 0) {
      std::fprintf(stderr, "pack_resources: %s: %s\n", name.c_str(), MpqErrorText(MpqLastError(lib)));
      return 1;
    }
  }
  if (MpqWriteListfile(archive) != 0 || MpqCloseArchive(archive) != 0) {
    std::fprintf(stderr, "pack_resources: %s\n", MpqErrorText(MpqLastError(lib)));
    return 1;
  }
  fs::rename(temp, output, ec);
  if (ec) {
    std::fprintf(stderr, "pack_resources: cannot write %s\n", output.string().c_str());
    return 1;
  }
  std::printf("pack_resources: %zu files -> %s\n", files.size(), output.string().c_str());
  return 0;
}
