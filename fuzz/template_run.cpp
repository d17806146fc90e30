// Fuzzes the report template language: the template text comes from the fuzzer and runs over a
// fixed value tree (a game node, two teams of players with lists, an empty list, a one-item
// list). Every run must end with an output or an error message, within the output cap.
//
// When the corpus folder is empty, the two built-in templates are put there as seeds.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "export/ext_presets.h"
#include "export/template_engine.h"
#include "fuzz_support.h"

namespace {

std::unique_ptr<vantor::TemplateEngine> MakeTree() {
  using namespace vantor;
  auto engine = std::make_unique<TemplateEngine>();
  TemplateNode* root = engine->root();
  TemplateNode* game = engine->addChild(root, "game", "A game");
  engine->addChild(game, "name", "A game");
  TemplateList* all = engine->makeList(engine->addChild(game, "players", "10"), "player");
  TemplateList* teams = engine->makeList(engine->addChild(root, "teams", "teams"), "team");
  for (int side = 0; side < 2; ++side) {
    TemplateNode* team = engine->newNode("team", side ? "Scourge" : "Sentinel");
    engine->addChild(team, "name", side ? "Scourge" : "Sentinel");
    TemplateList* members = engine->makeList(engine->addChild(team, "players", "players"), "player");
    for (int i = 0; i < 5; ++i) {
      std::string name = std::string("p").append(std::to_string(side * 5 + i));
      TemplateNode* p = engine->newNode("player", name);
      engine->addChild(p, "name", name);
      engine->addAlias(p, "team", team);
      TemplateList* items = engine->makeList(engine->addChild(p, "items", "items"), "item");
      for (int k = 0; k < 6; ++k) items->items.push_back(engine->newNode("item", "Tango"));
      members->items.push_back(p);
      all->items.push_back(p);
    }
    teams->items.push_back(team);
  }
  engine->addAlias(game, "winner", teams->items[0]);
  engine->makeList(engine->addChild(root, "lanes", "lanes"), "lane");
  engine->makeList(engine->addChild(root, "one", ""), "single")->items.push_back(engine->newNode("single", "x"));
  engine->chatLog = [] { return std::string("[chat]"); };
  return engine;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vantor::fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::filesystem::path& dir) {
    for (int n = 1; n <= vantor::kBuiltinTemplateCount; ++n)
      std::ofstream(dir / ("builtin" + std::to_string(n) + ".txt"), std::ios::binary)
          << *vantor::LoadBuiltinTemplate(nullptr, n);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto engine = MakeTree();
  vantor::TemplateResult result =
      vantor::RunTemplate(*engine, std::string_view(reinterpret_cast<const char*>(data), size));
  if (result.text.size() > vantor::kTemplateOutputLimit) std::abort();
  // Loop variables and flags never outlive a run.
  if (engine->root()->children.size() != 9 || engine->first()->value != "false") std::abort();
  return 0;
}
