#include "engine/core/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace engine_test {
namespace {

using arena_test::ReadText;
using arena_test::TempDir;
using arena_test::WriteText;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class AtomicFile : public ::testing::Test {
 protected:
  TempDir dir;
};

/// Lowers the file size limit of this process so that writes past `bytes` fail (EFBIG), for the
/// scope's lifetime; the signal such writes raise is ignored meanwhile.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedHandler_);
  }

 private:
  rlimit saved_{};
  void (*savedHandler_)(int) = nullptr;
};

TEST_F(AtomicFile, HelloWriteAndRead) {
  // Saves go through WriteFileAtomically: a crash leaves the old save or the new one, never half.
  std::filesystem::path save = dir / "save.dat";
  EXPECT_EQ(engine::WriteFileAtomically(save, std::string_view("level=3")), "");
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(engine::ReadWholeFile(save, bytes), "");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "level=3");
}

TEST_F(AtomicFile, WriteReplacesTheWholeFileAndLeavesNoTemporaryFile) {
  std::filesystem::path save = dir / "save.dat";
  WriteText(save, std::string(10000, 'x'));
  const std::vector<std::uint8_t> binary = {0, 1, 2, 0, 255, 10, 13};
  EXPECT_EQ(engine::WriteFileAtomically(save, binary), "");
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(engine::ReadWholeFile(save, bytes), "");
  EXPECT_EQ(bytes, binary);
  EXPECT_THAT(dir.Names(), ElementsAre("save.dat"));
  auto perms = std::filesystem::status(save).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read | std::filesystem::perms::others_read);

  EXPECT_EQ(engine::WriteFileAtomically(save, std::string_view()), "");  // empty is a content too
  EXPECT_EQ(std::filesystem::file_size(save), 0u);
}

TEST_F(AtomicFile, AWriteLeavesOtherTemporaryFilesAlone) {
  // Another writer's file in the middle of its write looks just like one a killed writer left.
  std::filesystem::path save = dir / "save.dat";
  WriteText(dir / "save.dat.tmp-abc123", "another writer's save");
  EXPECT_EQ(engine::WriteFileAtomically(save, std::string_view("the new save")), "");
  EXPECT_EQ(ReadText(save), "the new save");
  EXPECT_EQ(ReadText(dir / "save.dat.tmp-abc123"), "another writer's save");
}

TEST_F(AtomicFile, LeftoversOfKilledWritersAreRemovedWhenAsked) {
  WriteText(dir / "save.dat", "the old save");
  // What a writer killed between creating its temporary file and renaming it leaves: the name the
  // writer makes, with six random letters or digits.
  const char* leftovers[] = {"save.dat.tmp-abc123", "save.dat.tmp-ZZZZZZ", "prefs.json.tmp-0a1B2c"};
  for (const char* name : leftovers) WriteText(dir / name, "half a save");
  // Names a writer never makes are not ours to remove.
  const char* others[] = {"save.dat.tmp-abc12", "save.dat.tmp-abc1234", "save.dat.tmp-abc-12",
                          "save.dat.tmp-",      ".tmp-abc123",          "save.dat.bak"};
  for (const char* name : others) WriteText(dir / name, "keep me");
  std::filesystem::create_directory(dir / "save.dat.tmp-folder");

  engine::RemoveLeftoverTemporaryFiles(dir.Path());
  EXPECT_EQ(ReadText(dir / "save.dat"), "the old save");
  for (const char* name : leftovers) EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
  for (const char* name : others) EXPECT_EQ(ReadText(dir / name), "keep me") << name;
  EXPECT_TRUE(std::filesystem::is_directory(dir / "save.dat.tmp-folder")) << "only regular files are removed";
}

TEST_F(AtomicFile, WriteThatCannotHappenNamesTheFileAndLeavesNoTrace) {
  // The tests may run as root, for whom permissions do not stop a write; these paths stop anyone.
  WriteText(dir / "plain-file", "not a directory");
  std::filesystem::create_directory(dir / "a-directory");
  const std::filesystem::path targets[] = {
      dir / "plain-file" / "save.dat",  // the parent is a regular file
      dir / "missing" / "save.dat",     // the parent does not exist
      dir / "a-directory",              // the target is a directory
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target.string());
    std::string error = engine::WriteFileAtomically(target, std::string_view("data"));
    EXPECT_THAT(error, HasSubstr(target.string()));
    EXPECT_THAT(dir.Names(), ElementsAre("a-directory", "plain-file"));
    EXPECT_EQ(ReadText(dir / "plain-file"), "not a directory");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "a-directory"));
  }
}

TEST_F(AtomicFile, FailedWriteLeavesTheOldFileAsItWas) {
  std::filesystem::path save = dir / "save.dat";
  WriteText(save, "the old save");
  std::string error;
  {
    FileSizeLimit limit(4096);  // the disk "fills up" part way through the new file
    error = engine::WriteFileAtomically(save, std::string(64 * 1024, 'n'));
  }
  EXPECT_THAT(error, HasSubstr(save.string()));
  EXPECT_THAT(error, HasSubstr("write failed"));
  EXPECT_EQ(ReadText(save), "the old save");
  EXPECT_THAT(dir.Names(), ElementsAre("save.dat"));
}

TEST_F(AtomicFile, ReadRefusesFilesOverTheLimit) {
  std::filesystem::path file = dir / "data.bin";
  WriteText(file, "0123456789");
  struct Case {
    std::size_t maxBytes;
    bool accepted;
  };
  for (Case c : {Case{10, true}, Case{100, true}, Case{9, false}, Case{0, false}}) {
    SCOPED_TRACE(c.maxBytes);
    std::vector<std::uint8_t> bytes = {42};  // whatever was there goes
    std::string error = engine::ReadWholeFile(file, bytes, c.maxBytes);
    if (c.accepted) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
    } else {
      EXPECT_THAT(error, HasSubstr(file.string()));
      EXPECT_THAT(error, HasSubstr("larger than"));
      EXPECT_THAT(bytes, IsEmpty());
    }
  }
  WriteText(dir / "empty", "");
  std::vector<std::uint8_t> bytes = {42};
  EXPECT_EQ(engine::ReadWholeFile(dir / "empty", bytes, 0), "");
  EXPECT_THAT(bytes, IsEmpty());
}

TEST_F(AtomicFile, ReadOfAMissingFileNamesIt) {
  std::vector<std::uint8_t> bytes = {42};
  std::string error = engine::ReadWholeFile(dir / "nothing.here", bytes);
  EXPECT_THAT(error, HasSubstr((dir / "nothing.here").string()));
  EXPECT_THAT(bytes, IsEmpty());
}

TEST_F(AtomicFile, ReadOfAFolderIsRefusedAsNotAFile) {
  std::filesystem::create_directory(dir / "folder");
  std::vector<std::uint8_t> bytes = {42};
  std::string error = engine::ReadWholeFile(dir / "folder", bytes);
  EXPECT_THAT(error, HasSubstr((dir / "folder").string()));
  EXPECT_THAT(error, HasSubstr("not a regular file"));
  EXPECT_THAT(bytes, IsEmpty());
}

}  // namespace
}  // namespace engine_test
