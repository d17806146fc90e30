#pragma once
// Builds object modification files (war3map.w3u, .w3a, ...) byte by byte for tests, fuzz seeds
// and benchmarks, and keeps named files in memory as a FileSource.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/file_source.h"

namespace vantor::test {

class ObjModBuilder {
 public:
  explicit ObjModBuilder(bool extended, int32_t version = 2);

  // The object count of the next table.
  ObjModBuilder& table(int32_t objectCount);
  // An object header: original id, new id (nullptr writes 0), modification count.
  ObjModBuilder& object(const char* original, const char* created, int32_t modCount);
  // One modification; `end` is the end marker (nullptr writes 0).
  ObjModBuilder& intMod(const char* field, int32_t value, int32_t level = 0, int32_t data = 0,
                        const char* end = nullptr);
  ObjModBuilder& realMod(const char* field, float value, int32_t level = 0, int32_t data = 0,
                         const char* end = nullptr);
  ObjModBuilder& stringMod(const char* field, std::string_view value, int32_t level = 0, int32_t data = 0,
                           const char* end = nullptr);
  // A modification header with any type; the caller appends the value and the end marker.
  ObjModBuilder& modHeader(const char* field, int32_t type, int32_t level = 0, int32_t data = 0);
  ObjModBuilder& i32(int32_t v);
  ObjModBuilder& id(const char* text);  // 4 characters, nullptr writes 0
  ObjModBuilder& raw(std::string_view bytes);

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  bool extended_;
  std::vector<uint8_t> bytes_;
};

// Files held in memory under '\'-separated names, looked up without regard to case.
class MemoryFileSource : public FileSource {
 public:
  void add(std::string_view name, std::string_view content);
  void add(std::string_view name, std::vector<uint8_t> content);
  bool readFile(std::string_view name, std::vector<uint8_t>& out) const override;
  std::vector<std::string> listFiles() const override;

 private:
  std::map<std::string, std::pair<std::string, std::vector<uint8_t>>> files_;  // lower-case name -> (name, data)
};

// A small meta-data SLK: rows of (meta id, field, index).
struct MetaRow {
  const char* id;
  const char* field;
  int index;
};
std::string MakeMetaSlk(const std::vector<MetaRow>& rows);

}  // namespace vantor::test
