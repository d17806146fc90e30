/*
 * Reads a subset of RTF into a QTextDocument in one pass over the bytes. read() tracks braces on a
 * stack of group states, controlWord() parses what follows a backslash, and apply() carries it out
 * on the current group. Characters go to text(), which sends them to the document, the font name
 * or the colour table, depending on the group's destination. Document text is gathered in pending_
 * and inserted in runs of one format, so whatever ends a run has to flush first.
 */
#include "views/replay/chat/rtf_document.h"

#include <QTextCursor>
#include <optional>
#include <vector>

namespace vantor {

namespace {

// The base state counts too, so 31 groups may be open at once; one more stops the reading and
// read() returns false.
constexpr size_t kMaxDepth = 32;

enum class Destination { kText, kFontTable, kColorTable, kSkip };

struct GroupState {
  Destination destination = Destination::kText;
  QTextCharFormat format;
  int substituteCount = 1;  // characters after \uN that stand in for it (\uc)
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class RtfReader {
 public:
  explicit RtfReader(QTextDocument& document) : document_(document), cursor_(&document) {}

  bool read(std::string_view rtf) {
    document_.clear();
    cursor_ = QTextCursor(&document_);
    states_.assign(1, GroupState{});
    size_t i = 0;
    bool balanced = true;
    while (i < rtf.size()) {
      char c = rtf[i];
      if (c == '{') {
        flush();
        if (states_.size() >= kMaxDepth) {
          balanced = false;
          break;
        }
        // The new group starts as a copy of its parent and is thrown away at its closing brace. In
        // {\b x{\b0 y}z} the z is bold again. The destination is inherited too, so entries nested
        // in the font table still count as font table.
        states_.push_back(states_.back());
        // A group opening with \* is optional by the RTF rules, so its text is dropped. The 3
        // steps over the brace, the backslash and the star.
        if (rtf.substr(i + 1, 2) == "\\*") {
          states_.back().destination = Destination::kSkip;
          i += 3;
          continue;
        }
        ++i;
      } else if (c == '}') {
        flush();
        endGroup();
        if (states_.size() <= 1) {
          balanced = i + 1 == rtf.size() || rtf.substr(i + 1).find_first_not_of("\r\n") == std::string_view::npos;
          ++i;
          states_.assign(1, GroupState{});
          break;
        }
        states_.pop_back();
        ++i;
      } else if (c == '\\') {
        i = controlWord(rtf, i + 1);
      } else if (c == '\r' || c == '\n') {
        // Raw line ends in RTF source carry no meaning; paragraphs come from \par, \line or an
        // escaped line end.
        ++i;
      } else {
        text(QChar(static_cast<unsigned char>(c)));
        ++i;
      }
    }
    // Text still waiting when the input ends is inserted here.
    flush();
    // The default font is set after the scan, once the face name and the size are known.
    if (!faceName_.isEmpty() || fontSize_) {
      QFont font = document_.defaultFont();
      if (!faceName_.isEmpty()) font.setFamilies({faceName_});
      font.setStyleHint(styleHint_);
      if (fontSize_) font.setPointSizeF(*fontSize_);
      document_.setDefaultFont(font);
    }
    return balanced && states_.size() == 1;
  }

 private:
  GroupState& state() { return states_.back(); }

  // A character of the current destination.
  void text(QChar c) {
    switch (state().destination) {
      case Destination::kText:
        // Adjacent characters of equal format share one insertText call. A changed format first
        // writes out the old run under its own format.
        if (pendingFormat_ != state().format) flush();
        pendingFormat_ = state().format;
        pending_ += c;
        break;
      case Destination::kFontTable:
        // Only the first font name is kept: after its semicolon, further characters of the table
        // are ignored.
        if (c == ';')
          fontDone_ = true;
        else if (!fontDone_)
          faceName_ += c;
        break;
      case Destination::kColorTable:
        if (c == ';') {
          // A semicolon closes a colour entry. In \colortbl;\red255\green0\blue0; the first one
          // stores an empty entry at index 0 and the second stores red at index 1, so \cf1 means
          // red.
          colors_.push_back(haveColor_ ? std::optional<QColor>(QColor(red_, green_, blue_)) : std::nullopt);
          red_ = green_ = blue_ = 0;
          haveColor_ = false;
        }
        break;
      case Destination::kSkip:
        break;
    }
  }

  void flush() {
    if (pending_.isEmpty()) return;
    cursor_.insertText(pending_, pendingFormat_);
    pending_.clear();
  }

  void endGroup() {
    if (state().destination == Destination::kFontTable) faceName_ = faceName_.trimmed();
  }

  // Pending text is flushed before the break so that it stays in the paragraph it belongs to.
  // Breaks inside tables and skipped groups are ignored.
  void newBlock() {
    if (state().destination != Destination::kText) return;
    flush();
    cursor_.insertBlock(QTextBlockFormat(), state().format);
  }

  // Reads a control word or symbol at rtf[i] (after the backslash); returns where reading goes on.
  size_t controlWord(std::string_view rtf, size_t i) {
    if (i >= rtf.size()) return i;
    char c = rtf[i];
    if (!IsLetter(c)) {
      if (c == '\\' || c == '{' || c == '}')
        text(QChar(c));
      else if (c == '~')
        text(QChar(0xA0));
      else if (c == '\n' || c == '\r')
        newBlock();
      else if (c == '\'' && i + 2 < rtf.size()) {
        bool ok = false;
        // \'e9 gives the character with code 0xE9. Two characters that are not a hex number are
        // skipped without output.
        int value = QString::fromLatin1(rtf.substr(i + 1, 2).data(), 2).toInt(&ok, 16);
        if (ok) text(QChar(value));
        return i + 3;
      }
      return i + 1;
    }
    size_t start = i;
    while (i < rtf.size() && IsLetter(rtf[i])) ++i;
    std::string_view word = rtf.substr(start, i - start);
    std::optional<int> parameter;
    bool negative = false;
    // A minus sign belongs to the word only when a digit follows; otherwise it is left to be read
    // as text.
    if (i < rtf.size() && rtf[i] == '-' && i + 1 < rtf.size() && IsDigit(rtf[i + 1])) {
      negative = true;
      ++i;
    }
    if (i < rtf.size() && IsDigit(rtf[i])) {
      long long value = 0;
      while (i < rtf.size() && IsDigit(rtf[i])) {
        // Digits beyond the limit are consumed but not added, so the value stays at or below
        // 999999999 and fits an int: 12345678901 becomes 123456789.
        if (value < 100000000) value = value * 10 + (rtf[i] - '0');
        ++i;
      }
      parameter = static_cast<int>(negative ? -value : value);
    }
    if (i < rtf.size() && rtf[i] == ' ') ++i;  // the delimiting space belongs to the word
    return apply(word, parameter, rtf, i);
  }

  size_t apply(std::string_view word, std::optional<int> parameter, std::string_view rtf, size_t next) {
    GroupState& s = state();
    // Switches such as \b are on without a number or with a nonzero one, and off with 0, as in
    // \b0.
    const bool on = !parameter || *parameter != 0;
    if (word == "fonttbl") {
      s.destination = Destination::kFontTable;
    } else if (word == "colortbl") {
      s.destination = Destination::kColorTable;
    } else if (s.destination == Destination::kColorTable) {
      int value = std::clamp(parameter.value_or(0), 0, 255);
      if (word == "red") red_ = value, haveColor_ = true;
      if (word == "green") green_ = value, haveColor_ = true;
      if (word == "blue") blue_ = value, haveColor_ = true;
    } else if (s.destination == Destination::kFontTable) {
      if (word == "froman") styleHint_ = QFont::Serif;
      if (word == "fswiss") styleHint_ = QFont::SansSerif;
      if (word == "fmodern") styleHint_ = QFont::TypeWriter;
      if (word == "fscript") styleHint_ = QFont::Cursive;
      if (word == "fdecor") styleHint_ = QFont::Decorative;
    } else if (word == "cf") {
      const int index = parameter.value_or(0);
      // Index 0, an index past the table and an empty entry all remove the colour, which lets the
      // view's palette decide.
      if (index > 0 && static_cast<size_t>(index) < colors_.size() && colors_[static_cast<size_t>(index)])
        s.format.setForeground(*colors_[static_cast<size_t>(index)]);
      else
        s.format.clearForeground();
    } else if (word == "fs") {
      if (parameter && *parameter > 0 && *parameter < 2000) {
        // \fs counts half points, so \fs20 is 10 points.
        s.format.setFontPointSize(*parameter / 2.0);
        // Only a size set in the outermost group, where the stack holds at most two states,
        // becomes the document's default size.
        if (states_.size() <= 2) fontSize_ = *parameter / 2.0;
      }
    } else if (word == "f") {
      // The font number is not looked at, since a single face is kept.
      if (!faceName_.isEmpty()) s.format.setFontFamilies(QStringList{faceName_});
    } else if (word == "b") {
      s.format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    } else if (word == "i") {
      s.format.setFontItalic(on);
    } else if (word == "ul") {
      s.format.setFontUnderline(on);
    } else if (word == "ulnone") {
      s.format.setFontUnderline(false);
    } else if (word == "strike") {
      s.format.setFontStrikeOut(on);
    } else if (word == "plain") {
      QTextCharFormat plain;
      // \plain drops all character formatting but returns to the document's size, if one is known.
      if (fontSize_) plain.setFontPointSize(*fontSize_);
      s.format = plain;
    } else if (word == "line" || word == "par") {
      // Both words start a new text block, so block numbers count displayed lines; ChatView finds
      // messages by these numbers.
      newBlock();
    } else if (word == "tab") {
      text(QChar('\t'));
    } else if (word == "uc") {
      s.substituteCount = std::clamp(parameter.value_or(1), 0, 8);
    } else if (word == "u" && parameter) {
      text(QChar(static_cast<char16_t>(*parameter < 0 ? *parameter + 65536 : *parameter)));
      // The substitute characters for readers without Unicode.
      for (int k = 0; k < s.substituteCount && next < rtf.size(); ++k) {
        // A brace or backslash ends the skipping early, so a group's end is not swallowed.
        if (rtf[next] == '\\' || rtf[next] == '{' || rtf[next] == '}') break;
        ++next;
      }
    }
    return next;
  }

  QTextDocument& document_;
  QTextCursor cursor_;
  std::vector<GroupState> states_;
  QString pending_;
  QTextCharFormat pendingFormat_;
  std::vector<std::optional<QColor>> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool haveColor_ = false;
  QString faceName_;
  bool fontDone_ = false;
  QFont::StyleHint styleHint_ = QFont::AnyStyle;
  std::optional<double> fontSize_;
};

}  // namespace

// The colours, face and size gathered in a reader are not reset by read(), so each document gets a
// new reader.
bool ReadRtfDocument(std::string_view rtf, QTextDocument& document) { return RtfReader(document).read(rtf); }

}  // namespace vantor
