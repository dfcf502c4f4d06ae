/*
 * Pins the save codec to a fixed 277-byte file and then probes it with altered ones. ReferenceSave
 * and kReferenceFile are the same save as values and as bytes: encoding must turn the first into
 * the second, and decoding must turn it back. The tables of accepted and refused files copy those
 * bytes through Edited, which applies small Edit functions at named offsets, so a change to the
 * reference bytes also moves the offsets and the byte numbers in expected errors. Truncation and
 * random damage start from FullSave instead, and the last tests cover files on disk and the JSON
 * text.
 */
#include "game/state/save_file_codec.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "game/state/save_data_json.h"
#include "support/temp_dir.h"

namespace game {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Three levels, two characters, written by a library called "A".
SaveData ReferenceSave() {
  // Must agree with kReferenceFile value by value: 25 is stored there as 19 00 00 00 and 1000 as
  // e8 03 00 00, low byte first. actUnlockBool stays unset, which the file stores as the null
  // record 0x0a at offset 236.
  SaveData data;
  data.policyAccepted = true;
  data.saveStateBool = std::vector<bool>{true, true, false};
  data.completeBool = std::vector<bool>{true, false, false};
  data.gemsCount = 25;
  data.coinCount = 1000;
  data.selectedPlayer = 1;
  data.purchased = std::vector<bool>{true, false};
  data.firstTime = false;
  data.tutorialComplete = true;
  data.removeAds = false;
  return data;
}

// ReferenceSave() as the .NET BinaryFormatter lays it out; the comments give each line's offset.
// clang-format off
const Bytes kReferenceFile = {
    // SerializationHeader: record type, root id 1, header id -1, version 1.0.
    /*   0 */ 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    // BinaryLibrary: record type, library id 2, name "A".
    /*  17 */ 0x0c, 0x02, 0x00, 0x00, 0x00, 0x01, 'A',
    // ClassWithMembersAndTypes: record type, object id 1, class name, 11 members.
    /*  24 */ 0x05, 0x01, 0x00, 0x00, 0x00,
    /*  29 */ 0x08, 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a',
    /*  38 */ 0x0b, 0x00, 0x00, 0x00,
    // ... member names,
    /*  42 */ 14, 'p', 'o', 'l', 'i', 'c', 'y', 'A', 'c', 'c', 'e', 'p', 't', 'e', 'd',
    /*  57 */ 13, 's', 'a', 'v', 'e', 'S', 't', 'a', 't', 'e', 'B', 'o', 'o', 'l',
    /*  71 */ 12, 'c', 'o', 'm', 'p', 'l', 'e', 't', 'e', 'B', 'o', 'o', 'l',
    /*  84 */ 9, 'g', 'e', 'm', 's', 'C', 'o', 'u', 'n', 't',
    /*  94 */ 9, 'c', 'o', 'i', 'n', 'C', 'o', 'u', 'n', 't',
    /* 104 */ 14, 's', 'e', 'l', 'e', 'c', 't', 'e', 'd', 'P', 'l', 'a', 'y', 'e', 'r',
    /* 119 */ 9, 'p', 'u', 'r', 'c', 'h', 'a', 's', 'e', 'd',
    /* 129 */ 9, 'f', 'i', 'r', 's', 't', 'T', 'i', 'm', 'e',
    /* 139 */ 16, 't', 'u', 't', 'o', 'r', 'i', 'a', 'l', 'C', 'o', 'm', 'p', 'l', 'e', 't', 'e',
    /* 156 */ 13, 'a', 'c', 't', 'U', 'n', 'l', 'o', 'c', 'k', 'B', 'o', 'o', 'l',
    /* 170 */ 9, 'r', 'e', 'm', 'o', 'v', 'e', 'A', 'd', 's',
    // ... binary types (0 primitive, 7 primitive array), primitive types (1 bool, 8 int32), library 2.
    /* 180 */ 0x00, 0x07, 0x07, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x07, 0x00,
    /* 191 */ 0x01, 0x01, 0x01, 0x08, 0x08, 0x08, 0x01, 0x01, 0x01, 0x01, 0x01,
    /* 202 */ 0x02, 0x00, 0x00, 0x00,
    // Member values: policyAccepted, references to arrays 3 and 4, gems 25, coins 1000, player 1,
    // reference to array 5, firstTime, tutorialComplete, actUnlockBool null, removeAds.
    /* 206 */ 0x01,
    /* 207 */ 0x09, 0x03, 0x00, 0x00, 0x00,
    /* 212 */ 0x09, 0x04, 0x00, 0x00, 0x00,
    /* 217 */ 0x19, 0x00, 0x00, 0x00, 0xe8, 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    /* 229 */ 0x09, 0x05, 0x00, 0x00, 0x00,
    /* 234 */ 0x00, 0x01, 0x0a, 0x00,
    // ArraySinglePrimitive records: record type, object id, element count, Boolean, elements.
    /* 238 */ 0x0f, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00,
    /* 251 */ 0x0f, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,
    /* 264 */ 0x0f, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00,
    // MessageEnd.
    /* 276 */ 0x0b,
};
// clang-format on

// Where things are in kReferenceFile.
constexpr std::size_t kLibraryAt = 17;
// The library record before it takes 7 bytes, and 17 + 7 = 24. The object id follows the type byte
// at 25, the class name starts at 29 and the member count at 38.
constexpr std::size_t kClassAt = 24;
// One byte per member in file order, so member i is at 180 + i: gemsCount, member 3 counting from
// 0, is at 183.
constexpr std::size_t kBinaryTypesAt = 180;
// The same index works here, because each member is a primitive or a primitive array and so has
// one primitive type byte: coinCount, member 4, is at 191 + 4 = 195.
constexpr std::size_t kPrimitiveTypesAt = 191;
constexpr std::size_t kClassLibraryIdAt = 202;
// Start of a reference record: the type byte 0x09, then at + 1 the id of the array that holds the
// flags, here 4.
constexpr std::size_t kCompleteBoolAt = 212;
constexpr std::size_t kPurchasedAt = 229;
// An array record has its type byte here, its id at + 1, element count at + 5, primitive type at +
// 9 and elements from + 10. Element 1 of array 3 is therefore at 238 + 11 = 249, and the record
// takes 10 + 3 = 13 bytes.
constexpr std::size_t kArray3At = 238;
constexpr std::size_t kArray4At = 251;
constexpr std::size_t kArray5At = 264;
// This is the last byte. Inserting here adds records after the arrays; inserting at + 1 adds bytes
// behind the end of the stream.
constexpr std::size_t kMessageEndAt = 276;

// Low byte first, as the file stores integers. Going through the unsigned type keeps the two's
// complement bits, so -6 becomes fa ff ff ff.
Bytes Int32Bytes(std::int32_t value) {
  auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits >> 16),
          static_cast<std::uint8_t>(bits >> 24)};
}

using Edit = std::function<void(Bytes&)>;

// Overwrites in place and leaves the length alone, so at + bytes.size() must not pass the end of
// the file. The lambda captures by copy, since the Edit runs after Set has returned.
Edit Set(std::size_t at, Bytes bytes) {
  return [=](Bytes& file) { std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at)); };
}
Edit SetInt32(std::size_t at, std::int32_t value) { return Set(at, Int32Bytes(value)); }
// Pushes back whatever stands at or after the offset, so a later edit there needs a shifted one:
// once an 8-byte library record goes in at kClassAt, the class's library id is at
// kClassLibraryIdAt + 8.
Edit Insert(std::size_t at, Bytes bytes) {
  return [=](Bytes& file) { file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end()); };
}
// The erased range must lie inside the file. Bytes behind it move forward: erasing the 7-byte
// library record brings the class's library id from 202 down to 195, the byte its error names.
Edit Erase(std::size_t at, std::size_t count) {
  return [=](Bytes& file) {
    auto first = file.begin() + static_cast<std::ptrdiff_t>(at);
    file.erase(first, first + static_cast<std::ptrdiff_t>(count));
  };
}
// Meant for sizes up to the current length; a larger one would append zero bytes.
Edit Truncate(std::size_t size) {
  return [=](Bytes& file) { file.resize(size); };
}

// The edits apply in order, each to the result of the one before.
Bytes Edited(const std::vector<Edit>& edits) {
  // Works on a copy, so no case sees another's damage. Order counts: truncating to 17 and then
  // inserting one byte at 17 leaves the header and that byte.
  Bytes file = kReferenceFile;
  for (const Edit& edit : edits) edit(file);
  return file;
}

// A save with every array present and of different lengths, so every member's bytes differ.
SaveData FullSave() {
  // The arrays have 5, 3, 2 and 2 flags in file order. The last two, purchased and actUnlockBool,
  // hold opposite flags, so exchanging them is noticed.
  SaveData data = ReferenceSave();
  data.saveStateBool = std::vector<bool>{true, false, true, true, false};
  data.actUnlockBool = std::vector<bool>{false, true};
  data.removeAds = true;
  data.gemsCount = -3;
  return data;
}

TEST(SaveFileCodec, EncodesTheReferenceFileByteForByte) {
  // Vector equality also pins the length and the ids the encoder hands out: root 1, library 2,
  // then arrays from 3 in member order.
  EXPECT_EQ(EncodeSaveData(ReferenceSave(), "A"), kReferenceFile);
}

TEST(SaveFileCodec, DecodesTheReferenceFile) {
  SaveDecodeResult result = DecodeSaveData(kReferenceFile);
  ASSERT_TRUE(result.data) << result.error;
  EXPECT_EQ(*result.data, ReferenceSave());
  EXPECT_EQ(result.error, "");
  EXPECT_EQ(result.libraryName, "A");
}

TEST(SaveFileCodec, RoundTripsValues) {
  SaveData extremes;
  extremes.gemsCount = std::numeric_limits<std::int32_t>::min();
  extremes.coinCount = std::numeric_limits<std::int32_t>::max();
  extremes.selectedPlayer = -1;
  // An array with no elements must come back present, and an unset one unset; completeBool is left
  // unset beside the three empty ones to show both in one file.
  SaveData empties;
  empties.saveStateBool = std::vector<bool>{};
  empties.purchased = std::vector<bool>{};
  empties.actUnlockBool = std::vector<bool>{};
  // 300 flags need a second byte of the element count (300 = 0x012c), and with the other arrays
  // unset, the one array in the file belongs to the last array member.
  SaveData onlyLast;
  onlyLast.actUnlockBool = std::vector<bool>(300, true);
  onlyLast.firstTime = true;
  const struct {
    const char* name;
    SaveData data;
  } cases[] = {
      {"new save", SaveData{}},
      {"reference", ReferenceSave()},
      {"every array present", FullSave()},
      {"int32 limits and a negative player", extremes},
      {"empty arrays beside absent ones", empties},
      {"only the act array", onlyLast},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second name shows that the decoder reports what the file holds and not a constant. Both
    // list elements need the same type for the loop to deduce it, hence the explicit string_view.
    for (std::string_view library : {kSaveLibraryName, std::string_view("Other, Version=2.0.0.0")}) {
      SaveDecodeResult result = DecodeSaveData(EncodeSaveData(c.data, library));
      ASSERT_TRUE(result.data) << result.error;
      EXPECT_EQ(*result.data, c.data);
      EXPECT_EQ(result.libraryName, library);
    }
  }
}

TEST(SaveFileCodec, FileSizeFollowsLevelAndCharacterCounts) {
  // Three arrays present and actUnlockBool absent, as the game writes: 267 bytes of structure,
  // the library name with its length prefix, one byte per flag.
  const struct {
    std::size_t levels;
    std::size_t characters;
    std::size_t libraryLength;
  } cases[] = {{0, 0, 0}, {3, 2, 1}, {40, 7, 127}, {200, 31, 128}, {1000, 1, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " levels, " << c.characters << " characters, library of "
                                    << c.libraryLength);
    SaveData data;
    // Assigned even for 0 levels, because a present but empty array still has a 10-byte record,
    // and three such records are part of the 267.
    data.saveStateBool = std::vector<bool>(c.levels, true);
    data.completeBool = std::vector<bool>(c.levels, false);
    data.purchased = std::vector<bool>(c.characters, true);
    std::string library(c.libraryLength, 'L');
    // A length byte carries 7 bits, so one byte reaches 127 and two reach 16383; the lengths 127
    // and 128 in the table stand on either side of that step.
    std::size_t prefix = c.libraryLength < 128 ? 1 : 2;
    // Levels count twice, in saveStateBool and completeBool. For 3 levels, 2 characters and a
    // 1-letter library this is 267 + 1 + 1 + 6 + 2 = 277, the size of kReferenceFile.
    EXPECT_EQ(EncodeSaveData(data, library).size(), 267 + prefix + c.libraryLength + 2 * c.levels + c.characters);
  }
  SaveData threeLevelsTwoCharacters = ReferenceSave();
  // 275 is 267 + 2 * 3 + 2. The single prefix byte holds while kSaveLibraryName is shorter than
  // 128 bytes.
  EXPECT_EQ(EncodeSaveData(threeLevelsTwoCharacters).size(), 275u + 1u + kSaveLibraryName.size());
}

// Things a formatter may legitimately do differently from us, and that must still read.
TEST(SaveFileCodec, AcceptsOtherIdsOrderAndSharing) {
  SaveData shared = ReferenceSave();
  shared.completeBool = shared.saveStateBool;
  // The record is copied out before the erase destroys it. Erasing at 238 leaves earlier offsets
  // unchanged, so kClassAt still marks the class record, and the array ends up defined before any
  // member refers to it.
  auto moveArray3BeforeTheRoot = [](Bytes& file) {
    Bytes array(file.begin() + kArray3At, file.begin() + kArray4At);
    file.erase(file.begin() + kArray3At, file.begin() + kArray4At);
    file.insert(file.begin() + kClassAt, array.begin(), array.end());
  };
  // Arrays 5, 4 and 3 take 12 + 13 + 13 = 38 bytes, exactly the room between kArray3At and
  // kMessageEndAt, so the copy fits in place and MessageEnd does not move.
  auto reverseArrays = [](Bytes& file) {
    Bytes reordered(file.begin() + kArray5At, file.begin() + kMessageEndAt);
    reordered.insert(reordered.end(), file.begin() + kArray4At, file.begin() + kArray5At);
    reordered.insert(reordered.end(), file.begin() + kArray3At, file.begin() + kArray4At);
    std::copy(reordered.begin(), reordered.end(), file.begin() + kArray3At);
  };
  // Rows with new ids change the definition and the reference together, or the reference would
  // point at nothing. Unreferenced arrays of other types make the decoder step over count times
  // element size: 1 * 4 bytes for Int32, 1 * 8 for Double, 2 * 2 for UInt16.
  const struct {
    const char* name;
    std::vector<Edit> edits;
    SaveData expected;
    // The library the class record names, which need not be the first in the file: with id 8 put
    // in the class, the result is BC.
    std::string library;
  } cases[] = {
      {"library id 7", {SetInt32(kLibraryAt + 1, 7), SetInt32(kClassLibraryIdAt, 7)}, ReferenceSave(), "A"},
      {"root id 100", {SetInt32(1, 100), SetInt32(kClassAt + 1, 100)}, ReferenceSave(), "A"},
      {"arrays in reverse order", {reverseArrays}, ReferenceSave(), "A"},
      {"array ids 40 and -6",
       {SetInt32(kCompleteBoolAt + 1, 40), SetInt32(kArray4At + 1, 40), SetInt32(kArray5At + 1, -6),
        SetInt32(kPurchasedAt + 1, -6)},
       ReferenceSave(),
       "A"},
      {"two members sharing one array", {Erase(kArray4At, 13), SetInt32(kCompleteBoolAt + 1, 3)}, shared, "A"},
      {"a second library before the class",
       {Insert(kClassAt, {0x0c, 0x08, 0, 0, 0, 0x02, 'B', 'C'})},
       ReferenceSave(),
       "A"},
      {"the class in the second library",
       {Insert(kClassAt, {0x0c, 0x08, 0, 0, 0, 0x02, 'B', 'C'}), SetInt32(kClassLibraryIdAt + 8, 8)},
       ReferenceSave(),
       "BC"},
      {"an array before the root", {moveArray3BeforeTheRoot}, ReferenceSave(), "A"},
      // The formatter ignores records no member refers to, and stops reading at MessageEnd.
      {"a library after the root", {Insert(kMessageEndAt, {0x0c, 0x06, 0, 0, 0, 0x01, 'B'})}, ReferenceSave(), "A"},
      {"an unreferenced Boolean array, flags unchecked",
       {Insert(kMessageEndAt, {0x0f, 0x06, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0x01, 0x07})},
       ReferenceSave(),
       "A"},
      {"an unreferenced empty array",
       {Insert(kArray3At, {0x0f, 0x06, 0, 0, 0, 0, 0, 0, 0, 0x01})},
       ReferenceSave(),
       "A"},
      {"unreferenced Int32, Double and UInt16 arrays",
       {Insert(kMessageEndAt, {0x0f, 0x06, 0, 0, 0, 0x01, 0, 0, 0, 0x08, 1, 2, 3, 4,                    // Int32
                               0x0f, 0x07, 0, 0, 0, 0x01, 0, 0, 0, 0x06, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f,  // Double
                               0x0f, 0x08, 0, 0, 0, 0x02, 0, 0, 0, 0x0e, 1, 0, 2, 0})},                 // UInt16
       ReferenceSave(),
       "A"},
      {"an unreferenced array before the root",
       {Insert(kClassAt, {0x0f, 0x06, 0, 0, 0, 0x01, 0, 0, 0, 0x09, 1, 0, 0, 0, 0, 0, 0, 0})},
       ReferenceSave(),
       "A"},
      {"bytes after MessageEnd", {Insert(kMessageEndAt + 1, {0x00, 0x0b, 0xff, 'x'})}, ReferenceSave(), "A"},
      {"a second stream after MessageEnd",
       {[](Bytes& file) { file.insert(file.end(), file.begin(), file.end()); }},
       ReferenceSave(),
       "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDecodeResult result = DecodeSaveData(Edited(c.edits));
    ASSERT_TRUE(result.data) << result.error;
    EXPECT_EQ(*result.data, c.expected);
    EXPECT_EQ(result.libraryName, c.library);
  }
}

TEST(SaveFileCodec, RefusesDamagedFilesSayingWhereAndWhy) {
  // Byte numbers in the errors are those of the edited file. Truncating to 223 cuts into
  // coinCount, which starts at 221 and needs 4 bytes, so 2 remain. With the huge count, the
  // elements start at 238 + 10 = 248, and 277 - 248 = 29 bytes remain. The int array gets 6 more
  // bytes because its 2 elements now take 8, which leaves its type as the only fault.
  const struct {
    const char* name;
    std::vector<Edit> edits;
    // Matched as a substring, so some rows give just part of the message. In the string rows, ff
    // 7f means 127 + 127 * 128 = 16383, low part first. That prefix fills bytes 22 and 23, so the
    // text starts at 24, and the file, now 278 bytes long, has 254 left.
    std::string fragment;
  } cases[] = {
      // Header.
      {"empty", {Truncate(0)}, "truncated at byte 0 while reading the serialization header"},
      {"not a header", {Set(0, {0x01})}, "record type 1 at byte 0 is not allowed here"},
      {"header id", {SetInt32(5, 0)}, "header id at byte 5 is 0, not -1"},
      {"major version", {SetInt32(9, 2)}, "format version at byte 9 is 2.0, not 1.0"},
      {"minor version", {SetInt32(13, 1)}, "format version at byte 9 is 1.1, not 1.0"},
      {"root id", {SetInt32(1, 7)}, "root object at byte 24 has id 1, but the header names root id 7"},
      // What may come before the class record.
      {"message end first", {Truncate(17), Insert(17, {0x0b})}, "record type 11 at byte 17 is not allowed here"},
      {"system class", {Set(kClassAt, {0x04})}, "record type 4 at byte 24 is not allowed here"},
      {"class without types", {Set(kClassAt, {0x03})}, "record type 3 at byte 24 is not allowed here"},
      {"binary array", {Set(kClassAt, {0x07})}, "record type 7 at byte 24 is not allowed here"},
      {"library id twice",
       {Insert(kClassAt, {0x0c, 0x02, 0, 0, 0, 0x01, 'B'})},
       "library at byte 24 has id 2, which is already defined"},
      {"library takes the root id",
       {SetInt32(kLibraryAt + 1, 1), SetInt32(kClassLibraryIdAt, 1)},
       "root object at byte 24 has id 1, which is already defined"},
      {"no library", {Erase(kLibraryAt, 7)}, "class 'SaveData' names library id 2 at byte 195, which no library"},
      {"unknown library id", {SetInt32(kClassLibraryIdAt, 9)}, "names library id 9 at byte 202"},
      // The class record.
      {"class name", {Set(30, {'s'})}, "root object is class 'saveData', not 'SaveData' (name at byte 29)"},
      {"namespaced class name",
       {Erase(29, 9), Insert(29, {0x0d, 'G', 'a', 'm', 'e', '.', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'})},
       "root object is class 'Game.SaveData', not 'SaveData'"},
      {"fewer members", {SetInt32(38, 10)}, "class 'SaveData' has 10 members at byte 38, not 11"},
      {"negative member count", {SetInt32(38, -1)}, "has -1 members"},
      {"member name", {Set(103, {'u'})}, "member 4 at byte 94 is named 'coinCounu', not 'coinCount'"},
      {"members swapped",
       {Set(85, {'c', 'o', 'i', 'n'}), Set(95, {'g', 'e', 'm', 's'})},
       "member 3 at byte 84 is named 'coinCount', not 'gemsCount'"},
      {"int declared as array",
       {Set(kBinaryTypesAt + 3, {0x07})},
       "member 'gemsCount' has binary type 7 (PrimitiveArray) at byte 183, not 0 (Primitive)"},
      {"array declared as string",
       {Set(kBinaryTypesAt + 1, {0x01})},
       "member 'saveStateBool' has binary type 1 (String) at byte 181, not 7 (PrimitiveArray)"},
      {"int declared as bool",
       {Set(kPrimitiveTypesAt + 4, {0x01})},
       "member 'coinCount' has primitive type 1 (Boolean) at byte 195, not 8 (Int32)"},
      {"bool array declared as byte array",
       {Set(kPrimitiveTypesAt + 6, {0x02})},
       "member 'purchased' has primitive type 2 (Byte) at byte 197, not 1 (Boolean)"},
      // Member values.
      {"bool member not 0 or 1", {Set(206, {0x02})}, "member 'policyAccepted' at byte 206 holds 2, not a bool"},
      {"array member as string", {Set(207, {0x06})}, "record type 6 at byte 207 is not allowed here"},
      {"array member as null run", {Set(236, {0x0d})}, "record type 13 at byte 236 is not allowed here"},
      {"reference to nothing",
       {SetInt32(kCompleteBoolAt + 1, 9)},
       "member 'completeBool' at byte 212 refers to id 9, which the file never defines"},
      {"reference to the root", {SetInt32(kCompleteBoolAt + 1, 1)}, "refers to id 1, which is not a Boolean array"},
      {"reference to the library", {SetInt32(kCompleteBoolAt + 1, 2)}, "refers to id 2, which is not a Boolean array"},
      {"array missing", {Erase(kArray5At, 12)}, "member 'purchased' at byte 229 refers to id 5, which the file never"},
      {"truncated member",
       {Truncate(223)},
       "truncated at byte 221 while reading member 'coinCount' (needs 4 bytes, 2 remain)"},
      // Arrays.
      {"array id twice", {SetInt32(kArray4At + 1, 3)}, "array at byte 251 has id 3, which is already defined"},
      {"array takes the root id", {SetInt32(kArray4At + 1, 1)}, "array at byte 251 has id 1, which is already defined"},
      // The formatter would hand the four-byte integers to the bool[] member as they are; never read it so.
      {"a member referring to an int array",
       {Set(kArray5At + 9, {0x08}), Insert(kArray5At + 12, {0, 0, 0, 0, 0, 0})},
       "array 5 at byte 264 holds primitive type 8 (Int32), not Boolean"},
      {"element not 0 or 1", {Set(kArray3At + 11, {0x02})}, "element 1 of array 3 at byte 249 holds 2, not a bool"},
      {"negative element count", {SetInt32(kArray3At + 5, -1)}, "array 3 at byte 238 has negative element count -1"},
      // The count is weighed against the bytes left before anything is allocated for it.
      {"huge element count",
       {SetInt32(kArray3At + 5, 0x7fffffff)},
       "truncated at byte 248 while reading array 3 (2147483647 elements) (needs 2147483647 bytes, 29 remain)"},
      {"binary array after the class",
       {Insert(kMessageEndAt, {0x07})},
       "record type 7 at byte 276 is not allowed here"},
      {"a second root object",
       {Insert(kMessageEndAt, {0x05, 0x06, 0, 0, 0})},
       "record type 5 at byte 276 is not allowed here"},
      // Arrays no member refers to are still read, so they must be whole and of a type that can be read past.
      {"unreferenced array with a used id",
       {Insert(kMessageEndAt, {0x0f, 0x04, 0, 0, 0, 0x00, 0, 0, 0, 0x01})},
       "array at byte 276 has id 4, which is already defined"},
      {"unreferenced char array",
       {Insert(kMessageEndAt, {0x0f, 0x06, 0, 0, 0, 0x01, 0, 0, 0, 0x03, 'a'})},
       "array 6 at byte 276 holds primitive type 3 (Char), not Boolean"},
      {"unreferenced string array",
       {Insert(kMessageEndAt, {0x0f, 0x06, 0, 0, 0, 0x01, 0, 0, 0, 0x12, 0x01, 'a'})},
       "array 6 at byte 276 holds primitive type 18 (String), not Boolean"},
      {"unreferenced array cut short",
       {Insert(kMessageEndAt, {0x0f, 0x06, 0, 0, 0, 0x03, 0, 0, 0, 0x08, 1, 0, 0, 0})},
       "truncated at byte 286 while reading array 6 (3 elements) (needs 12 bytes"},
      {"unreferenced array with negative count",
       {Insert(kMessageEndAt, {0x0f, 0x06, 0, 0, 0, 0xff, 0xff, 0xff, 0xff})},
       "array 6 at byte 276 has negative element count -1"},
      // The end.
      {"no message end",
       {Truncate(kMessageEndAt)},
       "truncated at byte 276 while reading the next record (MessageEnd is missing)"},
      // Strings.
      {"string past the end",
       {Erase(kLibraryAt + 5, 1), Insert(kLibraryAt + 5, {0xff, 0x7f})},
       "truncated at byte 24 while reading a library name (needs 16383 bytes, 254 remain)"},
      {"five-byte length past the end",
       {Erase(29, 1), Insert(29, {0xfe, 0xff, 0xff, 0xff, 0x07})},
       "truncated at byte 34 while reading the class name (needs 2147483646 bytes"},
      {"length above int32",
       {Erase(29, 1), Insert(29, {0xff, 0xff, 0xff, 0xff, 0x0f})},
       "length prefix of the class name at byte 29 is 4294967295, above the largest string"},
      {"six-byte length",
       {Erase(kLibraryAt + 5, 1), Insert(kLibraryAt + 5, {0x81, 0x80, 0x80, 0x80, 0x80, 0x00})},
       "length prefix of a library name at byte 22 is longer than 5 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveDecodeResult result = DecodeSaveData(Edited(c.edits));
    EXPECT_FALSE(result.data);
    // A refused file reports no library either, even in rows where the library record stands whole
    // before the damage.
    EXPECT_EQ(result.libraryName, "");
    EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
  }
}

TEST(SaveFileCodec, RefusesEveryTruncation) {
  Bytes file = EncodeSaveData(FullSave());
  // Stops one short of the whole file, which is valid. The longest prefix lacks just MessageEnd
  // and must still be refused.
  for (std::size_t size = 0; size < file.size(); ++size) {
    SCOPED_TRACE(size);
    SaveDecodeResult result = DecodeSaveData(std::span(file).first(size));
    EXPECT_FALSE(result.data);
    // rfind with position 0 can match only at the start, so this is a prefix test: a cut must be
    // reported as a truncation and not as some other damage.
    EXPECT_EQ(result.error.rfind("truncated at byte ", 0), 0u) << result.error;
  }
}

// Random damage must never crash or hang; whatever the decoder accepts must survive re-encoding.
TEST(SaveFileCodec, SurvivesRandomDamage) {
  const Bytes original = EncodeSaveData(FullSave(), "A");
  // The standard fixes this generator's output for a given seed, so each run tries the same files
  // and a variant number from a failure can be reproduced.
  std::mt19937 random(20240611);
  auto below = [&](std::size_t bound) { return static_cast<std::size_t>(random() % bound); };
  // Counts files that still decode. The check after the loop needs at least one, or the
  // re-encoding step would have tested nothing.
  int accepted = 0;
  for (int variant = 0; variant < 4000; ++variant) {
    Bytes file = original;
    // Makes one to three edits, each on the result of the last. Deletions shrink the file, and the
    // check for empty keeps below(file.size()) from taking a remainder by 0.
    for (std::size_t edits = 1 + below(3); edits > 0 && !file.empty(); --edits) {
      std::size_t at = below(file.size());
      switch (below(4)) {
        case 0: file[at] ^= static_cast<std::uint8_t>(1u << below(8)); break;
        case 1: file[at] = static_cast<std::uint8_t>(random()); break;
        case 2: file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random())); break;
        default: file.erase(file.begin() + static_cast<std::ptrdiff_t>(at)); break;
      }
    }
    SaveDecodeResult result = DecodeSaveData(file);
    // Exactly one of data and error must be set: an accepted file has no error text, and a refused
    // one has some.
    ASSERT_NE(result.data.has_value(), !result.error.empty()) << "variant " << variant;
    if (!result.data) continue;
    ++accepted;
    // Values are compared and not bytes, because an accepted file may use ids or an order the
    // encoder would not write. The library name is passed on as decoded, so a damaged name has to
    // survive too.
    SaveDecodeResult again = DecodeSaveData(EncodeSaveData(*result.data, result.libraryName));
    ASSERT_TRUE(again.data) << again.error;
    EXPECT_EQ(*again.data, *result.data) << "variant " << variant;
  }
  // Flipped bits in flag bytes and in the integers still make valid saves.
  EXPECT_GT(accepted, 0);
}

class SaveFileCodecFiles : public testing::Test {
 protected:
  // The fixture is rebuilt for each test, so each gets its own folder; the checks of directory
  // contents below depend on it starting empty.
  arena_test::TempDir dir_{"arena-save-test"};
};

TEST_F(SaveFileCodecFiles, WritesThenReadsBack) {
  std::filesystem::path path = dir_ / "SaveData.dat";
  ASSERT_EQ(WriteSaveFile(path, SaveData{}), "");
  ASSERT_EQ(WriteSaveFile(path, FullSave()), "");  // replaces the first one
  SaveDecodeResult result = ReadSaveFile(path);
  ASSERT_TRUE(result.data) << result.error;
  EXPECT_EQ(*result.data, FullSave());
  EXPECT_EQ(result.libraryName, kSaveLibraryName);
  EXPECT_EQ(std::filesystem::file_size(path), EncodeSaveData(FullSave()).size());
  // Counts directory entries: a helper file left beside the save would make it 2.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(SaveFileCodecFiles, WriteIntoMissingDirectoryFailsAndLeavesNothing) {
  // Not created here, and the writer must not create it either; the parent folder is checked below
  // for stray files as well.
  std::filesystem::path missing = dir_ / "missing";
  std::string error = WriteSaveFile(missing / "SaveData.dat", ReferenceSave());
  EXPECT_NE(error.find("SaveData.dat"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(SaveFileCodecFiles, ReadRefusesMissingOversizedAndDamagedFilesNamingThem) {
  std::filesystem::path big = dir_ / "big.dat";
  std::filesystem::path damaged = dir_ / "damaged.dat";
  {
    // The enclosing braces close this stream, and so flush it, before the reads begin.
    std::ofstream out(big, std::ios::binary);
    out << std::string(kMaxSaveFileBytes + 1, '\0');
    // The first 100 bytes end inside the name of member 4: its length byte is at 94, its text
    // starts at 95 and needs 9 bytes, and 5 are there.
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(kReferenceFile.data()), 100);
  }
  const struct {
    std::filesystem::path path;
    std::string fragment;
  } cases[] = {
      {dir_ / "missing.dat", "missing.dat"},
      {big, "larger than the 1048576 bytes allowed"},
      {damaged, damaged.string() + ": truncated at byte 95 while reading the name of member 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.filename().string());
    SaveDecodeResult result = ReadSaveFile(c.path);
    EXPECT_FALSE(result.data);
    EXPECT_NE(result.error.find(c.path.filename().string()), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.fragment), std::string::npos) << result.error;
  }
}

TEST(SaveFileCodec, PrintsJsonInFileOrder) {
  // The text is compared whole, so an added space or a moved key fails. The unset actUnlockBool
  // prints as null.
  EXPECT_EQ(SaveDataToJson(ReferenceSave()),
            R"({"policyAccepted":true,"saveStateBool":[true,true,false],"completeBool":[true,false,false],)"
            R"("gemsCount":25,"coinCount":1000,"selectedPlayer":1,"purchased":[true,false],"firstTime":false,)"
            R"("tutorialComplete":true,"actUnlockBool":null,"removeAds":false})");
  // Sets a present but empty array beside unset ones, which must print as [] and null; the members
  // left alone print their defaults, false and 0.
  SaveData other;
  other.saveStateBool = std::vector<bool>{};
  other.gemsCount = std::numeric_limits<std::int32_t>::min();
  other.removeAds = true;
  EXPECT_EQ(SaveDataToJson(other),
            R"({"policyAccepted":false,"saveStateBool":[],"completeBool":null,"gemsCount":-2147483648,)"
            R"("coinCount":0,"selectedPlayer":0,"purchased":null,"firstTime":false,"tutorialComplete":false,)"
            R"("actUnlockBool":null,"removeAds":true})");
}

}  // namespace
}  // namespace game
