/*
 * Holds the help as one string constant in the header, so that a user of it needs only the
 * include.
 */
#pragma once
// The help on copy name patterns, shown by the "Help" buttons of the settings view and of the
// library list.

namespace vantor {

// The adjacent literals join into a single string, so each line needs its own \n and the last one
// goes without. The tags stand in plain angle brackets: a widget that reads the string as rich
// text would take <n> or <map> for markup, so it has to be shown as plain text. The string only
// describes the tags and expands none, so a change to the tags' handling has to be repeated here
// by hand.
inline constexpr const char* kCopyPatternHelp =
    "Specify the name of the destination file.\n"
    "Extension .w3g will be appended automatically\n"
    "\n"
    "You can use the following tags (tags are text in angle brackets):\n"
    "<n> - insert an integer number so that the filename becomes unique.\n"
    "<patch> - insert Warcraft patch version used in the game (e.g. \"1.21\")\n"
    "<version> - DotA version (e.g. \"6.49b\")\n"
    "<map> - map name (e.g. \"DotA Allstars 6.49b\")\n"
    "<name> - game name (e.g. \"dota -ap no noobs\")\n"
    "<sentinel> - number of sentinel players\n"
    "<scourge> - number of scourge players\n"
    "<sentinel kills> - sentinel score (may be wrong)\n"
    "<scourge kills> - scourge score (may be wrong)\n"
    "<length> - game length (e.g. \"1:05:54\")\n"
    "<date> - date of the replay file, YYYY-MM-DD (e.g. \"2007-06-26\")\n"
    "<date2> - date of the replay file, DD-MM-YYYY (e.g. \"26-06-2007\")\n"
    "<time> - time of the replay file (e.g. \"18_20\")\n"
    "<winner> - game winner (\"Unknown\", \"Sentinel\" or \"Scourge\")\n"
    "In the following tags ID can be either player index (1-10), \"host\" or \"saver\":\n"
    "<player ID> - player name\n"
    "<hero ID> - player's hero\n"
    "<win ID> - whether the player won or lost (\"Won\" or \"Lost\")\n"
    "<kills ID> - player's hero kills\n"
    "<deaths ID> - player's deaths\n"
    "<creeps ID> - player's creep kills\n"
    "<denies ID> - player's creep denies\n"
    "\n"
    "For batch copying replays the following tags are available:\n"
    "<file> - original file title (e.g. \"LastReplay\")\n"
    "<path> - original file path (e.g. \"Dota\\IHL\\\")";

}  // namespace vantor
