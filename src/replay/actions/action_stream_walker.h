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
#include <type_traits>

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

  bool next(StreamEvent& event) { return advance(event, static_cast<NoCounter*>(nullptr)); }
  // The same for a reader that only counts the actions it does not decode: each of them goes to
  // count(kind, playerId, byte) (byte: the first payload byte, 0 when none) inside the walk, in
  // stream order, instead of coming back as a kMeasured event. A quick load meets millions of
  // them; returning each one through the event cost more than counting it.
  template <class Count>
  bool next(StreamEvent& event, Count&& count) {
    return advance(event, &count);
  }

  GameTime time() const { return static_cast<GameTime>(clock_); }
  const ActionTable& table() const { return table_; }
  // Where the stream ended (after the last record read).
  size_t pos() const { return records_.pos(); }
  // Why the stream ended before its end marker or the end of the data; empty otherwise.
  std::string_view stopReason() const { return stopReason_; }

 private:
  struct NoCounter {
    void operator()(ActionType, uint8_t, uint8_t) const {}
  };
  template <class Count>
  bool advance(StreamEvent& e, Count* count);
  // Takes the next player block, time slot or record: true with inBlock_ set for a block, true
  // with `e` set for a chat or leave record, false at the end.
  bool nextRecord(StreamEvent& e);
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

template <class Count>
bool ActionStreamWalker::advance(StreamEvent& e, Count* count) {
  constexpr bool kEvents = std::is_same_v<Count, NoCounter>;
  for (;;) {
    if (inBlock_) {
      const uint8_t* const actions = block_.actions.data();
      const size_t size = block_.actions.size();
      while (blockPos_ < size) {
        const std::span<const uint8_t> rest(actions + blockPos_, size - blockPos_);
        const ActionType kind = table_.shape(rest[0]).kind;
        if (decoded_ & ActionKindBit(kind)) {
          action_.playerId = block_.playerId;
          action_.time = time();
          if (!DecodeAction(rest, table_, action_)) return cutBlock(rest, e);
          blockPos_ += action_.bytes.size();
          if (kind == ActionType::kPause) paused_ = true;
          if (kind == ActionType::kResume) paused_ = false;
          e = StreamEvent{StreamEventType::kAction, &action_, nullptr};
          return true;
        }
        const size_t n = table_.actionSize(rest);
        if (n == 0) {
          action_.playerId = block_.playerId;
          action_.time = time();
          return cutBlock(rest, e);
        }
        if (kind == ActionType::kPause) paused_ = true;
        if (kind == ActionType::kResume) paused_ = false;
        blockPos_ += n;
        const uint8_t byte = n > 1 ? rest[1] : 0;
        if constexpr (kEvents) {
          action_.playerId = block_.playerId;
          action_.time = time();
          action_.kind = kind;
          action_.id = rest[0];
          action_.bytes = rest.first(n);
          action_.byte = byte;
          e = StreamEvent{StreamEventType::kMeasured, &action_, nullptr};
          return true;
        } else {
          (*count)(kind, block_.playerId, byte);
        }
      }
      inBlock_ = false;
    }
    if (!nextRecord(e)) return false;
    if (!inBlock_) return true;  // a chat or leave record
  }
}

}  // namespace vantor
