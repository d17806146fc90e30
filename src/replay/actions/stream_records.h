#pragma once
// The records of a replay's action stream and the player blocks of a time slot.
//
// After the game record the data is a stream of records, each starting with a one-byte id:
//   0x00        end of the stream
//   0x17        a player leaves: reason (4), player id (1), result (4), counter (4)
//   0x1A-0x1C   start-up records of 4 bytes
//   0x1E, 0x1F  a time slot: n (2, signed), time increment in ms (2, signed), n - 2 bytes of
//               command data (player blocks: player id (1), length (2), that many action bytes)
//   0x20        chat (patch 3 on): player id (1), n (2), then n bytes: flags (1); when the
//               flags are 0x20, the chat mode (4) and the text with its terminator
//   0x22        a checksum: length (1), that many bytes (0x20 before patch 3 too)
//   0x23        10 bytes; 0x2F: a countdown of 8 bytes
// Any other id is one byte. A record that runs past the end of the data ends the stream; a time
// slot whose command data is cut off by the end gives what is there and then ends it.

#include <cstddef>
#include <cstdint>
#include <span>

namespace vantor {

enum class StreamRecordType : uint8_t { kTimeSlot, kChat, kLeave, kOther };

struct StreamRecord {
  StreamRecordType type = StreamRecordType::kOther;
  uint8_t id = 0;
  size_t offset = 0;  // of the id in the data
  size_t size = 0;    // the whole record

  // Time slots.
  int32_t increment = 0;
  size_t commandDataOffset = 0;
  std::span<const uint8_t> commandData;

  // Chat and leave records.
  uint8_t playerId = 0;

  // Chat: the record's length field n, its flags and, for chat lines, mode and text (the n - 6
  // bytes after the mode, terminator included when there is one).
  uint16_t chatLength = 0;
  uint8_t chatFlags = 0;
  uint32_t chatMode = 0;
  std::span<const uint8_t> chatText;
  // A chat line: flags 0x20 and room for the mode and a terminator. Chat lines are numbered
  // from 0 in stream order; only they count.
  bool isChatLine() const { return type == StreamRecordType::kChat && chatFlags == 0x20 && chatLength >= 6; }

  // Leave records.
  uint32_t leaveReason = 0;
  uint32_t leaveResult = 0;
  uint32_t leaveCounter = 0;
};

// Clears the fields of chat and leave records, field by field: a whole fresh record assigned at
// once went through a temporary whose narrow stores the wide copy had to wait for, on every
// record of the stream.
inline void ClearChatAndLeave(StreamRecord& r) {
  r.playerId = 0;
  r.chatLength = 0;
  r.chatFlags = 0;
  r.chatMode = 0;
  r.chatText = {};
  r.leaveReason = r.leaveResult = r.leaveCounter = 0;
}

class StreamRecordReader {
 public:
  StreamRecordReader(std::span<const uint8_t> data, size_t pos, uint32_t patchVersion);

  // The next record; false at the end marker, at the end of the data and after a record that
  // runs past it.
  bool next(StreamRecord& record) {
    // Nearly every record is a time slot: read here, the other records and the slot cut off by
    // the end of the data by nextRecord.
    const size_t at = pos_;
    if (done_ || data_.size() - at < 5 || (data_[at] != 0x1E && data_[at] != 0x1F)) return nextRecord(record);
    const int n = static_cast<int16_t>(data_[at + 1] | data_[at + 2] << 8);
    const size_t length = n > 2 ? static_cast<size_t>(n - 2) : 0;
    if (length > data_.size() - at - 5) return nextRecord(record);
    // Field by field (ClearChatAndLeave).
    record.type = StreamRecordType::kTimeSlot;
    record.id = data_[at];
    record.offset = at;
    record.size = 5 + length;
    record.increment = static_cast<int16_t>(data_[at + 3] | data_[at + 4] << 8);
    record.commandDataOffset = at + 5;
    record.commandData = data_.subspan(at + 5, length);
    ClearChatAndLeave(record);
    pos_ = at + 5 + length;
    return true;
  }
  // Where reading goes on (after the last record; the end of the data once a record ran past).
  size_t pos() const { return pos_; }
  // Goes on over changed data (a cutter that took bytes out) at `pos`.
  void reseat(std::span<const uint8_t> data, size_t pos);

 private:
  bool nextRecord(StreamRecord& record);
  bool stop(size_t pos);
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool chatRecords_ = false;  // 0x20 is chat (patch 3 on)
  bool done_ = false;
};

struct PlayerBlock {
  uint8_t playerId = 0;
  size_t offset = 0;  // of the block's header in the command data
  std::span<const uint8_t> actions;
};

// The player blocks of one time slot's command data. A block that claims more bytes than the
// slot holds is cut at the slot's end.
class PlayerBlockReader {
 public:
  PlayerBlockReader() = default;
  explicit PlayerBlockReader(std::span<const uint8_t> commandData) : data_(commandData) {}
  bool next(PlayerBlock& block) {
    if (data_.size() - pos_ < 3) return false;
    block.offset = pos_;
    block.playerId = data_[pos_];
    size_t length = static_cast<size_t>(data_[pos_ + 1] | (data_[pos_ + 2] << 8));
    const size_t start = pos_ + 3;
    if (length > data_.size() - start) length = data_.size() - start;
    block.actions = data_.subspan(start, length);
    pos_ = start + length;
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

}  // namespace vantor
