#pragma once
// The action log "log.txt": while a replay is decoded in full, every pause, speed, save, order,
// selection, hotkey and map-store command can be written out as one line of its raw fields
// (selections and hotkey assignments add one line per object). It is a debugging dump; the
// caller decides where the lines go by handing a sink to the load.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/game_time.h"

namespace vantor {

class Replay;
class ActionTable;
struct Action;

class ReplayLogSink {
 public:
  virtual ~ReplayLogSink() = default;
  // One or more whole lines, each ending in "\n".
  virtual void write(std::string_view lines) = 0;
};

// Collects the lines in memory.
class StringLogSink : public ReplayLogSink {
 public:
  void write(std::string_view lines) override { text.append(lines); }
  std::string text;
};

// Writes to a file that is truncated when it is opened (the log of one load).
class FileLogSink : public ReplayLogSink {
 public:
  FileLogSink() = default;
  FileLogSink(const FileLogSink&) = delete;
  FileLogSink& operator=(const FileLogSink&) = delete;
  ~FileLogSink() override { close(); }
  bool open(const std::filesystem::path& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }
  void write(std::string_view lines) override;

 private:
  std::FILE* file_ = nullptr;
};

// The log lines of one decoded action (of its player, at its time), read with the layouts of
// `table`. With ignoreBasic, unit orders below 0x000D0021 and the pre-subselection are left out.
void WriteActionLog(ReplayLogSink& sink, const Replay& replay, const ActionTable& table, const Action& action,
                    bool ignoreBasic);

}  // namespace vantor
