// The template language over a small hand-made tree: two teams of players, a game node.

#include "export/template_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace vantor {
namespace {

// Gives each nesting level its own name, such as "l0" and "l1", because nested loops may not share
// a variable.
std::string Numbered(const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); }

class TemplateEngineTest : public ::testing::Test {
 protected:
  // Builds a root with game, teams and three small nodes for edge cases: "empty" has a list
  // without items, "one" a list with a single item, and "zero" the value "0", which counts as
  // false. Each player node is in two lists, its team's and the one of all players, so both paths
  // lead to the same node.
  void SetUp() override {
    TemplateNode* root = engine.root();
    TemplateNode* game = engine.addChild(root, "game", "My game");
    engine.addChild(game, "name", "My game");
    TemplateNode* players = engine.addChild(game, "players", "4");
    TemplateList* all = engine.makeList(players, "player");
    TemplateNode* teams = engine.addChild(root, "teams", "teams");
    TemplateList* teamList = engine.makeList(teams, "team");
    const char* names[2][2] = {{"Ann", "Bob"}, {"Cid", "Dan"}};
    for (int t = 0; t < 2; ++t) {
      TemplateNode* team = engine.newNode("team", t ? "Scourge" : "Sentinel");
      engine.addChild(team, "name", t ? "Scourge" : "Sentinel");
      TemplateList* members = engine.makeList(engine.addChild(team, "players", "players"), "player");
      for (const char* name : names[t]) {
        TemplateNode* p = engine.newNode("player", name);
        engine.addChild(p, "name", name);
        // The alias leads back up to the team, so a template can go from a player to his team
        // mates with player:team:players. It makes the tree circular, and the case of nested loops
        // with the same variable relies on it.
        engine.addAlias(p, "team", team);
        members->items.push_back(p);
        all->items.push_back(p);
      }
      teamList->items.push_back(team);
    }
    // Needs the filled team list, so it comes after the loop. Item 1 is the Scourge.
    engine.addAlias(game, "winner", teamList->items[1]);
    engine.makeList(engine.addChild(root, "empty", ""), "thing");
    TemplateNode* one = engine.addChild(root, "one", "");
    engine.makeList(one, "single")->items.push_back(engine.newNode("single", "only"));
    engine.addChild(root, "zero", "0");
    engine.chatLog = [] { return std::string("[chat]"); };
  }
  // Returns the text alone. A failed run gives its message in the same place, so the cases can
  // compare output and errors alike.
  std::string Run(const std::string& text) { return RunTemplate(engine, text).text; }
  TemplateEngine engine;
};

TEST_F(TemplateEngineTest, StatementsAndErrors) {
  struct Case {
    const char* text;
    std::string expected;
  };
  // An error message replaces all output, so the "a" of "a}b" is lost. Items count from one for
  // odd and even: four players give "oF", "e", "o", "e". A single item is first and last at once,
  // and outside a loop first is false. A stray endif is ignored but a stray endfor is an error. A
  // loop or condition left open at the end gives empty text without a message.
  const Case cases[] = {
      {"{{for}}", "{for}"},
      {"a}}b", "a}b"},
      {"a}b", "Unexpected } with no matching {!"},
      {"x$$ comment\r\n\r\n\r\ny", "xy"},
      {"a $ b", "a $ b"},
      {"{game}|{game:name}|{ game : name }", "My game|My game|My game"},
      {"{for:game:players}{player:name}{if:not last}, {endif}{endfor}", "Ann, Bob, Cid, Dan"},
      {"{for:game:players}{if:odd}o{endif}{if:even}e{endif}{if:first}F{endif}{endfor}", "oFeoe"},
      {"{if:first}yes{else}no{endif}", "no"},
      {"{for:one}{if:first}f{endif}{if:last}l{endif}{single}{endfor}", "flonly"},
      {"{for:teams}{team}:{for:team:players}{player}{endfor}{if:last}.{endif};{endfor}",
       "Sentinel:AnnBob;Scourge:CidDan.;"},
      {"{for:game:players}{for:player:team:players}{endfor}{endfor}", "Cannot nest loops with same variable!"},
      {"a{for:empty}{for:teams}x{endfor}{thing}{endfor}b", "ab"},
      {"{if:zero}a{elseif:game}b{else}c{endif}!", "b!"},
      {"{if:game}a{else}b{endif}!", "a!"},
      {"{if:nosuch}a{endif}{if:not nosuch}b{endif}", "b"},
      {"{for:teams}{if:game:winner = team:name}W{else}-{endif}{endfor}", "-W"},
      {"{if:game:winner=teams}x{endif}", ""},
      {"{endif}ok", "ok"},
      {"{endfor}", "Unexpected endfor without matching for loop!"},
      {"{for:one}x{endfor junk}", "Unexpected arguments in endfor!"},
      {"{for game}", "List expected!"},
      {"{for:game:name}", "List expected!"},
      {"{for:nosuch}", "List expected!"},
      {"{if game}", "Condition expected!"},
      {"{if:zero}a{elseif game}b{endif}", "Condition expected!"},
      {"{if:zero}a{else junk}b{endif}", "Unexpected arguments to else!"},
      {"{nosuch}", "Unknown variable "},
      {"{game:nosuch}", "Unknown variable :nosuch"},
      {"{game:name.}", "Unexpected } with no matching {!"},
      {"{game:name.}}", "My game}"},
      {"{chatlog whatever}", "[chat]"},
      {"{if:zero}{for:teams}{endfor}{endif}x", "x"},
      {"{for:teams}", ""},
      {"{if:zero}a", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.text), c.expected) << c.text;
}

// The inner loop ends on a second player, where last and even hold. If those flags stayed, the
// Sentinel's pass would print LE; restored, it prints FO and the Scourge's LE. After the outer
// loop first no longer holds, so "after" is not printed.
TEST_F(TemplateEngineTest, NestedLoopRestoresOuterFlags) {
  EXPECT_EQ(Run("{for:teams}{for:team:players}{endfor}{if:first}F{endif}{if:last}L{endif}{if:odd}O{endif}{if:even}E{"
                "endif}|{endfor}"
                "{if:first}after{endif}"),
            "FO|LE|");
}

TEST_F(TemplateEngineTest, ThirtySecondLoopFailsBeforeItsListIsLookedAt) {
  // 31 nested lists, each with its own item name.
  TemplateNode* parent = engine.root();
  std::string text;
  for (int i = 0; i < 31; ++i) {
    std::string name = Numbered("l", i);
    TemplateNode* n = engine.addChild(engine.root(), name, "");
    // Each list needs an item, because a loop over an empty list skips its body and the next level
    // would not be reached.
    engine.makeList(n, Numbered("i", i))->items.push_back(engine.newNode("x", "x"));
    text.append("{for:").append(name).append("}");
  }
  (void)parent;
  // 31 open loops are accepted: the single endfor closes the innermost, the others stay open, and
  // the result is empty text, not an error.
  EXPECT_EQ(Run(text + "{endfor}"), "");
  // An unknown list would otherwise give "List expected!", so this message shows that the depth is
  // checked first.
  EXPECT_EQ(Run(text + "{for:nosuch}"), "Too much nested for-loops!");
}

TEST_F(TemplateEngineTest, RunawayOutputAndWorkStopWithAMessage) {
  // 1,048,576 characters, so each pass of a loop around it adds 1 MB of output.
  std::string big(1 << 20, 'x');
  std::string text =
      std::string("{for:game:players}{for:teams}{for:one}").append(big).append("{endfor}{endfor}{endfor}");
  // 4 x 2 x 1 MB fits; the same body repeated over a long list does not.
  EXPECT_EQ(Run(text).size(), 8u << 20);
  TemplateNode* many = engine.addChild(engine.root(), "many", "");
  TemplateList* list = engine.makeList(many, "m");
  // 40 passes would give 40 MB. The limit lies somewhere between that and the 8 MB that went
  // through above.
  for (int i = 0; i < 40; ++i) list->items.push_back(engine.newNode("m", "m"));
  TemplateResult r = RunTemplate(engine, std::string("{for:many}").append(big).append("{endfor}"));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, kErrorOutputTooLong);
  // Loops that print nothing still end: every character read counts.
  std::string nest;
  // Six loops of 40 items make 40^6, about 4.1 billion, innermost passes without a character of
  // output, so the output limit can't end them and the limit on work has to.
  for (int i = 0; i < 6; ++i) {
    std::string name = Numbered("n", i);
    TemplateList* l = engine.makeList(engine.addChild(engine.root(), name, ""), Numbered("v", i));
    for (int k = 0; k < 40; ++k) l->items.push_back(engine.newNode("v", "v"));
    nest.append("{for:").append(name).append("}");
  }
  for (int i = 0; i < 6; ++i) nest += "{endfor}";
  r = RunTemplate(engine, nest);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.text, kErrorRunsTooLong);
  // The loop variables were given back.
  EXPECT_EQ(Run("{first}{last}"), "falsefalse");
  // The run was broken off inside its loops, on the same engine that later runs use. An item name
  // left under the root would still answer as a variable there.
  EXPECT_EQ(engine.root()->child("v0"), nullptr);
}

}  // namespace
}  // namespace vantor
