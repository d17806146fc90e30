#pragma once
// The hero chart: the taverns and their heroes.

#include "views/replay_page.h"

namespace vantor {

class HeroChart : public ReplayPage {
 public:
  explicit HeroChart(QWidget* parent = nullptr) : ReplayPage("Hero chart", parent) {}
};

}  // namespace vantor
