// Bounded whole-file reads: a regular file comes back whole, the limit holds for a file that
// says its size and for one that does not (the kernel's own files report 0 bytes and are read
// until they end), and whatever is not a regular file is refused.

#include "core/file_read.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/test_paths.h"

namespace vantor {
namespace {

TEST(ReadFileBounded, WholeFilesWithinTheLimitOnly) {
  const std::filesystem::path dir = test::MakeTempDir("file_read");
  const std::filesystem::path file = dir / "data.bin";
  std::string content(70000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  std::ofstream(file, std::ios::binary) << content;
  std::string status;  // what the kernel says about this process: more than a few bytes, size 0
  ASSERT_TRUE(ReadFileBounded("/proc/self/status", 1 << 20, status));
  ASSERT_GT(status.size(), 100u);
  struct Case {
    std::filesystem::path path;
    size_t limit;
    FileReadError error;
    size_t size;
  } cases[] = {
      {file, content.size(), FileReadError::kNone, content.size()},
      {file, content.size() - 1, FileReadError::kTooLarge, 0},
      {"/proc/self/status", 1 << 20, FileReadError::kNone, 0},
      {file, content.size(), FileReadError::kNone, content.size()},
      {"/proc/self/status", 10, FileReadError::kTooLarge, 0},
      {"/dev/zero", 1 << 20, FileReadError::kNotRegular, 0},
      {dir, 1 << 20, FileReadError::kNotRegular, 0},
      {dir / "missing", 1 << 20, FileReadError::kCannotOpen, 0},
  };
  // A FileBuffer is reused from case to case, as a reader reuses it from file to file: it keeps
  // the memory of the largest file but must hold exactly the bytes of the last one.
  FileBuffer reused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string() + " limit " + std::to_string(c.limit));
    std::vector<uint8_t> out{1, 2, 3};  // replaced, whatever it held
    const FileReadResult r = ReadFileBounded(c.path, c.limit, out);
    EXPECT_EQ(r.error, c.error);
    const FileReadResult again = ReadFileBounded(c.path, c.limit, reused);
    EXPECT_EQ(again.error, c.error);
    const std::string kept(reused.data(), reused.data() + reused.size());
    if (c.error != FileReadError::kNone)
      EXPECT_EQ(reused.size(), 0u);
    else if (c.path == file)
      EXPECT_EQ(kept, content);
    else  // /proc/self/status changes from one read to the next (the memory figures)
      EXPECT_EQ(kept.substr(0, 5), "Name:");
    if (c.error != FileReadError::kNone) {
      EXPECT_TRUE(out.empty());
      EXPECT_FALSE(r.message.empty());
    } else if (c.path == file) {
      EXPECT_EQ(std::string(out.begin(), out.end()), content);
    } else {
      EXPECT_GT(out.size(), 100u);
      EXPECT_EQ(std::string(out.begin(), out.begin() + 5), status.substr(0, 5));  // "Name:"
    }
  }
}

}  // namespace
}  // namespace vantor
