#pragma once
// The game's order strings by order id: what a unit was told to do when a command carries no
// ability or object id of its own (move, attack, "<use item 3>", ...).

#include <cstdint>
#include <span>

namespace vantor {

struct OrderName {
  uint32_t id;
  const char* name;
};

// Every known order, sorted by id from 0x000D0003 to 0x000D02C0 (with gaps). Id 0x000D01F2 is
// listed twice; the first entry ("<tavern revive hero 5>") is the one that counts.
std::span<const OrderName> OrderNames();

// The name of the first entry with this id; nullptr when the id is not in the table.
const char* FindOrderName(uint32_t id);

}  // namespace vantor
