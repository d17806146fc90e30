// Where the settings' defaults come from on Linux: the data folder, Wine's registry files and
// prefix layout, and the launch command of the game.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "app/data_folder.h"
#include "app/platform_defaults.h"
#include "app/wine_registry.h"
#include "core/text.h"
#include "support/test_paths.h"

namespace vantor {
namespace {

// Built from the source folder fixed at compile time, so the tests find their fixtures whatever
// the working folder is.
std::filesystem::path Fixture(const char* name) {
  return std::filesystem::path(VANTOR_SOURCE_DIR) / "tests" / "app" / "fixtures" / name;
}

// The map is captured by value, so the lookup stays valid after the argument is gone. An absent
// name gives nullopt while a name set to "" gives an empty string, a difference the data folder
// cases rely on.
EnvironmentLookup FakeEnvironment(std::map<std::string, std::string> vars) {
  return [vars](const char* name) -> std::optional<std::string> {
    auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

void WriteText(const std::filesystem::path& p, const std::string& text) {
  // An ofstream does not create folders, so the parents have to exist before the file is opened.
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

TEST(WineRegistry, ReadsTheUserRegistryFile) {
  auto reg = WineRegistryFile::Load(Fixture("user.reg"));
  ASSERT_TRUE(reg);
  const char* wc3 = "Software\\Blizzard Entertainment\\Warcraft III";
  EXPECT_EQ(reg->GetString(wc3, "InstallPath"), u"C:\\Program Files\\Warcraft III");
  // Key and value names ignore case.
  EXPECT_EQ(reg->GetString("software\\BLIZZARD ENTERTAINMENT\\warcraft iii", "installpath"),
            u"C:\\Program Files\\Warcraft III");
  EXPECT_EQ(reg->GetString("Control Panel\\Desktop", "WheelScrollLines"), u"3");  // CR LF lines
  const char* gameplay = "Software\\Blizzard Entertainment\\Warcraft III\\Gameplay";
  EXPECT_EQ(reg->GetString(gameplay, "Replay Path"), u"%USERPROFILE%\\Documents\\Warcraft III\\Replay");
  EXPECT_EQ(reg->GetString(gameplay, "Name"), u"J\u00e4ger \"the\" \u4e2dA");
  EXPECT_EQ(reg->GetString(gameplay, "Raw"), u"J\u00e4ger");
  // The empty value name asks for the key's default value, the one a registry file writes as @.
  EXPECT_EQ(reg->GetString(gameplay, ""), u"default text");
  // Numbers and binary values are not strings; absent keys and values are absent.
  EXPECT_EQ(reg->GetString(gameplay, "netgameport"), std::nullopt);
  EXPECT_EQ(reg->GetString(gameplay, "Binary"), std::nullopt);
  EXPECT_EQ(reg->GetString(wc3, "Missing"), std::nullopt);
  // A key is matched by its whole path: a value of the subkey is not visible through the parent.
  EXPECT_EQ(reg->GetString("Software\\Blizzard Entertainment", "InstallPath"), std::nullopt);
  // A missing file gives no registry object at all, not an empty one.
  EXPECT_FALSE(WineRegistryFile::Load(Fixture("no-such.reg")));
}

TEST(WineRegistry, DamagedLinesAreSkipped) {
  // Backslashes are escaped once for C++ and once for the registry format, so the second line
  // names the key Unclosed\Key. A bad line costs only itself: "Ok" comes after three damaged ones
  // and is still read.
  auto reg = WineRegistryFile::Parse(
      "\"Orphan\"=\"before any key\"\n"
      "[Unclosed\\\\Key\n"
      "\"InUnclosed\"=\"x\"\n"
      "[Good] 1\n"
      "\"Unterminated\"=\"abc\n"
      "\"NoEquals\" \"x\"\n"
      "\"Trailing\\\"=\"x\\\n"
      "\"Ok\"=\"fine\"\n"
      "\"Escapes\"=\"\\x\\q\"\n");
  EXPECT_EQ(reg.GetString("Good", "Unterminated"), std::nullopt);
  EXPECT_EQ(reg.GetString("Good", "NoEquals"), std::nullopt);
  EXPECT_EQ(reg.GetString("Good", "Ok"), u"fine");
  // A backslash before a character with no special meaning is dropped and the character kept. The
  // \x here has no hex digits after it, so it becomes a plain x.
  EXPECT_EQ(reg.GetString("Good", "Escapes"), u"xq");
  // A header without its closing bracket opens no key, so the value below it belongs nowhere.
  EXPECT_EQ(reg.GetString("Unclosed\\Key", "InUnclosed"), std::nullopt);
}

TEST(WinePaths, DrivesAndCase) {
  auto prefix = test::MakeTempDir("wine-paths");
  std::filesystem::create_directories(prefix / "drive_c" / "Program Files" / "Warcraft III");
  std::filesystem::create_directories(prefix / "games" / "W3");
  std::filesystem::create_directories(prefix / "dosdevices");
  // Drive D: exists only as this link. C: has no link here and still resolves to drive_c.
  std::filesystem::create_directory_symlink(prefix / "games", prefix / "dosdevices" / "d:");
  auto game = prefix / "drive_c" / "Program Files" / "Warcraft III";
  // Parts that exist take their spelling on disk whatever the case asked for, and parts that do
  // not exist are kept as written. Paths that climb out of the drive, unmapped drives, network
  // shares and empty texts give no path. The D: result goes through the link and does not resolve
  // it to its target.
  struct Case {
    std::u16string windows;
    std::optional<std::filesystem::path> unix;
  } cases[] = {
      {u"C:\\Program Files\\Warcraft III", game},
      {u"c:\\PROGRAM FILES\\warcraft iii\\", game},
      {u"C:/Program Files//./Warcraft III", game},
      {u"D:\\w3", prefix / "dosdevices" / "d:" / "W3"},
      {u"C:\\Missing\\Deeper", prefix / "drive_c" / "Missing" / "Deeper"},
      {u"C:\\Program Files\\..\\..\\etc", std::nullopt},
      {u"E:\\Games", std::nullopt},
      {u"\\\\server\\share", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(WinePathToUnix(prefix, c.windows), c.unix) << Utf16ToUtf8(c.windows);
  // The opposite direction takes no prefix: the whole Unix tree is addressed through drive Z:, and
  // slashes become backslashes.
  EXPECT_EQ(UnixPathToWinePath("/home/u/replays/a b.w3g"), "Z:\\home\\u\\replays\\a b.w3g");
}

// A prefix laid out as Wine makes it, with the game where the fixture's registry says.
struct Prefix {
  std::filesystem::path root;
  std::filesystem::path game;
};

Prefix MakePrefix(const std::string& name, bool withRegistry) {
  Prefix p;
  p.root = test::MakeTempDir(name);
  p.game = p.root / "drive_c" / "Program Files" / "Warcraft III";
  std::filesystem::create_directories(p.game / "Replay");
  // An empty file is enough, as the tests compare the launch command's text and do not run it.
  WriteText(p.game / "war3.exe", "");
  if (withRegistry) std::filesystem::copy_file(Fixture("user.reg"), p.root / "user.reg");
  return p;
}

WineSetup SetupFor(const std::filesystem::path& prefix) {
  WineSetup wine;
  wine.prefix = prefix;
  // Claims the temporary folder is Wine's default prefix, so launch commands come out without a
  // WINEPREFIX setting. A test that wants the setting clears this flag.
  wine.defaultPrefix = true;
  // Never created; it shows up only as the replay folder when no game is found.
  wine.workingFolder = "/work/here";
  return wine;
}

TEST(PlatformDefaults, GameFoundThroughTheRegistry) {
  auto p = MakePrefix("defaults-registry", true);
  // A second install in a usual folder must not win over the registry's.
  std::filesystem::create_directories(p.root / "drive_c" / "Games" / "Warcraft III");
  auto defaults = FindPlatformDefaults(SetupFor(p.root));
  EXPECT_EQ(defaults.warcraftFolder, p.game.string() + "/");
  EXPECT_EQ(defaults.replayFolder, (p.game / "Replay").string() + "/");
  // The %s stays in the command, quoted, as the place where the replay's path is put at launch.
  EXPECT_EQ(defaults.launchCommand, "wine \"" + (p.game / "war3.exe").string() + "\" -loadfile \"%s\"");

  WineSetup other = SetupFor(p.root);
  // Outside the default prefix Wine has to be told where to look, so the command starts with env
  // and the assignment. The quotes keep a prefix with spaces in one argument.
  other.defaultPrefix = false;
  EXPECT_EQ(FindPlatformDefaults(other).launchCommand, "env \"WINEPREFIX=" + p.root.string() + "\" wine \"" +
                                                           (p.game / "war3.exe").string() + "\" -loadfile \"%s\"");
}

TEST(PlatformDefaults, UsualFolderWhenTheRegistryIsSilentOrWrong) {
  auto p = MakePrefix("defaults-usual", false);
  EXPECT_EQ(FindPlatformDefaults(SetupFor(p.root)).warcraftFolder, p.game.string() + "/");
  // The registry names a folder that does not exist: an existing usual folder is better.
  WriteText(p.root / "user.reg",
            "WINE REGISTRY Version 2\n[Software\\\\Blizzard Entertainment\\\\Warcraft III] 1\n"
            "\"InstallPath\"=\"D:\\\\Gone\"\n");
  // This prefix has no D: drive, so the registry's path cannot be resolved and the search goes on
  // to the usual folders.
  EXPECT_EQ(FindPlatformDefaults(SetupFor(p.root)).warcraftFolder, p.game.string() + "/");
}

TEST(PlatformDefaults, NothingInstalled) {
  auto root = test::MakeTempDir("defaults-none");
  auto defaults = FindPlatformDefaults(SetupFor(root));
  EXPECT_EQ(defaults.warcraftFolder, "");
  // The replay folder is never left empty: without a game it falls back to the working folder,
  // with the closing slash added.
  EXPECT_EQ(defaults.replayFolder, "/work/here/");
  EXPECT_EQ(defaults.launchCommand, "");
}

TEST(PlatformDefaults, LaunchCommandFromTheAssociation) {
  // After both levels of escaping the default value reads "C:\Games\W3\War3.exe" -loadfile "%1",
  // quotes included.
  const std::string association =
      "[Software\\\\Classes\\\\Warcraft3.Replay\\\\shell\\\\open\\\\command] 1\n"
      "@=\"\\\"C:\\\\Games\\\\W3\\\\War3.exe\\\" -loadfile \\\"%1\\\"\"\n";
  // No install path at all, but the association runs War3.exe: the command comes from it.
  auto root = test::MakeTempDir("defaults-association");
  WriteText(root / "system.reg", "WINE REGISTRY Version 2\n" + association);
  auto defaults = FindPlatformDefaults(SetupFor(root));
  EXPECT_EQ(defaults.warcraftFolder, "");
  // The Windows path is passed to wine unchanged, and the association's %1 becomes the %s of the
  // launch command.
  EXPECT_EQ(defaults.launchCommand, "wine \"C:\\Games\\W3\\War3.exe\" -loadfile \"%s\"");

  // An association of another program is ignored.
  auto p = MakePrefix("defaults-foreign", true);
  WriteText(p.root / "system.reg",
            "WINE REGISTRY Version 2\n[Software\\\\Classes\\\\Warcraft3.Replay\\\\shell\\\\open\\\\command] 1\n"
            "@=\"\\\"C:\\\\Tools\\\\viewer.exe\\\" \\\"%1\\\"\"\n");
  EXPECT_EQ(FindPlatformDefaults(SetupFor(p.root)).launchCommand,
            "wine \"" + (p.game / "war3.exe").string() + "\" -loadfile \"%s\"");
}

TEST(PlatformDefaults, WineSetupFromEnvironment) {
  auto wine = WineSetup::FromEnvironment(FakeEnvironment({{"HOME", "/home/u"}}));
  EXPECT_EQ(wine.prefix, "/home/u/.wine");
  EXPECT_TRUE(wine.defaultPrefix);
  wine = WineSetup::FromEnvironment(FakeEnvironment({{"HOME", "/home/u"}, {"WINEPREFIX", "/opt/w3"}}));
  EXPECT_EQ(wine.prefix, "/opt/w3");
  // Naming a prefix in the environment clears the flag, which is what makes the launch command
  // carry WINEPREFIX.
  EXPECT_FALSE(wine.defaultPrefix);
}

TEST(LaunchCommand, SplitAndExpand) {
  // Runs of spaces separate arguments, quotes group and are removed, and a bare pair of quotes
  // still yields an empty argument. Backslashes are ordinary characters, as Windows paths need.
  EXPECT_EQ(SplitCommandLine("  wine \"C:\\Program Files\\W3\\War3.exe\"  -loadfile \"%s\" \"\""),
            (std::vector<std::string>{"wine", "C:\\Program Files\\W3\\War3.exe", "-loadfile", "%s", ""}));
  // The path replaces %s inside its argument, so its space does not split it. %% stands for one
  // percent sign, so %%s ends as the text "%s" and not as a second path.
  EXPECT_EQ(ExpandLaunchCommand("wine \"/g/War3.exe\" -loadfile \"%s\" -x %%s", "Z:\\r\\my game.w3g"),
            (std::vector<std::string>{"wine", "/g/War3.exe", "-loadfile", "Z:\\r\\my game.w3g", "-x", "%s"}));
  EXPECT_TRUE(ExpandLaunchCommand("", "x").empty());
}

TEST(DataFolderResolve, OptionThenEnvironment) {
  // The order is option, VANTOR_HOME, XDG_DATA_HOME, then HOME. The first two are used as they
  // are, while the others get a vantor subfolder. An empty VANTOR_HOME counts as unset, and a
  // relative XDG_DATA_HOME is passed over in favour of HOME.
  struct Case {
    const char* option;
    std::map<std::string, std::string> env;
    const char* folder;
  } cases[] = {
      {"/opt/data", {{"VANTOR_HOME", "/v"}, {"HOME", "/home/u"}}, "/opt/data"},
      {"", {{"VANTOR_HOME", "/v"}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/v"},
      {"", {{"VANTOR_HOME", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/home/u"}}, "/x/vantor"},
      {"", {{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/u"}}, "/home/u/.local/share/vantor"},
      {"", {{"HOME", "/home/u"}}, "/home/u/.local/share/vantor"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DataFolder::Resolve(c.option, FakeEnvironment(c.env)).path(), c.folder) << c.folder;
  DataFolder folder("/data");
  EXPECT_EQ(folder.configFile(), "/data/config.cfg");

  // Two levels are missing, so ensureExists has to create the parent as well.
  auto dir = test::MakeTempDir("data-folder") / "a" / "b";
  EXPECT_TRUE(DataFolder(dir).ensureExists());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

}  // namespace
}  // namespace vantor
