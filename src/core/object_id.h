#pragma once
// Warcraft III object identifiers: four characters packed into 32 bits, the first character in
// the most significant byte ('Hpal' = 0x4870616C). Order ids (0xD0000-0xDFFFF) share the type.

#include <cstdint>
#include <string>
#include <string_view>

namespace vantor {

using ObjectId = uint32_t;

constexpr bool IsOrderId(ObjectId id) { return id >= 0xD0000 && id <= 0xDFFFF; }

// The four characters; an order id as "0x%08X"; 0 as "".
std::string ObjectIdToText(ObjectId id);

// The first four characters, first in the most significant byte; "" gives 0. Shorter texts
// fill the high bytes only, as the game's own ids are always four characters long.
ObjectId TextToObjectId(std::string_view text);

constexpr ObjectId MakeObjectId(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(text[3]));
}

}  // namespace vantor
