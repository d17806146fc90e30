// Replay cutting: chat records and minimap pings taken out of the decompressed action stream, so
// that the writer can produce a replay without them that the game still plays.

#include <algorithm>
#include <cstring>

#include "core/byte_reader.h"
#include "replay/action_layout.h"
#include "replay/replay.h"

namespace vantor {

namespace {

constexpr size_t kPingSize = 13;  // id, X, Y and 4 more bytes

uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Takes n bytes at `at` out of the data.
void Erase(ReplayData& data, size_t at, size_t n) {
  std::memmove(data.bytes.get() + at, data.bytes.get() + at + n, data.length - at - n);
  data.length -= n;
}

}  // namespace

size_t Replay::removePings(size_t length, bool observersOnly) {
  const ActionLayout layout = ActionLayout::For(header.patchVersion, header.build);
  const uint8_t ping = layout.pingAction();
  size_t at = data.pos;
  if (at > data.length) return 0;
  if (length > data.length - at) length = data.length - at;
  size_t end = at + length;
  size_t removed = 0;
  while (at + 3 <= end) {
    uint8_t* head = data.bytes.get() + at;
    const uint8_t pid = head[0];
    size_t blockLength = GetU16(head + 1);
    size_t blockStart = at + 3;
    if (blockLength > end - blockStart) blockLength = end - blockStart;  // cut at the slot's end
    size_t blockEnd = blockStart + blockLength;
    if (!observersOnly || players[pid].isObserver()) {
      size_t p = blockStart;
      while (p < blockEnd) {
        std::span<const uint8_t> rest(data.bytes.get() + p, blockEnd - p);
        auto size = ActionLength(rest, layout);
        if (!size) break;  // runs past the block: the rest of the block is left alone
        if (rest[0] == ping && *size == kPingSize) {
          Erase(data, p, kPingSize);
          blockEnd -= kPingSize;
          end -= kPingSize;
          removed += kPingSize;
          PutU16(head + 1, static_cast<uint16_t>(GetU16(head + 1) - kPingSize));
          continue;
        }
        p += *size;
      }
    }
    at = blockEnd;
  }
  return removed;
}

CutResult Replay::cutStream(std::span<const int32_t> selectedLines, bool allMessages, bool observerMessages, bool allPings,
                            bool observerPings) {
  CutResult result;
  std::vector<int32_t> selected(selectedLines.begin(), selectedLines.end());
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  // Numbers below 0 name no chat line.
  while (!selected.empty() && selected.front() < 0) {
    result.notFound.push_back(selected.front());
    selected.erase(selected.begin());
  }
  const bool pings = allPings || observerPings;
  const uint32_t patch = header.patchVersion;
  size_t i = 0;       // next selected number to find
  int32_t chat = 0;   // chat records met so far
  size_t at = actionStreamStart;
  while (at < data.length) {
    if (!allMessages && !observerMessages && i >= selected.size() && !pings) break;
    const uint8_t id = data.bytes[at];
    const size_t rest = data.length - at;
    size_t step = 1;
    bool stop = false;
    switch (id) {
      case 0x00: stop = true; break;
      case 0x17: step = 14; break;
      case 0x1A: case 0x1B: case 0x1C: step = 5; break;
      case 0x23: step = 11; break;
      case 0x2F: step = 9; break;
      case 0x1E:
      case 0x1F: {
        if (rest < 5) {
          stop = true;
          break;
        }
        int n = static_cast<int16_t>(GetU16(&data.bytes[at + 1]));
        size_t length = n > 2 ? static_cast<size_t>(n - 2) : 0;
        if (length > rest - 5) length = rest - 5;
        if (pings && length > 0) {
          data.pos = at + 5;
          size_t removed = removePings(length, !allPings);
          if (removed) {
            PutU16(&data.bytes[at + 1], static_cast<uint16_t>(GetU16(&data.bytes[at + 1]) - removed));
            result.pingsRemoved += static_cast<int32_t>(removed / kPingSize);
          }
          length -= removed;
        }
        step = 5 + length;
        break;
      }
      case 0x20:
        if (patch >= 3) {
          if (rest < 4) {
            stop = true;
            break;
          }
          size_t n = GetU16(&data.bytes[at + 2]);
          step = 4 + n;
          if (step > rest) {
            stop = true;
            break;
          }
          if (n < 1 || data.bytes[at + 4] != 0x20) break;  // not a chat line
          uint32_t mode = n >= 5 ? static_cast<uint32_t>(data.bytes[at + 5] | (data.bytes[at + 6] << 8) |
                                                         (data.bytes[at + 7] << 16) | (data.bytes[at + 8] << 24))
                                 : 0xFFFFFFFF;
          bool remove = allMessages || (observerMessages && mode == kChatObservers);
          if (i < selected.size() && selected[i] == chat) {
            remove = true;
            ++i;
          }
          ++chat;
          if (remove) {
            Erase(data, at, step);
            ++result.messagesRemoved;
            step = 0;
          }
          break;
        }
        [[fallthrough]];
      case 0x22:
        if (rest < 2) {
          stop = true;
          break;
        }
        step = 2 + data.bytes[at + 1];
        break;
      default: break;
    }
    if (stop) break;
    at += step;
  }
  for (; i < selected.size(); ++i) result.notFound.push_back(selected[i]);
  data.pos = 0;
  return result;
}

std::vector<WorkshopChatLine> WorkshopChatLines(const Replay& replay) {
  static const char* kModes[4] = {"All", "Allies", "Observers", "Private"};
  std::vector<WorkshopChatLine> out;
  for (const ChatMessage& m : replay.messages) {
    if (m.time > 15000) break;
    if (!m.isChatLine() || m.mode < 0 || m.mode > 3) continue;
    WorkshopChatLine line;
    line.sequence = m.sequence;
    line.text = FormatText("%s [%s] %s: %s", FormatGameTime(m.time, kTimeSeconds).c_str(), kModes[m.mode],
                           replay.player(m.playerId).name.c_str(), m.text.c_str());
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace vantor
