#pragma once
// One pass over a replay's action stream that keeps the game clock and yields, in order, every
// decoded player action (with its player and time), the chat and leave records, and the actions
// that ran past their player block.
//
// The clock starts at 0; each time slot adds its increment unless the game is paused (a pause
// action stops the clock from the next slot on, a resume restarts it). It is kept wider than a
// GameTime: a slot that would take it past the largest GameTime (about 24.8 days) or below 0
// ends the stream there, with a reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/game_time.h"
#include "replay/actions/action.h"
#include "replay/actions/action_table.h"
#include "replay/actions/stream_records.h"

namespace vantor {

struct ReplayHeader;

enum class StreamEventType : uint8_t {
  kAction,     // `action` is decoded
  kMeasured,   // an action of a kind the walker was not asked to decode: `action` holds only its
               // kind, id, player, time, bytes and first payload byte (`byte`, 0 when none); its
               // other fields are left from earlier actions
  kCutAction,  // an action ran past its player block; the rest of the block is left out
  kChat,       // `record` is a chat record (a chat line or not)
  kLeave,      // `record` is a leave record
};

struct StreamEvent {
  StreamEventType type = StreamEventType::kAction;
  const Action* action = nullptr;        // kAction, kCutAction (player, time, the block's rest)
  const StreamRecord* record = nullptr;  // kChat, kLeave
};

class ActionStreamWalker {
 public:
  // The stream starts at `pos` of the inflated data. Actions of the kinds in `decoded` are
  // decoded; the others are only measured with the layout table (kMeasured), which is what a
  // reader that needs a few kinds saves.
  ActionStreamWalker(std::span<const uint8_t> data, size_t pos, const ReplayHeader& header,
                     ActionKindSet decoded = kAllActionKinds);

  bool next(StreamEvent& event);

  GameTime time() const { return static_cast<GameTime>(clock_); }
  const ActionTable& table() const { return table_; }
  // Where the stream ended (after the last record read).
  size_t pos() const { return records_.pos(); }
  // Why the stream ended before its end marker or the end of the data; empty otherwise.
  std::string_view stopReason() const { return stopReason_; }

 private:
  bool cutBlock(std::span<const uint8_t> rest, StreamEvent& e);

  ActionTable table_;
  ActionKindSet decoded_ = kAllActionKinds;
  StreamRecordReader records_;
  StreamRecord record_;
  PlayerBlockReader blocks_;
  PlayerBlock block_;
  size_t blockPos_ = 0;
  bool inSlot_ = false;
  bool inBlock_ = false;
  bool paused_ = false;
  int64_t clock_ = 0;
  Action action_;
  std::string_view stopReason_;
};

}  // namespace vantor
