#include "export/template_engine.h"

#include <algorithm>

#include "core/text.h"
#include "export/fixed_report.h"

namespace vantor {

const TemplateNode* TemplateNode::resolved() const {
  const TemplateNode* node = this;
  // Aliases point at real nodes; the bound keeps a damaged tree from looping.
  for (int depth = 0; depth < 16 && node->target && node->target != node; ++depth) node = node->target;
  return node;
}

TemplateNode* TemplateNode::resolved() {
  return const_cast<TemplateNode*>(static_cast<const TemplateNode*>(this)->resolved());
}

TemplateNode* TemplateNode::child(std::string_view childName) {
  for (TemplateNode* c : resolved()->children)
    if (c->name == childName) return c;
  return nullptr;
}

TemplateEngine::TemplateEngine() {
  root_ = newNode("root", "");
  addChild(root_, "endl", "\r\n");
  first_ = addChild(root_, "first", "false");
  last_ = addChild(root_, "last", "false");
  odd_ = addChild(root_, "odd", "false");
  even_ = addChild(root_, "even", "false");
}

TemplateNode* TemplateEngine::newNode(std::string_view name, std::string_view value) {
  TemplateNode& node = nodes_.emplace_back();
  node.name = name;
  node.value = value;
  return &node;
}

TemplateNode* TemplateEngine::addChild(TemplateNode* parent, std::string_view name, std::string_view value) {
  TemplateNode* node = newNode(name, value);
  parent->children.push_back(node);
  return node;
}

TemplateNode* TemplateEngine::addAlias(TemplateNode* parent, std::string_view name, TemplateNode* target) {
  TemplateNode* node = addChild(parent, name, "");
  node->target = target ? target : node;
  return node;
}

TemplateList* TemplateEngine::makeList(TemplateNode* node, std::string_view itemName) {
  TemplateList& list = lists_.emplace_back();
  list.itemName = itemName;
  list.variable = newNode(itemName, "");
  node->list = &list;
  return &list;
}

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWord(std::string_view token) { return !token.empty() && IsLetter(token[0]); }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

struct LoopEntry {
  size_t bodyStart = 0;
  TemplateList* list = nullptr;
  size_t index = 0;
};

class TemplateRun {
 public:
  TemplateRun(TemplateEngine& engine, std::string_view text, TemplateOutput output)
      : engine_(engine), t_(text), html_(output == TemplateOutput::kHtml) {}

  TemplateResult run() {
    bool ok = body();
    // Loops left open at the end (or by an error) give their variables back.
    while (!loops_.empty()) popLoop();
    setFlags();
    if (!ok) return {std::move(error_), false};
    return {std::move(out_), true};
  }

 private:
  // ---- reading
  char at(size_t i) const { return i < t_.size() ? t_[i] : '\0'; }

  // One token: ":" or "=", a word of letters and digits, or the empty token (at "}", the end of
  // the text or any other character; the position does not move then).
  std::string_view token() {
    while (p_ < t_.size() && IsSpace(t_[p_])) ++p_;
    if (p_ >= t_.size()) return {};
    char c = t_[p_];
    if (c == ':' || c == '=') return t_.substr(p_++, 1);
    if (!IsLetter(c)) return {};
    size_t start = p_;
    while (p_ < t_.size() && (IsLetter(t_[p_]) || IsDigit(t_[p_]))) ++p_;
    return t_.substr(start, p_ - start);
  }

  // Reads the rest of the tag and steps over the character that ended it. True when any token
  // was left.
  bool finishTag() {
    bool any = false;
    while (!token().empty()) any = true;
    if (p_ < t_.size()) ++p_;
    return any;
  }

  // A path: a word, then ":" and a word any number of times, looked up from the root. Stops
  // before a token that does not continue the path. nullptr when a word is not found.
  TemplateNode* path(std::string_view firstWord) {
    TemplateNode* node = engine_.root()->child(firstWord);
    if (!node) return nullptr;
    for (;;) {
      size_t save = p_;
      if (token() != ":") {
        p_ = save;
        return node;
      }
      std::string_view word = token();
      if (!IsWord(word)) return nullptr;
      node = node->child(word);
      if (!node) return nullptr;
    }
  }

  // [not] path [= path]
  bool condition() {
    std::string_view word = token();
    bool invert = false;
    if (word == "not") {
      invert = true;
      word = token();
    }
    TemplateNode* a = IsWord(word) ? path(word) : nullptr;
    bool result;
    size_t save = p_;
    if (token() == "=") {
      std::string_view second = token();
      TemplateNode* b = IsWord(second) ? path(second) : nullptr;
      result = a && b && EqualsNoCase(a->resolved()->value, b->resolved()->value);
    } else {
      p_ = save;
      const std::string& v = a ? a->resolved()->value : std::string();
      result = a && !v.empty() && v != "0" && v != "false";
    }
    return invert ? !result : result;
  }

  // ---- the work limit: every character read counts, also when a loop reads its body again
  bool spend(size_t n) {
    work_ += n;
    if (work_ > kTemplateWorkLimit) return fail(kErrorRunsTooLong);
    return true;
  }
  bool fail(std::string_view message) {
    error_ = message;
    return false;
  }
  bool emit(std::string_view s) {
    if (out_.size() + s.size() > kTemplateOutputLimit) return fail(kErrorOutputTooLong);
    out_.append(s);
    return true;
  }
  // A value of the tree (or the chat log), escaped for an HTML template.
  bool emitValue(std::string_view s) { return html_ ? emit(HtmlEscape(s)) : emit(s); }

  // ---- loop flags
  void setFlag(TemplateNode* node, bool on) { node->value = on ? "true" : "false"; }
  void setFlags() {
    if (loops_.empty()) {
      for (TemplateNode* n : {engine_.first(), engine_.last(), engine_.odd(), engine_.even()}) setFlag(n, false);
      return;
    }
    const LoopEntry& e = loops_.back();
    setFlag(engine_.first(), e.index == 0);
    setFlag(engine_.last(), e.index + 1 == e.list->items.size());
    setFlag(engine_.odd(), e.index % 2 == 0);
    setFlag(engine_.even(), e.index % 2 == 1);
  }
  void popLoop() {
    TemplateList* list = loops_.back().list;
    auto& children = engine_.root()->children;
    auto it =
        std::find_if(children.begin(), children.end(), [&](TemplateNode* n) { return n->name == list->itemName; });
    if (it != children.end()) children.erase(it);
    list->variable->target = list->variable;
    loops_.pop_back();
  }

  // ---- walking over text that is not run
  // Moves to the next single "{" and past it; false at the end of the text.
  bool nextTag() {
    while (p_ < t_.size()) {
      if (!spend(1)) return false;
      char c = t_[p_];
      if (c == '{' && at(p_ + 1) == '{') {
        p_ += 2;
      } else if (c == '}' && at(p_ + 1) == '}') {
        p_ += 2;
      } else if (c == '{') {
        ++p_;
        return true;
      } else {
        ++p_;
      }
    }
    return false;
  }

  // Skips an empty loop's body up to and past its endfor. False at the end of the text or on an
  // error (error_ set then).
  bool skipLoop() {
    int level = 1;
    while (nextTag()) {
      std::string_view word = token();
      if (word == "for") ++level;
      if (word == "endfor") --level;
      finishTag();
      if (level == 0) return true;
    }
    return false;
  }

  // Passes over a false branch: to the first elseif/else whose condition holds or past the
  // matching endif.
  bool skipBranch() {
    int level = 1;
    while (nextTag()) {
      std::string_view word = token();
      if (word == "if") {
        ++level;
      } else if (word == "endif") {
        if (--level == 0) {
          finishTag();
          return true;
        }
      } else if (level == 1 && word == "elseif") {
        if (token() != ":") return fail(kErrorConditionExpected);
        bool taken = condition();
        finishTag();
        if (taken) return true;
        continue;
      } else if (level == 1 && word == "else") {
        if (finishTag()) return fail(kErrorElseArguments);
        return true;
      }
      finishTag();
    }
    return error_.empty();
  }

  // Skips to the end of the conditional whose branch was taken.
  bool skipToEndif() {
    int level = 1;
    while (nextTag()) {
      std::string_view word = token();
      if (word == "if") ++level;
      if (word == "endif") --level;
      finishTag();
      if (level == 0) return true;
    }
    return error_.empty();
  }

  // ---- statements
  bool forStatement() {
    if (static_cast<int>(loops_.size()) >= kMaxOpenLoops) return fail(kErrorTooManyLoops);
    if (token() != ":") return fail(kErrorListExpected);
    std::string_view word = token();
    TemplateNode* node = IsWord(word) ? path(word) : nullptr;
    TemplateList* list = node ? node->resolved()->list : nullptr;
    if (!list) return fail(kErrorListExpected);
    if (engine_.root()->child(list->itemName)) return fail(kErrorSameVariable);
    finishTag();
    if (list->items.empty()) return skipLoop() || error_.empty();
    loops_.push_back({p_, list, 0});
    list->variable->target = list->items[0];
    engine_.root()->children.push_back(list->variable);
    setFlags();
    return true;
  }

  bool endforStatement() {
    if (loops_.empty()) return fail(kErrorEndforWithoutFor);
    LoopEntry& e = loops_.back();
    if (++e.index < e.list->items.size()) {
      e.list->variable->target = e.list->items[e.index];
      setFlags();
      p_ = e.bodyStart;
      return true;
    }
    popLoop();
    if (finishTag()) return fail(kErrorEndforArguments);
    setFlags();
    return true;
  }

  bool tag() {
    size_t wordStart = p_;
    while (wordStart < t_.size() && IsSpace(t_[wordStart])) ++wordStart;
    std::string_view word = token();
    if (word == "chatlog") {
      finishTag();
      return emitValue(engine_.chatLog ? engine_.chatLog() : std::string());
    }
    if (word == "for") return forStatement();
    if (word == "endfor") return endforStatement();
    if (word == "if") {
      if (token() != ":") return fail(kErrorConditionExpected);
      bool taken = condition();
      finishTag();
      return taken ? true : skipBranch();
    }
    if (word == "elseif" || word == "else") {
      finishTag();
      return skipToEndif();
    }
    if (word == "endif") {
      finishTag();
      return true;
    }
    size_t afterWord = p_;
    TemplateNode* node = IsWord(word) ? path(word) : nullptr;
    while (!token().empty()) continue;
    if (!node) {
      std::string message(kErrorUnknownVariable);
      if (IsWord(word))
        message.append(t_.substr(afterWord, p_ - afterWord));
      else
        message.append(t_.substr(wordStart, p_ - wordStart));
      return fail(message);
    }
    if (p_ < t_.size()) ++p_;
    return emitValue(node->resolved()->value);
  }

  bool body() {
    while (p_ < t_.size()) {
      if (!spend(1)) return false;
      char c = t_[p_];
      if (c == '$' && at(p_ + 1) == '$') {
        while (p_ < t_.size() && t_[p_] != '\r' && t_[p_] != '\n') ++p_;
        while (p_ < t_.size() && (t_[p_] == '\r' || t_[p_] == '\n')) ++p_;
      } else if (c == '{' && at(p_ + 1) == '{') {
        if (!emit("{")) return false;
        p_ += 2;
      } else if (c == '}') {
        if (at(p_ + 1) != '}') return fail(kErrorUnexpectedClose);
        if (!emit("}")) return false;
        p_ += 2;
      } else if (c != '{') {
        size_t start = p_;
        while (p_ < t_.size() && t_[p_] != '{' && t_[p_] != '}' && t_[p_] != '$') ++p_;
        if (p_ == start) ++p_;  // a single "$"
        if (!spend(p_ - start) || !emit(t_.substr(start, p_ - start))) return false;
      } else {
        size_t tagStart = p_++;
        if (!tag()) return false;
        // What the tag read counts; a loop's end that jumps back counts as a short tag.
        if (!spend(p_ > tagStart ? p_ - tagStart : 8)) return false;
      }
    }
    return true;
  }

  TemplateEngine& engine_;
  std::string_view t_;
  bool html_ = false;
  size_t p_ = 0;
  std::string out_;
  std::string error_;
  std::vector<LoopEntry> loops_;
  size_t work_ = 0;
};

}  // namespace

TemplateResult RunTemplate(TemplateEngine& engine, std::string_view text, TemplateOutput output) {
  return TemplateRun(engine, text, output).run();
}

bool IsHtmlTemplate(std::string_view fileName, std::string_view text) {
  if (EndsWithNoCase(fileName, ".htm") || EndsWithNoCase(fileName, ".html")) return true;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

}  // namespace vantor
