// Fuzzes the JSON output of vantor-cli with arbitrary bytes in strings and keys (file names,
// replay texts, settings): the text it writes must always parse again, with every string valid
// UTF-8, and writing must never throw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input cut at its NUL bytes gives the strings; the first half of them become keys.
  std::string all(reinterpret_cast<const char*>(data), size);
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  nlohmann::json list = nlohmann::json::array();
  size_t start = 0, n = 0;
  while (start <= all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    std::string piece = all.substr(start, end - start);
    if (n++ % 2 == 0)
      object[piece] = piece;
    else
      list.push_back({{piece, piece}});
    start = end + 1;
  }
  object["list"] = list;
  for (const std::string& text : {vantor::cli::JsonText(object), vantor::cli::JsonText(list, 2)}) {
    nlohmann::json back = nlohmann::json::parse(text, nullptr, false);
    if (back.is_discarded() || !vantor::IsValidUtf8(text)) std::abort();
  }
  return 0;
}
