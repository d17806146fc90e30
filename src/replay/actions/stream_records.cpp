/*
 * Reads the records that the inline next() leaves over: everything but time slots, and time slots
 * cut off by the end of the data. Each call starts at pos_, fills the caller's record and moves
 * pos_ behind it. Once done_ is set, calls return false until reseat() supplies a new position.
 */
#include "replay/actions/stream_records.h"

#include "core/byte_reader.h"

namespace vantor {

StreamRecordReader::StreamRecordReader(std::span<const uint8_t> data, size_t pos, uint32_t patchVersion)
    : data_(data), pos_(pos), chatRecords_(patchVersion >= 3) {}

void StreamRecordReader::reseat(std::span<const uint8_t> data, size_t pos) {
  data_ = data;
  pos_ = pos;
  done_ = false;
}

// Returns false so that a branch can end the stream and its own call in one statement; the
// caller's record may be half filled by then.
bool StreamRecordReader::stop(size_t pos) {
  pos_ = pos;
  done_ = true;
  return false;
}

bool StreamRecordReader::nextRecord(StreamRecord& r) {
  if (done_ || pos_ >= data_.size()) return false;
  ByteReader in(data_);
  in.seek(pos_);
  // Every field is set, one by one (ClearChatAndLeave says why).
  r.type = StreamRecordType::kOther;
  r.offset = pos_;
  r.size = 0;
  r.increment = 0;
  r.commandDataOffset = 0;
  r.commandData = {};
  ClearChatAndLeave(r);
  r.id = in.u8();
  switch (r.id) {
    case 0x00:
      return stop(in.pos());
    case 0x17:
      r.type = StreamRecordType::kLeave;
      r.leaveReason = in.u32();
      r.playerId = in.u8();
      r.leaveResult = in.u32();
      r.leaveCounter = in.u32();
      if (!in.ok()) return stop(data_.size());
      break;
    case 0x1E:
    case 0x1F: {
      // n counts the two increment bytes: n = 10 leaves 8 bytes of command data in a record of 13,
      // while 2 or less, negative values included, leaves none.
      int n = static_cast<int16_t>(in.u16());
      r.increment = static_cast<int16_t>(in.u16());
      if (!in.ok()) return stop(data_.size());
      r.type = StreamRecordType::kTimeSlot;
      r.commandDataOffset = in.pos();
      size_t length = n > 2 ? static_cast<size_t>(n - 2) : 0;
      if (length > in.remaining()) {  // cut off by the end: this slot is the last one
        length = in.remaining();
        // This call still returns true, so the caller gets the partial slot.
        done_ = true;
      }
      r.commandData = data_.subspan(in.pos(), length);
      in.skip(length);
      break;
    }
    case 0x20:
      if (chatRecords_) {
        r.type = StreamRecordType::kChat;
        r.playerId = in.u8();
        r.chatLength = in.u16();
        if (!in.ok() || !in.canRead(r.chatLength)) return stop(data_.size());
        const size_t end = in.pos() + r.chatLength;
        if (r.chatLength >= 1) r.chatFlags = in.u8();
        // The test reads type, chatFlags and chatLength, so they must be set before it. It ensures
        // chatLength >= 6, which keeps the subtraction below from going negative: 10 gives a text
        // of 4 bytes.
        if (r.isChatLine()) {
          r.chatMode = in.u32();
          r.chatText = data_.subspan(in.pos(), r.chatLength - 5u - 1u);
        }
        in.seek(end);
        break;
      }
      [[fallthrough]];
    case 0x22: {
      // The length byte is unsigned: replays of patch 1.30 and later carry 152-byte records,
      // which a signed reading would turn into a step backwards.
      size_t n = in.u8();
      if (!in.skip(n)) return stop(data_.size());
      break;
    }
    case 0x1A:
    case 0x1B:
    case 0x1C:
      if (!in.skip(4)) return stop(data_.size());
      break;
    case 0x23:
      if (!in.skip(10)) return stop(data_.size());
      break;
    case 0x2F:
      if (!in.skip(8)) return stop(data_.size());
      break;
    default:
      break;
  }
  r.size = in.pos() - r.offset;
  pos_ = in.pos();
  return true;
}

}  // namespace vantor
