/*
 * Turns a save record into a stream of tagged binary records and back. Encoding emits the header,
 * the library, the class description with its member values, then the arrays those values point
 * to. Decoding runs in three stages on one Decoder: ReadHeader fixes the root id, ReadRecords
 * stores plain members and sets arrays and references aside, and ResolveReferences joins the two
 * by id. Both directions are driven by `kMembers`, so a change there alters what is written and
 * what is accepted at once.
 */
#include "game/state/save_file_codec.h"

#include <fmt/format.h>

#include <array>
#include <map>
#include <set>

#include "engine/core/atomic_file.h"

namespace game {
namespace {

// Record types, binary types and primitive types, numbered as the format numbers them.
enum class Record : std::uint8_t {
  // Just the record types this codec writes or accepts. ReadRecords casts any type byte to this
  // enum, which is well defined because the underlying type is fixed, and unlisted values land in
  // its default branch.
  SerializationHeader = 0,
  ClassWithMembersAndTypes = 5,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ArraySinglePrimitive = 15,
};
enum class BinaryType : std::uint8_t { Primitive = 0, PrimitiveArray = 7 };
enum class PrimitiveType : std::uint8_t { Boolean = 1, Int32 = 8 };

// The ids used for writing. The decoder takes other numbers as well, as long as no id repeats and
// the references between records agree.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kLibraryId = 2;
constexpr std::int32_t kFirstArrayId = 3;
constexpr std::string_view kClassName = "SaveData";

enum class MemberKind { Bool, Int32, BoolArray };

// One entry per SaveData member, in file order; exactly one pointer is set, matching `kind`.
struct Member {
  std::string_view name;
  MemberKind kind;
  bool SaveData::*boolField = nullptr;
  std::int32_t SaveData::*intField = nullptr;
  std::optional<std::vector<bool>> SaveData::*arrayField = nullptr;
};

// Building entries through these three functions keeps `kind` and the pointer in step. The encoder
// and decoder switch on `kind` and use the matching pointer without a null check.
constexpr Member BoolMember(std::string_view name, bool SaveData::*field) {
  return {name, MemberKind::Bool, field, nullptr, nullptr};
}
constexpr Member IntMember(std::string_view name, std::int32_t SaveData::*field) {
  return {name, MemberKind::Int32, nullptr, field, nullptr};
}
constexpr Member ArrayMember(std::string_view name, std::optional<std::vector<bool>> SaveData::*field) {
  return {name, MemberKind::BoolArray, nullptr, nullptr, field};
}

// ReadClass compares names and order exactly, so renaming, moving or adding an entry makes
// existing files unreadable. The size in the type has to follow the list: too small does not
// compile, too large leaves a blank member at the end.
constexpr std::array<Member, 11> kMembers = {
    BoolMember("policyAccepted", &SaveData::policyAccepted),
    ArrayMember("saveStateBool", &SaveData::saveStateBool),
    ArrayMember("completeBool", &SaveData::completeBool),
    IntMember("gemsCount", &SaveData::gemsCount),
    IntMember("coinCount", &SaveData::coinCount),
    IntMember("selectedPlayer", &SaveData::selectedPlayer),
    ArrayMember("purchased", &SaveData::purchased),
    BoolMember("firstTime", &SaveData::firstTime),
    BoolMember("tutorialComplete", &SaveData::tutorialComplete),
    ArrayMember("actUnlockBool", &SaveData::actUnlockBool),
    BoolMember("removeAds", &SaveData::removeAds),
};

// Neither type byte is enough alone. Bool and Int32 share the binary type Primitive and differ in
// the primitive type; a bool and a bool array share Boolean and differ in the binary type.
BinaryType BinaryTypeOf(MemberKind kind) {
  return kind == MemberKind::BoolArray ? BinaryType::PrimitiveArray : BinaryType::Primitive;
}
PrimitiveType PrimitiveTypeOf(MemberKind kind) {
  return kind == MemberKind::Int32 ? PrimitiveType::Int32 : PrimitiveType::Boolean;
}

// Used for messages only. The position in the table is the type code, so removing an entry would
// shift every name after it; a code past the end reads as unknown.
std::string_view RecordName(std::uint8_t type) {
  // clang-format off
  static constexpr std::array<std::string_view, 23> kNames = {
      "SerializationHeader", "ClassWithId", "SystemClassWithMembers", "ClassWithMembers",
      "SystemClassWithMembersAndTypes", "ClassWithMembersAndTypes", "BinaryObjectString", "BinaryArray",
      "MemberPrimitiveTyped", "MemberReference", "ObjectNull", "MessageEnd", "BinaryLibrary",
      "ObjectNullMultiple256", "ObjectNullMultiple", "ArraySinglePrimitive", "ArraySingleObject",
      "ArraySingleString", "", "", "", "MethodCall", "MethodReturn"};
  // clang-format on
  std::string_view name = type < kNames.size() ? kNames[type] : std::string_view{};
  return name.empty() ? "unknown" : name;
}

std::string_view BinaryTypeName(std::uint8_t type) {
  static constexpr std::array<std::string_view, 8> kNames = {
      "Primitive", "String", "Object", "SystemClass", "Class", "ObjectArray", "StringArray", "PrimitiveArray"};
  return type < kNames.size() ? kNames[type] : "unknown";
}

std::string_view PrimitiveTypeName(std::uint8_t type) {
  // clang-format off
  static constexpr std::array<std::string_view, 19> kNames = {
      "",      "Boolean",  "Byte",   "Char",   "",       "Decimal", "Double", "Int16",  "Int32", "Int64",
      "SByte", "Single", "TimeSpan", "DateTime", "UInt16", "UInt32", "UInt64", "Null", "String"};
  // clang-format on
  std::string_view name = type < kNames.size() ? kNames[type] : std::string_view{};
  return name.empty() ? "unknown" : name;
}

// Names read from a hostile file end up in messages; keep them short and printable.
std::string Printable(std::string_view text) {
  // The limit counts input bytes, not output characters: 48 unprintable bytes become 192
  // characters.
  constexpr std::size_t kMaxShown = 48;
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, so a name that really contains the text \x0a cannot be
    // mistaken for an escaped newline. The quote is escaped because the messages put names in
    // single quotes.
    if (c >= 0x20 && c < 0x7f && c != '\\' && c != '\'')
      out += static_cast<char>(c);
    else
      out += fmt::format("\\x{:02x}", c);
  }
  if (text.size() > kMaxShown) out += "...";
  return out;
}

// ---- Writing ------------------------------------------------------------------------------------

class Writer {
 public:
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  void Byte(Record value) { Byte(static_cast<std::uint8_t>(value)); }
  void Int32(std::int32_t value) {
    // Shifting an unsigned copy gives low byte first on any host: 258 is written as 02 01 00 00,
    // and -1 as four bytes of ff.
    auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
  void String(std::string_view text) {
    // The length prefix is the byte count, seven bits at a time, low bits first.
    std::size_t length = text.size();
    // The loop body runs at least once, so an empty string still gets its length byte 0. Length
    // 200 is written as c8 01: the low seven bits, 48 hex, with the continuation bit set, then the
    // remaining 1.
    do {
      auto low = static_cast<std::uint8_t>(length & 0x7f);
      length >>= 7;
      Byte(length != 0 ? static_cast<std::uint8_t>(low | 0x80) : low);
    } while (length != 0);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  // Moves the buffer out, so this is the last call on a writer.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// ---- Reading ------------------------------------------------------------------------------------

// A bounds-checked cursor over the input. The first failure is kept; every later read fails too,
// so the decoder can bail out with `if (!...) return` and the first cause is what gets reported.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Offset() const { return offset_; }
  // The subtraction cannot wrap, because each advance of `offset_` comes after a successful Need.
  std::size_t Remaining() const { return bytes_.size() - offset_; }
  const std::string& Error() const { return error_; }

  // Returns false in every case, so a caller can record the message and leave with one `return
  // Fail(...)`. A message that comes after the first is dropped.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  // The reads go through this check, and its test of `error_` is what makes a failure stick. The
  // count is compared with what remains rather than added to the offset, so a huge count cannot
  // overflow a sum.
  bool Need(std::size_t count, std::string_view what) {
    if (!error_.empty()) return false;
    if (count <= Remaining()) return true;
    return Fail(fmt::format("truncated at byte {} while reading {} (needs {} bytes, {} remain)", offset_, what, count,
                            Remaining()));
  }

  bool Byte(std::uint8_t& out, std::string_view what) {
    if (!Need(1, what)) return false;
    out = bytes_[offset_++];
    return true;
  }

  bool Int32(std::int32_t& out, std::string_view what) {
    if (!Need(4, what)) return false;
    std::uint32_t bits = 0;
    // Mirrors Writer::Int32 and depends on neither host byte order nor alignment: 2c 01 00 00
    // gives 300.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes_[offset_++]) << (8 * i);
    out = static_cast<std::int32_t>(bits);
    return true;
  }

  // Bools are refused unless 0 or 1: anything else means the file is damaged, and a damaged
  // save must not silently unlock levels.
  bool Bool(bool& out, std::string_view what) {
    // Saved first because Byte moves the offset on, and the message has to point at the value
    // itself.
    std::size_t at = offset_;
    std::uint8_t value = 0;
    if (!Byte(value, what)) return false;
    if (value > 1) return Fail(fmt::format("{} at byte {} holds {}, not a bool (0 or 1)", what, at, value));
    out = value == 1;
    return true;
  }

  // The next `count` bytes, which the caller has already made sure of with Need.
  std::span<const std::uint8_t> Take(std::size_t count) {
    std::span<const std::uint8_t> taken = bytes_.subspan(offset_, count);
    offset_ += count;
    return taken;
  }

  // The view points into the input, so a long string costs nothing until it is checked.
  bool String(std::string_view& out, std::string_view what) {
    std::size_t at = offset_;
    // Five groups of seven bits hold 35 bits, so the sum cannot wrap before the range check.
    std::uint64_t length = 0;
    // Each byte puts its low seven bits above those already read: c8 01 gives 72 + 128 = 200. A
    // padded form such as 80 00 is accepted and means 0. When the fifth byte still has its
    // continuation bit set, the prefix is refused without reading a sixth.
    for (int i = 0;; ++i) {
      if (i == 5) return Fail(fmt::format("length prefix of {} at byte {} is longer than 5 bytes", what, at));
      std::uint8_t part = 0;
      if (!Byte(part, what)) return false;
      length |= static_cast<std::uint64_t>(part & 0x7f) << (7 * i);
      if ((part & 0x80) == 0) break;
    }
    if (length > 0x7fffffffu)
      return Fail(fmt::format("length prefix of {} at byte {} is {}, above the largest string", what, at, length));
    // The cast comes after the range check, so the value fits even where size_t has 32 bits.
    auto size = static_cast<std::size_t>(length);
    if (!Need(size, what)) return false;
    out = std::string_view(reinterpret_cast<const char*>(bytes_.data() + offset_), size);
    offset_ += size;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t offset_ = 0;
  std::string error_;
};

// Decodes one stream into a temporary record; the caller gets it only when every check passed.
class Decoder {
 public:
  explicit Decoder(std::span<const std::uint8_t> bytes) : in_(bytes) {}

  // The && chain fixes the order of the stages and stops at the first that fails. On failure
  // `data` stays empty and the partly filled `data_` is dropped with the decoder. Success moves
  // the members out, so one Decoder serves one run.
  SaveDecodeResult Run() {
    SaveDecodeResult result;
    if (ReadHeader() && ReadRecords() && ResolveReferences()) {
      result.data = std::move(data_);
      result.libraryName = std::move(libraryName_);
    } else {
      result.error = in_.Error();
    }
    return result;
  }

 private:
  bool NotAllowed(std::size_t at, std::uint8_t type, std::string_view expected) {
    return in_.Fail(fmt::format("record type {} at byte {} is not allowed here ({}; expected {})", type, at,
                                RecordName(type), expected));
  }

  // Libraries, the root and arrays share one set of ids, so an array cannot take a library's
  // number. A repeated id would leave it unclear which record a reference means.
  bool Define(std::int32_t id, std::size_t at, std::string_view what) {
    if (!definedIds_.insert(id).second)
      return in_.Fail(fmt::format("{} at byte {} has id {}, which is already defined", what, at, id));
    return true;
  }

  // The fields sit at fixed places: type at byte 0, root id at 1, header id at 5, major version at
  // 9, minor at 13. The offsets written into the messages below depend on this being the first
  // read of the input.
  bool ReadHeader() {
    std::uint8_t type = 0;
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!in_.Byte(type, "the serialization header")) return false;
    if (type != static_cast<std::uint8_t>(Record::SerializationHeader))
      return NotAllowed(0, type, "SerializationHeader");
    if (!in_.Int32(rootId_, "the root id") || !in_.Int32(headerId, "the header id") ||
        !in_.Int32(major, "the major version") || !in_.Int32(minor, "the minor version"))
      return false;
    // Header ids other than -1 belong to remoting messages, never to a plain serialized object.
    if (headerId != -1) return in_.Fail(fmt::format("header id at byte 5 is {}, not -1", headerId));
    if (major != 1 || minor != 0)
      return in_.Fail(fmt::format("format version at byte 9 is {}.{}, not 1.0", major, minor));
    return true;
  }

  // The records up to MessageEnd, in whatever order the writer chose: libraries before the class that
  // names them, the root object once, its arrays before or after it. As the formatter does, an array
  // no member refers to is read past and ignored, and whatever follows MessageEnd is not read at all.
  bool ReadRecords() {
    bool rootRead = false;
    for (;;) {
      std::size_t at = in_.Offset();
      std::uint8_t type = 0;
      if (!in_.Byte(type, rootRead ? "the next record (MessageEnd is missing)" : "the root object record"))
        return false;
      switch (static_cast<Record>(type)) {
        case Record::BinaryLibrary:
          if (!ReadLibrary(at)) return false;
          break;
        case Record::ArraySinglePrimitive:
          if (!ReadArray(at)) return false;
          break;
        case Record::ClassWithMembersAndTypes:
          if (rootRead) return NotAllowed(at, type, "BinaryLibrary, ArraySinglePrimitive or MessageEnd");
          // The member values follow the class description directly, with no record type of their
          // own, so the two must be read as a pair and in this order.
          if (!ReadClass() || !ReadMemberValues()) return false;
          rootRead = true;
          break;
        case Record::MessageEnd:
          // An end marker before the root object would leave nothing to return, so it falls
          // through to the same error as an unexpected type.
          if (rootRead) return true;
          [[fallthrough]];
        default:
          return NotAllowed(at, type,
                            rootRead ? "BinaryLibrary, ArraySinglePrimitive or MessageEnd"
                                     : "BinaryLibrary, ArraySinglePrimitive or ClassWithMembersAndTypes");
      }
    }
  }

  bool ReadLibrary(std::size_t at) {
    std::int32_t id = 0;
    std::string_view name;
    if (!in_.Int32(id, "a library id") || !in_.String(name, "a library name")) return false;
    if (!Define(id, at, "library")) return false;
    // Copied because `name` is a view into the input, while the library name leaves with the
    // result.
    libraries_[id] = std::string(name);
    return true;
  }

  bool ReadClass() {
    // ReadRecords has already consumed the type byte, so the record began one byte back.
    std::size_t at = in_.Offset() - 1;
    std::int32_t objectId = 0;
    if (!in_.Int32(objectId, "the root object id")) return false;
    if (objectId != rootId_)
      return in_.Fail(
          fmt::format("root object at byte {} has id {}, but the header names root id {}", at, objectId, rootId_));
    if (!Define(objectId, at, "root object")) return false;

    std::size_t nameAt = in_.Offset();
    std::string_view className;
    if (!in_.String(className, "the class name")) return false;
    if (className != kClassName)
      return in_.Fail(fmt::format("root object is class '{}', not '{}' (name at byte {})", Printable(className),
                                  kClassName, nameAt));

    std::size_t countAt = in_.Offset();
    std::int32_t memberCount = 0;
    if (!in_.Int32(memberCount, "the member count")) return false;
    // The loops below run over `kMembers`, not over this count. If the two differed, the bytes
    // after the names would be read out of step.
    if (memberCount != static_cast<std::int32_t>(kMembers.size()))
      return in_.Fail(
          fmt::format("class 'SaveData' has {} members at byte {}, not {}", memberCount, countAt, kMembers.size()));

    // The description is stored by column: eleven names, then eleven binary types, then eleven
    // primitive types. That is why three loops pass over the same table, here and in
    // EncodeSaveData.
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      std::size_t memberAt = in_.Offset();
      std::string_view name;
      if (!in_.String(name, fmt::format("the name of member {}", i))) return false;
      if (name != kMembers[i].name)
        return in_.Fail(fmt::format("member {} at byte {} is named '{}', not '{}'", i, memberAt, Printable(name),
                                    kMembers[i].name));
    }
    for (const Member& member : kMembers) {
      std::size_t typeAt = in_.Offset();
      std::uint8_t type = 0;
      if (!in_.Byte(type, fmt::format("the binary type of member '{}'", member.name))) return false;
      auto expected = static_cast<std::uint8_t>(BinaryTypeOf(member.kind));
      if (type != expected)
        return in_.Fail(fmt::format("member '{}' has binary type {} ({}) at byte {}, not {} ({})", member.name, type,
                                    BinaryTypeName(type), typeAt, expected, BinaryTypeName(expected)));
    }
    // Every member here is a primitive or a primitive array, so each has exactly one
    // primitive-type byte of additional information.
    for (const Member& member : kMembers) {
      std::size_t typeAt = in_.Offset();
      std::uint8_t type = 0;
      if (!in_.Byte(type, fmt::format("the primitive type of member '{}'", member.name))) return false;
      auto expected = static_cast<std::uint8_t>(PrimitiveTypeOf(member.kind));
      if (type != expected)
        return in_.Fail(fmt::format("member '{}' has primitive type {} ({}) at byte {}, not {} ({})", member.name, type,
                                    PrimitiveTypeName(type), typeAt, expected, PrimitiveTypeName(expected)));
    }

    std::size_t libraryAt = in_.Offset();
    std::int32_t libraryId = 0;
    if (!in_.Int32(libraryId, "the library id of class 'SaveData'")) return false;
    auto library = libraries_.find(libraryId);
    if (library == libraries_.end())
      return in_.Fail(fmt::format("class 'SaveData' names library id {} at byte {}, which no library before it has",
                                  libraryId, libraryAt));
    libraryName_ = library->second;
    return true;
  }

  // Bools and ints are stored at once. For an array only the id is noted, since its record may
  // come later in the stream.
  bool ReadMemberValues() {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      const Member& member = kMembers[i];
      std::string what = fmt::format("member '{}'", member.name);
      switch (member.kind) {
        case MemberKind::Bool:
          if (!in_.Bool(data_.*member.boolField, what)) return false;
          break;
        case MemberKind::Int32:
          if (!in_.Int32(data_.*member.intField, what)) return false;
          break;
        case MemberKind::BoolArray: {
          std::size_t at = in_.Offset();
          std::uint8_t type = 0;
          if (!in_.Byte(type, what)) return false;
          // A null leaves the member absent, which differs from a reference to an array with no
          // elements: that one becomes an empty vector.
          if (type == static_cast<std::uint8_t>(Record::ObjectNull)) break;
          if (type != static_cast<std::uint8_t>(Record::MemberReference))
            return NotAllowed(at, type, fmt::format("MemberReference or ObjectNull for {}", what));
          std::int32_t id = 0;
          if (!in_.Int32(id, what)) return false;
          references_[i] = Reference{id, at};
          break;
        }
      }
    }
    return true;
  }

  // Arrays of any fixed-size primitive type are read past, so that one no member refers to can be
  // ignored; only Boolean arrays can be a member's value.
  bool ReadArray(std::size_t at) {
    std::int32_t id = 0, count = 0;
    std::uint8_t type = 0;
    if (!in_.Int32(id, "an array id")) return false;
    std::string what = fmt::format("array {}", id);
    if (!Define(id, at, "array") || !in_.Int32(count, what)) return false;
    // Refused before the cast to size_t, which would turn -1 into an enormous size.
    if (count < 0) return in_.Fail(fmt::format("array {} at byte {} has negative element count {}", id, at, count));
    if (!in_.Byte(type, what)) return false;
    std::size_t size = ElementSize(type);
    // Without a fixed element size the end of the array cannot be found, so decoding stops here
    // even when no member refers to this array.
    if (size == 0) return NotBooleanArray(id, at, type);
    // Checking against what is left bounds every later allocation by the input.
    auto bytes = static_cast<std::size_t>(count) * size;
    if (!in_.Need(bytes, fmt::format("{} ({} elements)", what, count))) return false;
    // Noted before Take moves the cursor, so that a message can give the position of a single
    // element as first + e.
    std::size_t first = in_.Offset();
    // Define has already refused a repeated id, so emplace does not meet an existing key. The
    // elements stay in the input; only a span to them is stored.
    arrays_.emplace(id, ArrayRecord{type, in_.Take(bytes), first, at});
    return true;
  }

  bool NotBooleanArray(std::int32_t id, std::size_t at, std::uint8_t type) {
    return in_.Fail(fmt::format("array {} at byte {} holds primitive type {} ({}), not Boolean", id, at, type,
                                PrimitiveTypeName(type)));
  }

  // The bytes one element of an array of primitive `type` takes, or 0 for types whose elements differ
  // in size (Char, Decimal, String) and for codes that are not a type.
  static std::size_t ElementSize(std::uint8_t type) {
    switch (type) {
      case 1:
      case 2:
      case 10: return 1;  // Boolean, Byte, SByte
      case 7:
      case 14: return 2;  // Int16, UInt16
      case 8:
      case 11:
      case 15: return 4;  // Int32, Single, UInt32
      case 6:
      case 9:
      case 12:
      case 13:
      case 16: return 8;  // Double, Int64, TimeSpan, DateTime, UInt64
      default: return 0;
    }
  }

  // Runs once MessageEnd has been reached and the arrays are all known, so it does not matter
  // whether an array came before or after the root. Slots are filled for array members alone,
  // which is what makes `arrayField` usable below.
  bool ResolveReferences() {
    for (std::size_t i = 0; i < kMembers.size(); ++i) {
      if (!references_[i]) continue;
      const Reference& ref = *references_[i];
      auto found = arrays_.find(ref.id);
      if (found == arrays_.end()) {
        // Tells an id that belongs to the root or a library apart from one that appears nowhere,
        // so the message names the actual mistake.
        if (definedIds_.contains(ref.id))
          return in_.Fail(fmt::format("member '{}' at byte {} refers to id {}, which is not a Boolean array",
                                      kMembers[i].name, ref.at, ref.id));
        return in_.Fail(fmt::format("member '{}' at byte {} refers to id {}, which the file never defines",
                                    kMembers[i].name, ref.at, ref.id));
      }
      const ArrayRecord& array = found->second;
      // The type is judged here and not in ReadArray: an Int32 array is an error only when a
      // member points at it.
      if (array.type != static_cast<std::uint8_t>(PrimitiveType::Boolean))
        return NotBooleanArray(ref.id, array.at, array.type);
      // Two members may share one array object; each gets its own copy.
      std::vector<bool> values(array.elements.size());
      for (std::size_t e = 0; e < values.size(); ++e) {
        // Elements are also checked only for arrays in use. With the first element at byte 120, a
        // bad element 3 is reported at byte 123.
        if (array.elements[e] > 1)
          return in_.Fail(fmt::format("element {} of array {} at byte {} holds {}, not a bool (0 or 1)", e, ref.id,
                                      array.first + e, array.elements[e]));
        values[e] = array.elements[e] == 1;
      }
      data_.*kMembers[i].arrayField = std::move(values);
    }
    return true;
  }

  struct Reference {
    std::int32_t id;
    // Offset of the MemberReference record, kept for messages.
    std::size_t at;
  };
  struct ArrayRecord {
    std::uint8_t type;
    std::span<const std::uint8_t> elements;  ///< into the input
    std::size_t first;                       ///< offset of the first element
    std::size_t at;                          ///< offset of the record
  };

  Reader in_;
  SaveData data_;
  std::string libraryName_;
  std::int32_t rootId_ = 0;
  // Holds the root's id as well, which neither map below contains.
  std::set<std::int32_t> definedIds_;
  std::map<std::int32_t, std::string> libraries_;
  std::map<std::int32_t, ArrayRecord> arrays_;
  // Indexed like `kMembers`; an empty slot is a bool, an int or a null array.
  std::array<std::optional<Reference>, kMembers.size()> references_;
};

}  // namespace

std::vector<std::uint8_t> EncodeSaveData(const SaveData& data, std::string_view libraryName) {
  Writer out;
  // Type, root id, header id -1 and version 1.0, the values ReadHeader insists on. The root id has
  // to equal the object id in the class record further down.
  out.Byte(Record::SerializationHeader);
  out.Int32(kRootId);
  out.Int32(-1);
  out.Int32(1);
  out.Int32(0);

  out.Byte(Record::BinaryLibrary);
  out.Int32(kLibraryId);
  out.String(libraryName);

  out.Byte(Record::ClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String(kClassName);
  out.Int32(static_cast<std::int32_t>(kMembers.size()));
  for (const Member& member : kMembers) out.String(member.name);
  for (const Member& member : kMembers) out.Byte(static_cast<std::uint8_t>(BinaryTypeOf(member.kind)));
  for (const Member& member : kMembers) out.Byte(static_cast<std::uint8_t>(PrimitiveTypeOf(member.kind)));
  out.Int32(kLibraryId);

  // Ids follow the formatter's numbering: root, library, then the arrays in member order.
  std::int32_t nextId = kFirstArrayId;
  // Pointers into `data`, so no flags are copied. The list holds just the arrays that are present,
  // in the order their ids are handed out.
  std::vector<const std::vector<bool>*> arrays;
  for (const Member& member : kMembers) {
    switch (member.kind) {
      case MemberKind::Bool: out.Byte(data.*member.boolField ? 1 : 0); break;
      case MemberKind::Int32: out.Int32(data.*member.intField); break;
      case MemberKind::BoolArray:
        if (const auto& array = data.*member.arrayField) {
          out.Byte(Record::MemberReference);
          // An absent array uses up no id: with only completeBool and purchased present, they get
          // 3 and 4.
          out.Int32(nextId++);
          arrays.push_back(&*array);
        } else {
          out.Byte(Record::ObjectNull);
        }
        break;
    }
  }

  // Starts again at the same number and steps once per array, which repeats the ids given out
  // above. Both loops must keep the same order, or a member would point at another member's flags.
  std::int32_t id = kFirstArrayId;
  for (const std::vector<bool>* array : arrays) {
    out.Byte(Record::ArraySinglePrimitive);
    out.Int32(id++);
    out.Int32(static_cast<std::int32_t>(array->size()));
    out.Byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
    for (bool value : *array) out.Byte(value ? 1 : 0);
  }
  // Without this byte ReadRecords would look for one more record and refuse the file as truncated.
  out.Byte(Record::MessageEnd);
  return out.Take();
}

SaveDecodeResult DecodeSaveData(std::span<const std::uint8_t> bytes) { return Decoder(bytes).Run(); }

SaveDecodeResult ReadSaveFile(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  // An empty string means success. A read error is passed on as it is, while a decoding error gets
  // the path put in front below, because the decoder sees only bytes.
  std::string error = engine::ReadWholeFile(path, bytes, kMaxSaveFileBytes);
  if (!error.empty()) return {std::nullopt, std::move(error), {}};
  SaveDecodeResult result = DecodeSaveData(bytes);
  if (!result.data) result.error = fmt::format("{}: {}", path.string(), result.error);
  return result;
}

// The record is encoded completely in memory before the write begins, and the returned text is
// what WriteFileAtomically reports.
std::string WriteSaveFile(const std::filesystem::path& path, const SaveData& data, std::string_view libraryName) {
  return engine::WriteFileAtomically(path, EncodeSaveData(data, libraryName));
}

}  // namespace game
