#include "core/object_id.h"

#include <cstdio>

namespace vantor {

std::string ObjectIdToText(ObjectId id) {
  if (id == 0) return {};
  if (IsOrderId(id)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", id);
    return buf;
  }
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(id >> (24 - 8 * i));
  // The text ends at a zero byte, as a C string would (ids from corrupt data).
  out.resize(out.find('\0') == std::string::npos ? 4 : out.find('\0'));
  return out;
}

ObjectId TextToObjectId(std::string_view text) {
  ObjectId id = 0;
  for (size_t i = 0; i < 4 && i < text.size(); ++i) id |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (24 - 8 * i);
  return id;
}

}  // namespace vantor
