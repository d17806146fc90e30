// Fuzz target: the object modification file reader (plain and extended kinds), and the text
// readers that feed it (SLK and meta tables, profile files, the map string table). Every input
// goes through all of them.
//
// When its corpus folder is empty the target writes a few built files into it as seeds: the
// test data holds no map modification files.

#include "fuzz_support.h"
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "gamedata/objdata/game_strings.h"
#include "gamedata/objdata/meta_table.h"
#include "gamedata/objdata/object_mod.h"
#include "gamedata/objdata/object_table.h"
#include "gamedata/objdata/slk.h"
#include "support/objmod_builder.h"

namespace {

using vantor::test::ObjModBuilder;

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Built on the first call and then shared by all runs, which is possible because it is const. Two
// ids map to Buttonpos and differ only in the index, 0 or 1.
const vantor::MetaTable& Meta() {
  static const vantor::MetaTable meta = vantor::MetaTable::Parse(Bytes(vantor::test::MakeMetaSlk({
      {"unam", "Name", -1},
      {"ugol", "goldcost", -1},
      {"ubpx", "Buttonpos", 0},
      {"ubpy", "Buttonpos", 1},
      {"atp1", "Tip", 0},
      {"Hbz1", "Data", -1},
      {"acdn", "Cool", -1},
  })));
  return meta;
}

// Holds strings 1 and 12, the numbers that the seeds refer to as TRIGSTR_1 and TRIGSTR_012, the
// latter with a leading zero.
const vantor::MapStrings& Strings() {
  static const vantor::MapStrings strings =
      vantor::MapStrings::Parse(Bytes("STRING 1\r\n{\r\nOne\r\n}\r\nSTRING 12\r\n{\r\nTwelve\r\n}\r\n"));
  return strings;
}

// Returned by value so that each pass changes its own table and no input affects the next. The
// grid leaves gaps on purpose of coverage: AHbz has no goldcost and a comma inside quotes, and
// Hpal has only an id until the profile adds its name and button position.
vantor::ObjectTable BaseTable() {
  vantor::ObjectTable table;
  table.loadSlk(
      vantor::SlkGrid::Parse(Bytes("B;X3;Y4\nC;X1;Y1;K\"id\"\nC;X2;K\"goldcost\"\nC;X3;K\"Tip\"\n"
                                   "C;X1;Y2;K\"hfoo\"\nC;X2;K135\nC;X3;K\"a,b,c\"\n"
                                   "C;X1;Y3;K\"AHbz\"\nC;X3;K\"\\\"x,y\\\",z\"\nC;X1;Y4;K\"Hpal\"\n")));
  table.loadProfile(Bytes("[Hpal]\nName=Paladin\nButtonpos=0,1\n"));
  return table;
}

void WriteSeeds(const std::filesystem::path& dir) {
  std::vector<std::vector<uint8_t>> seeds;
  {
    ObjModBuilder b(false);
    // The last argument of object() is the number of modifications chained after it, here 2; keep
    // the two in step when editing.
    b.table(1).object("hfoo", nullptr, 2).intMod("ugol", 150).stringMod("unam", "TRIGSTR_012", 0, 0, "hfoo");
    // H00A appears twice with different bases, the second time without changes, and ugol gets a
    // real here but an integer above.
    b.table(2).object("Hpal", "H00A", 2).stringMod("ubpy", "2").realMod("ugol", 1.5f).object("hfoo", "H00A", 0);
    seeds.push_back(b.bytes());
  }
  {
    ObjModBuilder b(true);
    b.table(1).object("AHbz", nullptr, 3).stringMod("atp1", "New", 3).intMod("Hbz1", 7, 2, 0).realMod("acdn", 9, 1, 0);
    b.table(1).object("AHbz", "A000", 1).stringMod("unam", "TRIGSTR_1", 0, 0, "A000");
    seeds.push_back(b.bytes());
  }
  // Covers Y given before X, a semicolon inside quotes and a declared third row that has no cells.
  seeds.push_back(
      Bytes("ID;PWXL;N;E\nB;X2;Y3\nC;Y1;X1;K\"ID\"\nC;X2;K\"Name\"\nC;Y2;X1;K\"hfoo\"\nC;X2;K\"a;b\"\nE\n"));
  // Starts with a UTF-8 byte order mark and has text after a section's closing bracket.
  seeds.push_back(Bytes("\xEF\xBB\xBF[Hpal]\nName=Paladin\n[hfoo] x\nTip=a,\"b,c\"\n[Misc]\nx=y\n"));
  // Mixes CRLF and LF line ends, with a comment line between a header and its brace.
  seeds.push_back(Bytes("STRING 3\r\n{\r\nThree\r\n}\r\nSTRING 4\n// c\n{\nfour\n}\n"));
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(dir / ("seed" + std::to_string(i)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  vantor::fuzz::SeedEmptyCorpus(*argc, *argv, [](const std::filesystem::path& dir) { WriteSeeds(dir); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> input(data, size);
  // The same bytes are read in both layouts, each on a fresh base table, so the second pass does
  // not see changes from the first.
  for (bool extended : {false, true}) {
    vantor::ObjectTable table = BaseTable();
    vantor::ObjectModResult result = vantor::ApplyObjectModFile(table, input, extended, Meta(), &Strings());
    // An error offset equal to the size is accepted, as a file may fail right at its end; anything
    // beyond it stops the run.
    if (!result.ok && result.errorOffset > size) __builtin_trap();
    // Object numbers start at 1 and include count(). The loop also runs after a failed read, so a
    // partly modified table must be readable too.
    for (int n = 1; n <= table.count(); ++n) {
      const vantor::ObjectRecord* r = table.object(n);
      (void)r->value("Tip");
      (void)r->element("Buttonpos", 1);
      (void)r->unquoted("Name");
      (void)r->intValue("goldcost");
    }
  }
  vantor::MetaTable meta = vantor::MetaTable::Parse(input);
  std::string field;
  int index = 0;
  (void)meta.lookup(0x756E616D, field, index);
  vantor::ObjectTable table = BaseTable();
  // Loads the grid that the meta table parsed from the input, putting arbitrary rows on top of the
  // base ones.
  table.loadSlk(meta.grid());
  table.loadProfile(input);
  vantor::MapStrings strings = vantor::MapStrings::Parse(input);
  (void)strings.find(1);
  vantor::GameStrings gameStrings;
  gameStrings.addFile(input);
  return 0;
}
