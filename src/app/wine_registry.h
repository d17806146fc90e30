#pragma once
// Reading Wine's registry files. Warcraft III runs under Wine on Linux; its installer records the
// install folder in the Windows registry, which Wine keeps as text files in the prefix:
// user.reg (HKEY_CURRENT_USER) and system.reg (HKEY_LOCAL_MACHINE, which also holds the file
// associations of HKEY_CLASSES_ROOT under Software\Classes). The format:
//
//   WINE REGISTRY Version 2
//   [Software\\Blizzard Entertainment\\Warcraft III] 1614000000
//   #time=1d70a9b7c1e4a2e
//   "InstallPath"="C:\\Program Files\\Warcraft III\\"
//   @="default value"
//   "Flags"=dword:00000001
//
// Key paths and strings escape '\' and '"' with a backslash; other characters may be written as
// \xHHHH (UTF-16 unit) or octal. Names of keys and values are compared without regard to case.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

class WineRegistryFile {
 public:
  // Never fails: lines it does not understand are skipped.
  static WineRegistryFile Parse(std::string_view text);
  // Nothing when the file cannot be read.
  static std::optional<WineRegistryFile> Load(const std::filesystem::path& file);

  // A string value (plain or expandable). keyPath uses single backslashes, relative to the
  // file's root ("Software\\Blizzard Entertainment\\Warcraft III"); an empty valueName is the
  // key's default value ("@").
  std::optional<std::u16string> GetString(std::string_view keyPath, std::string_view valueName) const;

 private:
  // lower-case key path -> lower-case value name -> value
  std::map<std::string, std::map<std::string, std::u16string>> keys_;
};

// Maps a Windows path of the prefix ("C:\Program Files\Warcraft III\") to the Unix path of the
// same folder: the drive letter goes through <prefix>/dosdevices/<letter>: (drive C also through
// <prefix>/drive_c), and each component is matched without regard to case when it exists on disk
// under another case. Nothing for paths without a drive letter, unknown drives or "..".
std::optional<std::filesystem::path> WinePathToUnix(const std::filesystem::path& prefix,
                                                    std::u16string_view windowsPath);

// The Windows form of a Unix path for a program running under Wine: drive Z: is the root.
std::string UnixPathToWinePath(const std::filesystem::path& unixPath);

// Resolves a path whose components may differ in case from what is on disk; each component that
// exists exactly is kept, otherwise the first entry matching without regard to case, otherwise
// the component as given.
std::filesystem::path ResolvePathNoCase(const std::filesystem::path& path);

}  // namespace vantor
