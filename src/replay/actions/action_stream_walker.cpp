/*
 * Walks the stream at record level: advance() uses up the actions of a player block, then calls
 * nextRecord(), which takes the next block of the open time slot or, when there is none, reads on
 * to the next record. Both work on inBlock_, block_ and blockPos_.
 */
#include "replay/actions/action_stream_walker.h"

#include <limits>

#include "replay/replay_header.h"

namespace vantor {

// An action that runs past its player block: the rest of the block is left out.
bool ActionStreamWalker::cutBlock(std::span<const uint8_t> rest, StreamEvent& e) {
  action_.bytes = rest;
  // Ends only this block; the next call goes on with the one after it.
  inBlock_ = false;
  e = StreamEvent{StreamEventType::kCutAction, &action_, nullptr};
  return true;
}

ActionStreamWalker::ActionStreamWalker(std::span<const uint8_t> data, size_t pos, const ReplayHeader& header,
                                       ActionKindSet decoded)
    : table_(header), decoded_(decoded), records_(data, pos, header.patchVersion) {}

bool ActionStreamWalker::nextRecord(StreamEvent& e) {
  for (;;) {
    if (inSlot_) {
      if (blocks_.next(block_)) {
        inBlock_ = true;
        blockPos_ = 0;
        return true;
      }
      inSlot_ = false;
    }
    // Once set, the reason keeps every later call at false.
    if (!stopReason_.empty() || !records_.next(record_)) return false;
    switch (record_.type) {
      case StreamRecordType::kTimeSlot: {
        // A paused slot adds 0, but its blocks are still walked, so a resume among them is found.
        const int64_t clock = clock_ + (paused_ ? 0 : record_.increment);
        // Checked before clock_ is stored, so the narrowing cast in time() always fits.
        if (clock < 0 || clock > std::numeric_limits<GameTime>::max()) {
          stopReason_ = clock < 0 ? "a time slot takes the game clock below 0"
                                  : "the game clock passes its largest value (24 days, 20 hours)";
          return false;
        }
        // Stored before the slot's blocks are read: their actions carry the time with this
        // increment included.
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
