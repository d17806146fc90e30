#pragma once
// The single-player cheats of the game as actions 0x20 and 0x22-0x32 record them.

#include <cstdint>

namespace vantor {

struct CheatCode {
  const char* code;    // what the player typed: "WhosYourDaddy"
  const char* effect;  // "God mode"; "Gives you X Gold" where an amount follows
  // The effect with its amount as a printf format ("Gives %d Gold", "Set time of day to %.2f"),
  // or nullptr when it is `effect` itself.
  const char* effectWithAmount;
};

// The cheat of an action id; nullptr for ids that are no cheat.
const CheatCode* FindCheatCode(uint8_t actionId);

}  // namespace vantor
