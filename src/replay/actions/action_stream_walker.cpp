/*
 * Pulls events one at a time out of three nested levels: stream records, the player blocks of a
 * time slot, and the actions of a block. Each call of next resumes at the innermost open level,
 * marked by inBlock_ and inSlot_, and falls outward when that level runs out. Events point into
 * the walker's own action_ and record_, so a caller must use or copy them before the next call.
 */
#include "replay/actions/action_stream_walker.h"

#include <limits>

#include "replay/replay_header.h"

namespace vantor {

// An action that runs past its player block: the rest of the block is left out.
bool ActionStreamWalker::cutBlock(std::span<const uint8_t> rest, StreamEvent& e) {
  // Without a size no later action of this block can be located, so the next call goes on with the
  // slot's following block.
  action_.bytes = rest;
  inBlock_ = false;
  e = StreamEvent{StreamEventType::kCutAction, &action_, nullptr};
  return true;
}

ActionStreamWalker::ActionStreamWalker(std::span<const uint8_t> data, size_t pos, const ReplayHeader& header,
                                       ActionKindSet decoded)
    : table_(header), decoded_(decoded), records_(data, pos, header.patchVersion) {}

bool ActionStreamWalker::next(StreamEvent& e) {
  for (;;) {
    if (inBlock_) {
      if (blockPos_ < block_.actions.size()) {
        action_.playerId = block_.playerId;
        action_.time = time();
        std::span<const uint8_t> rest = block_.actions.subspan(blockPos_);
        const ActionType kind = table_.shape(rest[0]).kind;
        StreamEventType type = StreamEventType::kAction;
        if (decoded_ & ActionKindBit(kind)) {
          if (!DecodeAction(rest, table_, action_)) return cutBlock(rest, e);
        } else {
          const size_t size = table_.actionSize(rest);
          if (size == 0) return cutBlock(rest, e);
          action_.kind = kind;
          action_.id = rest[0];
          action_.bytes = rest.first(size);
          action_.byte = size > 1 ? rest[1] : 0;
          type = StreamEventType::kMeasured;
        }
        blockPos_ += action_.bytes.size();
        // Uses the table's kind, so pauses count even when the caller did not ask for them to be
        // decoded.
        if (kind == ActionType::kPause) paused_ = true;
        if (kind == ActionType::kResume) paused_ = false;
        e = StreamEvent{type, &action_, nullptr};
        return true;
      }
      inBlock_ = false;
    }
    if (inSlot_) {
      if (blocks_.next(block_)) {
        inBlock_ = true;
        blockPos_ = 0;
        continue;
      }
      inSlot_ = false;
    }
    if (!stopReason_.empty() || !records_.next(record_)) return false;
    switch (record_.type) {
      case StreamRecordType::kTimeSlot: {
        // The increment is signed, so the sum is checked before it is stored: a clock of 100 with
        // -200 stops here and clock_ stays 100.
        const int64_t clock = clock_ + (paused_ ? 0 : record_.increment);
        if (clock < 0 || clock > std::numeric_limits<GameTime>::max()) {
          stopReason_ = clock < 0 ? "a time slot takes the game clock below 0"
                                  : "the game clock passes its largest value (24 days, 20 hours)";
          return false;
        }
        clock_ = clock;
        blocks_ = PlayerBlockReader(record_.commandData);
        inSlot_ = true;
        break;
      }
      case StreamRecordType::kChat:
        e = StreamEvent{StreamEventType::kChat, nullptr, &record_};
        return true;
      case StreamRecordType::kLeave:
        e = StreamEvent{StreamEventType::kLeave, nullptr, &record_};
        return true;
      case StreamRecordType::kOther:
        break;
    }
  }
}

}  // namespace vantor
