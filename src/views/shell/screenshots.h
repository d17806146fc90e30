#pragma once
// Pictures of the program: the main window on each tab of the replay, the library list and the
// settings tabs, written as PNG files named after the page ("game-info.png", "chat.png", ...).

#include <QImage>
#include <QStringList>
#include <array>
#include <filesystem>
#include <string>

#include "core/error.h"

namespace vantor {

class GlyphSheet;
class VantorDlg;

// Opens the replay in the window and renders every picture into the folder. The written files'
// paths, or an error with the reason.
Result<QStringList> RenderScreenshots(VantorDlg& window, const std::filesystem::path& folder,
                                      const std::filesystem::path& replay);

// The demo game shipped with the program (beside the build's executable folder or in the
// installed share folder); empty when there is none.
std::filesystem::path FindDemoReplay(const std::filesystem::path& executableFolder);

// A lobby as the game shows it, 1024 pixels high: the names on the twelve name rows, each letter
// (with its parts below the baseline) copied from the glyph sheet the program reads lobbies with.
QImage DrawGlyphLobby(const GlyphSheet& sheet, const std::array<std::string, 12>& names);

}  // namespace vantor
