#pragma once
// The report template language: plain text with tags in braces that print values of a game,
// repeat a piece of text for every element of a list, choose between pieces of text by
// conditions and insert the chat log. A template is interpreted straight from its text in one
// pass; loops re-read their body from the remembered position.
//
//   {path}                 the value of a node (game:map:version:major)
//   {for:path} ... {endfor}  repeat for every item of the node's list
//   {if:[not] path [= path]} ... {elseif:...} ... {else} ... {endif}
//   {chatlog}              the chat log in forum BB-code
//   {{ and }}              literal braces; "$$" starts a comment to the end of the line
//
// The engine knows nothing about replays: every name lives in the value tree, which
// template_tree.h builds for a game before each run.

#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

struct TemplateList;

// One named value of the tree. A node normally targets itself; an alias or a loop variable
// targets another node, whose value, children and list are used when this node is read.
struct TemplateNode {
  std::string name;
  std::string value;
  TemplateNode* target = this;
  std::vector<TemplateNode*> children;  // looked up from the first, by exact name
  TemplateList* list = nullptr;         // a node with a list can be looped over

  TemplateNode() = default;
  TemplateNode(const TemplateNode&) = delete;
  TemplateNode& operator=(const TemplateNode&) = delete;

  // The node this one stands for (following aliases).
  const TemplateNode* resolved() const;
  TemplateNode* resolved();
  // The first child named `childName` of the resolved node, or nullptr.
  TemplateNode* child(std::string_view childName);
};

// The items of a list and its loop variable, named like the items, which targets the current
// item while a loop runs.
struct TemplateList {
  std::vector<TemplateNode*> items;
  std::string itemName;
  TemplateNode* variable = nullptr;
};

// The value tree of one run and everything the run needs. Nodes and lists are owned here and
// live as long as the engine; a node may be an item of several lists and a child of several
// nodes.
class TemplateEngine {
 public:
  TemplateEngine();
  TemplateEngine(const TemplateEngine&) = delete;
  TemplateEngine& operator=(const TemplateEngine&) = delete;

  // A new node owned by the engine, not yet attached.
  TemplateNode* newNode(std::string_view name, std::string_view value);
  // A new child of parent (appended).
  TemplateNode* addChild(TemplateNode* parent, std::string_view name, std::string_view value);
  // A new child of parent that stands for `target`.
  TemplateNode* addAlias(TemplateNode* parent, std::string_view name, TemplateNode* target);
  // Gives node an (empty) list whose items are named itemName.
  TemplateList* makeList(TemplateNode* node, std::string_view itemName);

  TemplateNode* root() { return root_; }
  // Built-in children of the root: the loop flags and the line break.
  TemplateNode* first() { return first_; }
  TemplateNode* last() { return last_; }
  TemplateNode* odd() { return odd_; }
  TemplateNode* even() { return even_; }

  // The players' nodes by player id and the two team nodes (Sentinel, Scourge), for the tree
  // builder's aliases and lists.
  std::array<TemplateNode*, 256> playerNodes{};
  std::array<TemplateNode*, 2> teamNodes{};

  // The text of the "chatlog" statement, asked for when a template uses it.
  std::function<std::string()> chatLog;

 private:
  std::deque<TemplateNode> nodes_;
  std::deque<TemplateList> lists_;
  TemplateNode* root_;
  TemplateNode* first_;
  TemplateNode* last_;
  TemplateNode* odd_;
  TemplateNode* even_;
};

inline constexpr int kMaxOpenLoops = 31;
// A template is a page of text; a file far larger is not one (a device, a wrong file).
inline constexpr size_t kMaxTemplateFileSize = size_t{4} << 20;
// A run stops with an error rather than produce more than this, or read more characters of
// template text (loops re-read their bodies) than kTemplateWorkLimit.
inline constexpr size_t kTemplateOutputLimit = 16u << 20;
inline constexpr size_t kTemplateWorkLimit = 32u << 20;

// The run's messages (the whole output on an error).
inline constexpr std::string_view kErrorUnexpectedClose = "Unexpected } with no matching {!";
inline constexpr std::string_view kErrorTooManyLoops = "Too much nested for-loops!";
inline constexpr std::string_view kErrorListExpected = "List expected!";
inline constexpr std::string_view kErrorSameVariable = "Cannot nest loops with same variable!";
inline constexpr std::string_view kErrorEndforWithoutFor = "Unexpected endfor without matching for loop!";
inline constexpr std::string_view kErrorEndforArguments = "Unexpected arguments in endfor!";
inline constexpr std::string_view kErrorConditionExpected = "Condition expected!";
inline constexpr std::string_view kErrorElseArguments = "Unexpected arguments to else!";
inline constexpr std::string_view kErrorUnknownVariable = "Unknown variable ";
inline constexpr std::string_view kErrorOutputTooLong = "Output too long (more than 16 MB)!";
inline constexpr std::string_view kErrorRunsTooLong = "Template runs too long!";

struct TemplateResult {
  std::string text;  // the output, or the error message alone
  bool ok = true;
};

// How printed values reach the output. A value holds text from the replay (player names, chat,
// the game's name): in a web page it must not become markup, so an HTML template inserts every
// value (and the chat log) with &, <, >, " and ' escaped. The template's own text is never
// changed.
enum class TemplateOutput { kText, kHtml };

// True for a template that makes a web page: a file named *.htm or *.html, or a text whose first
// non-blank character is "<".
bool IsHtmlTemplate(std::string_view fileName, std::string_view text);

// Runs a template over the engine's tree. Loop flags and loop variables are reset afterwards, so
// an engine may run several templates.
TemplateResult RunTemplate(TemplateEngine& engine, std::string_view text, TemplateOutput output = TemplateOutput::kText);

}  // namespace vantor
