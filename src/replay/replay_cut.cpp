// Replay cutting: chat records and minimap pings taken out of the decompressed action stream, so
// that the writer can produce a replay without them that the game still plays.

#include <algorithm>
#include <cstring>

#include "replay/actions/action_table.h"
#include "replay/actions/stream_records.h"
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

// Removes the minimap pings from one time slot's command data (`length` bytes at `start`; only
// the blocks of observers when observersOnly). Each block's length field shrinks by what it
// lost; an action that runs past its block leaves the rest of the block alone. Returns the
// number of bytes removed.
size_t RemovePings(Replay& replay, const ActionTable& table, size_t start, size_t length, bool observersOnly) {
  ReplayData& data = replay.data;
  size_t at = start;
  size_t end = start + length;
  size_t removed = 0;
  while (at + 3 <= end) {
    uint8_t* head = data.bytes.get() + at;
    const uint8_t pid = head[0];
    size_t blockLength = GetU16(head + 1);
    size_t blockStart = at + 3;
    if (blockLength > end - blockStart) blockLength = end - blockStart;  // cut at the slot's end
    size_t blockEnd = blockStart + blockLength;
    if (!observersOnly || replay.players[pid].isObserver()) {
      size_t p = blockStart;
      while (p < blockEnd) {
        std::span<const uint8_t> rest(data.bytes.get() + p, blockEnd - p);
        auto size = table.length(rest);
        if (!size) break;
        if (table.shape(rest[0]).kind == ActionType::kMinimapPing) {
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

}  // namespace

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
  const ActionTable table(header);
  size_t i = 0;      // next selected number to find
  int32_t chat = 0;  // chat lines met so far, numbered as the decoder numbers them
  StreamRecordReader records(data.view(), actionStreamStart, header.patchVersion);
  StreamRecord r;
  while (allMessages || observerMessages || i < selected.size() || pings) {
    if (!records.next(r)) break;
    if (r.type == StreamRecordType::kTimeSlot && pings && !r.commandData.empty()) {
      const size_t removed = RemovePings(*this, table, r.commandDataOffset, r.commandData.size(), !allPings);
      if (removed) {
        uint8_t* slotLength = data.bytes.get() + r.offset + 1;
        PutU16(slotLength, static_cast<uint16_t>(GetU16(slotLength) - removed));
        result.pingsRemoved += static_cast<int32_t>(removed / kPingSize);
        records.reseat(data.view(), r.commandDataOffset + r.commandData.size() - removed);
      }
    } else if (r.isChatLine()) {
      bool remove = allMessages || (observerMessages && r.chatMode == kChatObservers);
      if (i < selected.size() && selected[i] == chat) {
        remove = true;
        ++i;
      }
      ++chat;
      if (remove) {
        Erase(data, r.offset, r.size);
        ++result.messagesRemoved;
        records.reseat(data.view(), r.offset);
      }
    }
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
