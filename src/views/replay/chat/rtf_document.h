#pragma once
// Reads the RTF of the chat log (export/chat_log.h) into a QTextDocument. It understands the
// part of RTF the chat document is written in: groups, the font table (one font and its family
// word), the colour table, \cf (colour by table index, 0 the default), \fs (size in half points),
// \b \i \ul \ulnone \strike (each with an optional 0 to turn it off), \plain, \pard, \par and
// \line (each starts a new block, so block n is view line n), \tab, \uN with one substitute
// character after it, and the escaped "\\", "\{", "\}". Other control words and "{\*...}" groups
// are passed over. Bytes above 127 are read as Latin-1.

#include <QTextDocument>
#include <string_view>

namespace vantor {

// Replaces the document's content. False (with what was read so far kept) when the groups do not
// balance or nest deeper than a chat document ever does.
bool ReadRtfDocument(std::string_view rtf, QTextDocument& document);

}  // namespace vantor
