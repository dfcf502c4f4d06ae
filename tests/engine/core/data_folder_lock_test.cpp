#include "engine/core/data_folder_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace engine_test {
namespace {

using arena_test::ReadText;
using arena_test::WriteText;
using ::testing::HasSubstr;

TEST(DataFolderLock, OneHolderAtATimeAndTheOthersAreToldWhichFolder) {
  arena_test::TempDir scratch("arena-lock");
  const std::filesystem::path dir = scratch / "data" / "nested";
  std::string error;
  std::unique_ptr<engine::DataFolderLock> first = engine::DataFolderLock::Acquire(dir, error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_EQ(first->Folder(), dir);

  // flock locks belong to the open file, so a second opening in the same process is refused too.
  EXPECT_FALSE(engine::DataFolderLock::Acquire(dir, error));
  EXPECT_EQ(error, "the data directory " + dir.string() + " is in use by another game");

  first.reset();
  error.clear();
  EXPECT_TRUE(engine::DataFolderLock::Acquire(dir, error)) << error;
}

TEST(DataFolderLock, LeftoverTemporaryFilesGoOnlyUnderTheLock) {
  arena_test::TempDir dir("arena-lock");
  std::string error;
  std::unique_ptr<engine::DataFolderLock> holder = engine::DataFolderLock::Acquire(dir.Path(), error);
  ASSERT_TRUE(holder) << error;
  // The holder's own write in progress: a game refused the folder must not touch it.
  WriteText(dir / "SaveData.dat.tmp-Ab12cd", "half a save");
  EXPECT_FALSE(engine::DataFolderLock::Acquire(dir.Path(), error));
  EXPECT_EQ(ReadText(dir / "SaveData.dat.tmp-Ab12cd"), "half a save");

  // Once the holder is gone, it is a leftover of a writer that did not finish.
  holder.reset();
  EXPECT_TRUE(engine::DataFolderLock::Acquire(dir.Path(), error)) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "SaveData.dat.tmp-Ab12cd"));
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsNamed) {
  arena_test::TempDir dir("arena-lock");
  WriteText(dir / "plain-file", "not a folder");
  std::string error;
  EXPECT_FALSE(engine::DataFolderLock::Acquire(dir / "plain-file", error));
  EXPECT_THAT(error, HasSubstr("cannot use data directory " + (dir / "plain-file").string()));
}

}  // namespace
}  // namespace engine_test
