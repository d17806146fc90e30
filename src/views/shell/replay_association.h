#pragma once
// Replays (.w3g, MIME type application/x-w3g-replay) opened by this program: the desktop's
// default application for the type, read and set with xdg-mime. `cmake --install` puts the
// program's .desktop file and the MIME type where the desktop finds them.

#include <QString>

namespace vantor {

inline constexpr const char* kReplayMimeType = "application/x-w3g-replay";
inline constexpr const char* kDesktopFileName = "vantor.desktop";

// True when the desktop opens replays with this program.
bool IsDefaultReplayHandler();
// Makes this program the default for replays. False when xdg-mime failed.
bool SetDefaultReplayHandler();

}  // namespace vantor
