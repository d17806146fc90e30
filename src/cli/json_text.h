#pragma once
// The one way vantor-cli turns a JSON value into text. Texts from outside (file names in Latin-1
// from old Windows systems, replay texts, settings, cached strings) may hold bytes that are not
// UTF-8; every such byte of a string or a key becomes U+FFFD (core's ValidUtf8, the same repair
// the views make), so the output is always valid JSON and writing it never throws.

#include <string>

#include <nlohmann/json.hpp>

#include "core/text.h"

namespace vantor::cli {

// Repairs the strings and keys of j in place.
template <class Json>
void RepairJsonText(Json& j) {
  if (j.is_string()) {
    auto& s = j.template get_ref<typename Json::string_t&>();
    if (!IsValidUtf8(s)) s = ValidUtf8(s);
  } else if (j.is_array()) {
    for (auto& item : j) RepairJsonText(item);
  } else if (j.is_object()) {
    bool keysValid = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      keysValid = keysValid && IsValidUtf8(it.key());
      RepairJsonText(it.value());
    }
    if (!keysValid) {
      Json repaired = Json::object();
      for (auto it = j.begin(); it != j.end(); ++it) repaired[ValidUtf8(it.key())] = std::move(it.value());
      j = std::move(repaired);
    }
  }
}

// j as text (on one line, or indented by `indent` spaces), every string valid UTF-8.
template <class Json>
std::string JsonText(Json j, int indent = -1) {
  RepairJsonText(j);
  return j.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vantor::cli
