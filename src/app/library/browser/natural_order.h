#pragma once
// The order of names in every folder listing: case-insensitive, except that runs of digits at
// the same position compare by their value (game2 before game10); when one name ends first,
// the shorter comes first. Folders come before files.

#include <string_view>

namespace vantor {

// Negative, 0 or positive as a sorts before, with or after b.
int NaturalCompare(std::string_view a, std::string_view b);

struct NaturalLess {
  bool operator()(std::string_view a, std::string_view b) const { return NaturalCompare(a, b) < 0; }
};

}  // namespace vantor
