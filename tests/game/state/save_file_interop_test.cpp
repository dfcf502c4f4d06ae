// Checks our save files against the Mono runtime's own BinaryFormatter: a small C# tool
// (tests/game/state/dotnet) writes and reads SaveData.dat the way the .NET build of the game does.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/atomic_file.h"
#include "game/state/save_data_json.h"
#include "game/state/save_file_codec.h"
#include "support/command.h"
#include "support/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The tool is built as save_data_tool.exe without a version, so this is the library Mono names.
constexpr std::string_view kToolLibraryName = "save_data_tool, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::optional<fs::path> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    fs::path candidate = fs::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

using arena_test::CommandResult;

class SaveFileInterop : public testing::Test {
 protected:
  // Compiles the C# tool once for the whole suite.
  static void SetUpTestSuite() {
    mono_ = FindOnPath("mono");
    std::optional<fs::path> mcs = FindOnPath("mcs");
    mcsFound_ = mcs.has_value();
    if (!mono_ || !mcs) return;

    try {
      temp_ = std::make_unique<arena_test::TempDir>("arena-save-interop");
    } catch (const std::exception& e) {
      setupError_ = e.what();
      return;
    }
    dir_ = temp_->Path();
    tool_ = dir_ / "save_data_tool.exe";

    std::vector<std::string> sources;
    for (const auto& entry : fs::directory_iterator(fs::path(ARENA_SOURCE_DIR) / "tests/game/state/dotnet")) {
      if (entry.path().extension() == ".cs") sources.push_back(entry.path().string());
    }
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> args = {mcs->string(), "-nologo", "-warnaserror+", "-out:" + tool_.string()};
    args.insert(args.end(), sources.begin(), sources.end());
    CommandResult build = Execute(args);
    if (build.exitCode != 0) setupError_ = "mcs failed:\n" + build.out + build.err;
  }

  static void TearDownTestSuite() {
    temp_.reset();
    dir_.clear();
  }

  void SetUp() override {
    if (!mono_ || !mcsFound_) GTEST_SKIP() << "mcs and mono are not on PATH; run scripts/setup to install them";
    ASSERT_EQ(setupError_, "");
  }

  static CommandResult Execute(const std::vector<std::string>& args) { return arena_test::RunCommand(args, dir_); }

  static CommandResult Tool(std::vector<std::string> args) {
    args.insert(args.begin(), {mono_->string(), tool_.string()});
    return Execute(args);
  }

  // The tool's spelling of a save: bools as true/false, arrays as "null" or "a" and one digit
  // per flag.
  static std::vector<std::string> ToolValues(const SaveData& data) {
    auto flag = [](bool value) { return std::string(value ? "true" : "false"); };
    auto array = [](const std::optional<std::vector<bool>>& values) {
      if (!values) return std::string("null");
      std::string text = "a";
      for (bool value : *values) text += value ? '1' : '0';
      return text;
    };
    return {flag(data.policyAccepted),
            array(data.saveStateBool),
            array(data.completeBool),
            std::to_string(data.gemsCount),
            std::to_string(data.coinCount),
            std::to_string(data.selectedPlayer),
            array(data.purchased),
            flag(data.firstTime),
            flag(data.tutorialComplete),
            array(data.actUnlockBool),
            flag(data.removeAds)};
  }

  // What Mono's BinaryFormatter writes for `data`, or an empty vector after a test failure.
  static std::vector<std::uint8_t> MonoWrites(const SaveData& data, const std::string& name, bool shared = false) {
    fs::path file = dir_ / (name + ".dat");
    std::vector<std::string> args = {"write", file.string()};
    for (std::string& value : ToolValues(data)) args.push_back(std::move(value));
    if (shared) args.push_back("shared");
    CommandResult run = Tool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(engine::ReadWholeFile(file, bytes), "");
    return bytes;
  }

  struct Case {
    std::string name;
    SaveData data;
  };

  static std::vector<Case> Cases() {
    SaveData game;  // what the game writes: three arrays, actUnlockBool absent
    game.policyAccepted = true;
    game.saveStateBool = std::vector<bool>{true, true, false, false};
    game.completeBool = std::vector<bool>{true, false, false, false};
    game.gemsCount = 120;
    game.coinCount = 45000;
    game.selectedPlayer = 2;
    game.purchased = std::vector<bool>{true, false, true};
    game.tutorialComplete = true;
    SaveData sparse;  // an empty array, absent ones, extreme integers
    sparse.saveStateBool = std::vector<bool>{};
    sparse.purchased = std::vector<bool>{false};
    sparse.gemsCount = std::numeric_limits<std::int32_t>::min();
    sparse.coinCount = std::numeric_limits<std::int32_t>::max();
    sparse.selectedPlayer = -1;
    sparse.firstTime = true;
    sparse.removeAds = true;
    SaveData full = game;  // every array present, one long enough to need more than a byte of count
    full.completeBool = std::vector<bool>(300, true);
    full.actUnlockBool = std::vector<bool>{false, true};
    return {{"game", game}, {"sparse", sparse}, {"new", SaveData{}}, {"full", full}};
  }

  static inline std::optional<fs::path> mono_;
  static inline std::unique_ptr<arena_test::TempDir> temp_;
  static inline fs::path dir_;
  static inline fs::path tool_;
  static inline bool mcsFound_ = false;
  static inline std::string setupError_;
};

TEST_F(SaveFileInterop, WeDecodeWhatMonoWrites) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes = MonoWrites(c.data, c.name);
    SaveDecodeResult result = DecodeSaveData(bytes);
    ASSERT_TRUE(result.data) << result.error;
    EXPECT_EQ(*result.data, c.data);
    EXPECT_EQ(result.libraryName, kToolLibraryName);
  }
}

TEST_F(SaveFileInterop, MonoReadsWhatWeWrite) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    fs::path file = dir_ / (c.name + "-ours.dat");
    ASSERT_EQ(WriteSaveFile(file, c.data), "");
    CommandResult run = Tool({"read", file.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, SaveDataToJson(c.data) + "\n");
  }
}

// Mono numbers objects as we do (root 1, library 2, arrays 3, 4, ... in member order, actUnlockBool
// after the others) and lays the records out the same, so only the library name differs.
TEST_F(SaveFileInterop, MonoWritesOurBytesApartFromTheLibraryName) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MonoWrites(c.data, c.name), EncodeSaveData(c.data, kToolLibraryName));
  }
}

// When two members hold the same array object, the formatter writes it once and refers to it twice.
TEST_F(SaveFileInterop, WeDecodeAnArraySharedByTwoMembers) {
  SaveData data = Cases().front().data;
  data.completeBool = data.saveStateBool;
  std::vector<std::uint8_t> bytes = MonoWrites(data, "shared", true);
  SaveDecodeResult result = DecodeSaveData(bytes);
  ASSERT_TRUE(result.data) << result.error;
  EXPECT_EQ(*result.data, data);
  EXPECT_EQ(bytes.size() + 10 + data.saveStateBool->size(), EncodeSaveData(data, kToolLibraryName).size());
}

// Files the formatter never writes but reads: records around the save that nothing refers to, and
// bytes after the end. Each is put to Mono's formatter and to ours, and the verdicts are compared.
TEST_F(SaveFileInterop, WeReadWhatMonoReadsAroundTheSave) {
  const SaveData data = Cases().front().data;
  const std::vector<std::uint8_t> file = EncodeSaveData(data, kToolLibraryName);
  // Where the class record starts: the header, then the library record with its one-byte name length.
  const std::size_t classAt = 17 + 5 + 1 + kToolLibraryName.size();
  const std::size_t endAt = file.size() - 1;
  using Bytes = std::vector<std::uint8_t>;
  auto insert = [&](std::size_t at, const Bytes& bytes) {
    Bytes edited = file;
    edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    return edited;
  };
  // The purchased array is the last record before the end: id 5, three flags.
  const std::size_t purchasedAt = endAt - 13;
  ASSERT_EQ(file[purchasedAt], 0x0f);
  ASSERT_EQ(file[purchasedAt + 1], 5);

  enum class Verdict { BothRead, BothRefuse, OnlyMonoReads };
  const struct {
    const char* name;
    Bytes bytes;
    Verdict verdict;
  } cases[] = {
      {"bytes after the end", insert(endAt + 1, {'j', 'u', 'n', 'k', 0x00, 0x0b}), Verdict::BothRead},
      {"a second stream after the end", insert(endAt + 1, file), Verdict::BothRead},
      {"an unreferenced Boolean array with a 2 in it", insert(endAt, {0x0f, 9, 0, 0, 0, 3, 0, 0, 0, 0x01, 1, 2, 0}),
       Verdict::BothRead},
      {"an unreferenced Int32 array", insert(endAt, {0x0f, 9, 0, 0, 0, 2, 0, 0, 0, 0x08, 7, 0, 0, 0, 8, 0, 0, 0}),
       Verdict::BothRead},
      {"an unreferenced Double array",
       insert(endAt, {0x0f, 9, 0, 0, 0, 1, 0, 0, 0, 0x06, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f}), Verdict::BothRead},
      {"an unreferenced array before the root", insert(classAt, {0x0f, 9, 0, 0, 0, 1, 0, 0, 0, 0x01, 1}),
       Verdict::BothRead},
      {"a library after the root", insert(endAt, {0x0c, 9, 0, 0, 0, 5, 'O', 't', 'h', 'e', 'r'}), Verdict::BothRead},
      {"an unreferenced array with a used id", insert(endAt, {0x0f, 3, 0, 0, 0, 1, 0, 0, 0, 0x01, 1}),
       Verdict::BothRefuse},
      {"an unreferenced array cut short", insert(endAt, {0x0f, 9, 0, 0, 0, 5, 0, 0, 0, 0x01, 1, 1}),
       Verdict::BothRefuse},
      {"an unreferenced array with a negative count", insert(endAt, {0x0f, 9, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x01}),
       Verdict::BothRefuse},
      {"no end record", Bytes(file.begin(), file.end() - 1), Verdict::BothRefuse},
      // Where the formatter reads what is not a save: the flag bytes of an int array as bools, a byte
      // that is neither 0 nor 1 as true; and a Char array, whose elements we do not read past.
      {"a member referring to an Int32 array",
       [&] {
         Bytes edited = insert(endAt, {0, 0, 0, 0, 0, 0, 0, 0, 0});
         edited[purchasedAt + 9] = 0x08;
         return edited;
       }(),
       Verdict::OnlyMonoReads},
      {"a member's flag that is 2",
       [&] {
         Bytes edited = file;
         edited[purchasedAt + 10] = 2;
         return edited;
       }(),
       Verdict::OnlyMonoReads},
      {"an unreferenced Char array", insert(endAt, {0x0f, 9, 0, 0, 0, 2, 0, 0, 0, 0x03, 'o', 'k'}),
       Verdict::OnlyMonoReads},
  };
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path = dir_ / ("around-" + std::to_string(index++) + ".dat");
    ASSERT_EQ(engine::WriteFileAtomically(path, c.bytes), "");
    CommandResult mono = Tool({"read", path.string()});
    SaveDecodeResult ours = DecodeSaveData(c.bytes);
    EXPECT_EQ(mono.exitCode == 0, c.verdict != Verdict::BothRefuse) << mono.err;
    EXPECT_EQ(ours.data.has_value(), c.verdict == Verdict::BothRead) << ours.error;
    if (c.verdict == Verdict::BothRead && ours.data) {
      EXPECT_EQ(*ours.data, data);
      EXPECT_EQ(mono.out, SaveDataToJson(*ours.data) + "\n");
    }
  }
}

}  // namespace
}  // namespace game
