// vantor-cli gendata MAP --version V [--war3 DIR] [--archive resources.mpq] [--out FILE]: builds a
// DotA version's data file (heroes, items, abilities, recipes) from the map's object data.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analysis/datagen/datagen.h"
#include "analysis/dota_data_store.h"
#include "analysis/hero_numbers.h"
#include "analysis/table_names.h"
#include "cli/cli_args.h"
#include "cli/game_folder_option.h"
#include "cli/json_text.h"
#include "core/version_number.h"
#include "gamedata/game_files.h"
#include "gamedata/images/glyph_sheet.h"
#include "gamedata/images/icon_store.h"
#include "gamedata/images/map_minimap.h"
#include "gamedata/layered_file_source.h"
#include "gamedata/mpq_resource_archive.h"
#include "gamedata/objdata/object_data.h"
#include "gamedata/resource_archive.h"

namespace vantor::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: vantor-cli gendata MAP --version V [--war3 DIR] [--archive resources.mpq] [--out FILE] [--json] "
    "[--no-icons] [--hero-numbers DATAFILE] [--names-from DATAFILE]...\n"
    "       vantor-cli gendata MAP --sellers [--war3 DIR]";

// Lists the units that sell units or items: the taverns and shops dota\common.txt names.
int ListSellers(const std::string& mapPath, const FileSource* game) {
  // The map's object data may lean on the game's own files, so both go into one layered source.
  // Without a game folder the map's files are the only layer.
  Result<std::unique_ptr<FileSource>> map = OpenMapFiles(mapPath);
  if (!map) return Fail(map.error());
  LayeredFileSource files;
  if (game) files.addLayer(*game);
  files.addLayer(**map);
  ObjectDataSet set = LoadObjectData(files, kObjUnits);
  const ObjectTable* units = set.table(ObjectDataKind::Units);
  // Object numbers run from 1 to count() inclusive. A missing units table gives a null pointer,
  // which ends the loop at once and leaves the output empty.
  for (int n = 1; units && n <= units->count(); ++n) {
    const ObjectRecord& u = *units->object(n);
    std::string_view sellUnits = u.unquoted("Sellunits");
    std::string_view sellItems = u.unquoted("Sellitems");
    if (sellUnits.empty() && sellItems.empty()) continue;
    // The string views need not end in a zero byte, so they are printed with an explicit length
    // through %.*s.
    std::printf("%s\t%.*s\tunits=%.*s\titems=%.*s\n", u.idText().c_str(), static_cast<int>(u.unquoted("Name").size()),
                u.unquoted("Name").data(), static_cast<int>(sellUnits.size()), sellUnits.data(),
                static_cast<int>(sellItems.size()), sellItems.data());
  }
  return 0;
}

// The resource archive the data go into: the one named, or one in memory when only a plain
// file is wanted. An archive without the common data gets the built-in ones.
Result<std::unique_ptr<ResourceArchive>> OpenTargetArchive(const std::optional<std::string>& archivePath) {
  std::unique_ptr<ResourceArchive> archive;
  if (archivePath) {
    Result<std::unique_ptr<MpqResourceArchive>> opened = MpqResourceArchive::Open(*archivePath, true);
    if (!opened) return opened.error();
    archive = std::move(*opened);
  } else {
    // This archive lives only as long as the run; what remains of it is the file that --out
    // writes.
    archive = std::make_unique<MemoryResourceArchive>();
  }
  std::vector<uint8_t> existing;
  // Makes sure the common data is there, because RunGendata loads it from this archive right
  // afterwards and stops if that fails. An existing file is left alone.
  if (!archive->readFile(kCommonDataFileName, existing)) {
    std::string_view text = DefaultCommonDataText();
    if (!archive->writeFile(kCommonDataFileName, std::vector<uint8_t>(text.begin(), text.end())))
      return Error("cannot write " + std::string(kCommonDataFileName) + " into the archive");
    // Only a named archive on disk is worth a message; the one in memory is filled silently.
    if (archivePath)
      std::fprintf(stderr, "vantor-cli: wrote the built-in %s into %s\n", std::string(kCommonDataFileName).c_str(),
                   archivePath->c_str());
  }
  return archive;
}

// Beside the tables: the map's own minimap, and the lobby font's glyph sheet from the game's own
// font when the game folder is known. Either may be missing; the run goes on.
void ImportMapPictures(const std::string& mapPath, VersionNumber version, const GameFolder& game, ResourceSink& sink) {
  // A map that does not open is passed over without a word here, while a failed minimap import is
  // reported. Neither changes the exit code.
  if (auto map = OpenMapFiles(mapPath)) {
    if (Result<void> minimap = ImportMapMinimap(**map, sink, FormatVersion(version)); !minimap)
      std::fprintf(stderr, "vantor-cli: no minimap for %s: %s\n", FormatVersion(version).c_str(),
                   minimap.error().message().c_str());
  }
  if (game.files) {
    if (Result<void> sheet = WriteGameGlyphSheet(*game.files, sink); !sheet)
      std::fprintf(stderr, "vantor-cli: the lobby glyph sheet stays the built-in one: %s\n",
                   sheet.error().message().c_str());
  }
}

// --out: the tables as a data file, the hero numbers aligned to those already known (the
// --hero-numbers file, else the reference's), names taken from the --names-from files.
Result<void> WriteDataFile(const CliArgs& args, DotaDataStore& store, DotaData& tables, const std::string& outPath) {
  // Reads and parses one data file, for --hero-numbers and --names-from alike.
  auto readDataFile = [](const std::string& path, DotaData& data) -> Result<void> {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read from the buffer directly and leave the stream's flags alone, so this
    // catches a file that could not be opened. An empty file gets its own message below.
    if (!in && !in.eof()) return Error("cannot read " + path);
    if (text.empty()) return Error(path + ": no data file");
    data = DotaData::Parse(text);
    return {};
  };
  // The numbers of heroes already known: those of the given data file, else the reference's.
  const ReferenceData reference = store.Reference();
  // The reference numbers are only the default: a --hero-numbers file replaces the whole list and
  // is not merged with it.
  std::vector<HeroInfo> known = reference.heroes;
  if (auto numbersPath = args.value("--hero-numbers")) {
    DotaData numbers;
    if (Result<void> read = readDataFile(*numbersPath, numbers); !read) return read.error();
    known = numbers.heroes;
  }
  // Changes the heroes in the caller's tables, and so must run before they are turned into text
  // below.
  AlignHeroNumbers(tables.heroes, known);
  // The names of the same objects in other tables (the first file that knows one wins).
  std::vector<DotaData> nameTables;
  // emplace_back adds an empty table and the reader fills it in place. The order of the options is
  // kept, and it decides which file wins.
  for (const std::string& path : args.values("--names-from")) {
    if (Result<void> read = readDataFile(path, nameTables.emplace_back()); !read) return read.error();
  }
  if (!nameTables.empty()) {
    // The pointers are collected only after all files are read, since nameTables may move its
    // elements while it grows.
    std::vector<const DotaData*> sources;
    for (const DotaData& d : nameTables) sources.push_back(&d);
    const TakenNames renamed = TakeNames(tables, sources);
    std::fprintf(stderr, "vantor-cli: names taken over: %d heroes, %d items, %d abilities\n", renamed.heroes,
                 renamed.items, renamed.abilities);
  }
  std::string text = FormatVersionData(tables, reference);
  // Opened in binary mode so that the bytes are written as they are, without line end translation.
  std::ofstream out(outPath, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) return Error("cannot write " + outPath);
  return {};
}

// The JSON form carries more than the text form: the names of the taverns and shops are only
// there, while the target file name appears only in the text.
void PrintReport(const std::string& target, VersionNumber version, const DataGenReport& report, bool json) {
  if (json) {
    // A plain nlohmann::json sorts its keys by name, so the order of these assignments does not
    // show in the output.
    nlohmann::json j;
    j["version"] = FormatVersion(version);
    j["taverns"] = report.taverns;
    j["tavernNames"] = report.tavernNames;
    j["builtInTaverns"] = report.builtInTaverns;
    j["shops"] = report.shops;
    j["shopNames"] = report.shopNames;
    j["heroes"] = report.heroes;
    j["items"] = report.items;
    j["recipes"] = report.recipes;
    j["abilities"] = report.abilities;
    j["skipped"] = report.skipped;
    j["objectDataIssues"] = report.objectDataIssues;
    std::printf("%s\n", JsonText(j, 2).c_str());
    return;
  }
  std::printf("%s: %d taverns%s, %d shops, %d heroes, %d items, %d recipes, %d abilities\n", target.c_str(),
              report.taverns, report.builtInTaverns ? " (built-in names)" : "", report.shops, report.heroes,
              report.items, report.recipes, report.abilities);
  for (const std::string& issue : report.objectDataIssues) std::printf("  object data: %s\n", issue.c_str());
  if (!report.skipped.empty()) {
    std::printf("skipped (%zu):\n", report.skipped.size());
    for (const std::string& line : report.skipped) std::printf("  %s\n", line.c_str());
  }
}

}  // namespace

// Checks the arguments, prepares the target archive, generates the tables into it, then adds the
// pictures and writes the --out file. Warnings go to stderr and the report to stdout, so --json
// output can be parsed.
int RunGendata(int argc, char** argv) {
  CliArgs args;
  if (!args.parse(argc, argv,
                  {"--version", "--war3", "--archive", "--out", "--data-dir", "--hero-numbers", "--names-from"},
                  {"--json", "--no-icons", "--sellers"}))
    return Fail(args.error());
  if (args.positional().size() != 1) return Fail(kUsage);
  const std::string mapPath = args.positional()[0];
  GameFolder game;
  if (Result<void> opened = OpenGameFolder(args, game); !opened) return Fail(opened.error());
  // Listing the sellers needs just the map and perhaps the game files, so it branches off before
  // --version and a target are demanded.
  if (args.has("--sellers")) return ListSellers(mapPath, game.files.get());

  auto versionText = args.value("--version");
  if (!versionText) return Fail(kUsage);
  VersionNumber version = ParseVersion(*versionText);
  // ParseVersion gives 0 for a text it cannot read as a version.
  if (version == 0) return Fail("'" + *versionText + "' is no DotA version (like 6.83d)");
  auto archivePath = args.value("--archive");
  auto outPath = args.value("--out");
  if (!archivePath && !outPath) return Fail("give --archive and/or --out: where the data file goes");

  // Declared before the store and the sink, which are built on it, so that it is destroyed after
  // them.
  Result<std::unique_ptr<ResourceArchive>> archive = OpenTargetArchive(archivePath);
  if (!archive) return Fail(archive.error());
  DotaDataStore store(**archive);
  if (Result<void> common = store.LoadCommonData(); !common) return Fail(common.error());

  // Both are declared outside the block below because options keeps bare pointers to them, which
  // must hold until GenerateVersionData returns.
  IconStore icons;
  std::unique_ptr<ResourceSink> sink;
  GenerateOptions options;
  options.war3Folder = game.folder;
  // Pictures go only into a named archive; in the one kept in memory they would be lost at the end
  // of the run.
  if (archivePath && !args.has("--no-icons")) {
    icons.loadIcons(**archive);
    sink = MakeArchiveSink(**archive);
    options.icons = &icons;
    options.iconSink = sink.get();
  }
  const std::string target = VersionDataFileName(version);
  DataGenReport report;
  DotaData tables;
  // Fills report and tables besides generating the data. A failure returns here, before any
  // picture is imported or the --out file is touched.
  if (Result<void> generated = GenerateVersionData(target, mapPath, store, options, &report, &tables); !generated)
    return Fail(generated.error());

  // A sink exists only if an archive was named and --no-icons was not given, so that switch also
  // leaves out the minimap and the glyph sheet.
  if (sink) ImportMapPictures(mapPath, version, game, *sink);

  // --hero-numbers and --names-from are read only in WriteDataFile. They shape the --out file and
  // do nothing when only --archive is given.
  if (outPath) {
    if (Result<void> written = WriteDataFile(args, store, tables, *outPath); !written) return Fail(written.error());
  }

  PrintReport(target, version, report, args.has("--json"));
  return 0;
}

}  // namespace vantor::cli
