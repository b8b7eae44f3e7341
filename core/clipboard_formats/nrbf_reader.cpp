#include "core/clipboard_formats/nrbf_reader.h"

#include <array>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/base/text.h"
#include "core/json/json_writer.h"

namespace vantrell::nrbf {

namespace {

// Record types of the stream.
enum : std::uint8_t {
  kSerializationHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembers = 2,
  kClassWithMembers = 3,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kBinaryObjectString = 6,
  kBinaryArray = 7,
  kMemberPrimitiveTyped = 8,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kBinaryLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySinglePrimitive = 15,
  kArraySingleObject = 16,
  kArraySingleString = 17,
};

// Member type kinds (BinaryTypeEnum).
enum : std::uint8_t {
  kTypePrimitive = 0,
  kTypeSystemClass = 3,
  kTypeClass = 4,
  kTypePrimitiveArray = 7,
};

struct MemberType {
  bool primitive = false;
  std::uint8_t primitive_type = 0;
};

struct ClassDescription {
  std::string name;
  std::vector<std::string> member_names;
  std::vector<MemberType> member_types;
};

struct MemberValue {
  enum class Kind { null, object, primitive };
  Kind kind = Kind::null;
  std::int32_t id = 0;
};

struct StoredObject {
  enum class Kind { instance, string, array };
  Kind kind = Kind::array;
  std::shared_ptr<const ClassDescription> description;
  std::vector<MemberValue> values;
  std::string text;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> data) : data_(data) {}

  std::optional<std::string> read() {
    auto json = read_stream();
    if (failed_) return std::nullopt;
    return json;
  }

  std::uint32_t units_spent() const { return kWorkBudget - budget_; }

 private:
  // Failure is sticky: once set, every step reads nothing and every loop
  // ends, so no partial result can escape.
  void refuse() { failed_ = true; }

  void spend(std::uint64_t units) {
    if (units > budget_) return refuse();
    budget_ -= static_cast<std::uint32_t>(units);
  }

  std::uint8_t byte() {
    if (failed_ || pos_ >= data_.size()) {
      refuse();
      return 0;
    }
    return data_[pos_++];
  }

  void skip(std::size_t n) {
    if (failed_ || n > data_.size() - pos_) return refuse();
    pos_ += n;
  }

  std::int32_t i32() {
    if (failed_ || data_.size() - pos_ < 4) {
      refuse();
      return 0;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }

  // A 7-bit-group length (at most five bytes, below 2^31), then that many
  // bytes of valid UTF-8 inside the input. Copied only when `keep` is set.
  std::string_view read_length_prefixed_string() {
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
      const std::uint8_t b = byte();
      if (failed_) return {};
      if (i == 4) {
        if (b > 7) {
          refuse();
          return {};
        }
        length |= static_cast<std::uint32_t>(b) << 28;
        break;
      }
      length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > data_.size() - pos_) {
      refuse();
      return {};
    }
    const std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), length);
    pos_ += length;
    if (!text::is_valid_utf8(s)) {
      refuse();
      return {};
    }
    return s;
  }

  static bool valid_primitive_type(std::uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

  void read_primitive_value(std::uint8_t type) {
    spend(1);
    switch (type) {
      case 1:
        if (byte() > 1) refuse();
        return;
      case 2:
      case 10:
        skip(1);
        return;
      case 3: {
        const std::uint8_t lead = byte();
        std::size_t length = 0;
        if (failed_ || lead < 0x80) return;
        if (lead >= 0xC2 && lead <= 0xDF) {
          length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
          length = 3;
        } else {
          return refuse();
        }
        const std::size_t start = pos_ - 1;
        skip(length - 1);
        if (failed_) return;
        const std::string_view c(reinterpret_cast<const char*>(data_.data() + start), length);
        if (!text::is_valid_utf8(c)) refuse();
        return;
      }
      case 5:
        read_length_prefixed_string();
        return;
      case 7:
      case 14:
        skip(2);
        return;
      case 8:
      case 11:
      case 15:
        skip(4);
        return;
      case 6:
      case 9:
      case 12:
      case 13:
      case 16:
        skip(8);
        return;
      default:
        refuse();
    }
  }

  void read_binary_library() {
    spend(1);
    const std::int32_t id = i32();
    if (id <= 0 || !library_ids_.insert(id).second) return refuse();
    read_length_prefixed_string();
  }

  void require_library(std::int32_t id) {
    if (!library_ids_.contains(id)) refuse();
  }

  MemberType read_member_type_info(std::uint8_t binary_type) {
    switch (binary_type) {
      case kTypePrimitive: {
        const std::uint8_t t = byte();
        if (!valid_primitive_type(t)) refuse();
        return {!failed_, t};
      }
      case kTypePrimitiveArray:
        if (!valid_primitive_type(byte())) refuse();
        return {};
      case kTypeSystemClass:
        read_length_prefixed_string();
        return {};
      case kTypeClass:
        read_length_prefixed_string();
        require_library(i32());
        return {};
      case 1:
      case 2:
      case 5:
      case 6:
        return {};
      default:
        refuse();
        return {};
    }
  }

  // Object ids are non-zero and new, and their number is bounded.
  std::int32_t register_object() {
    const std::int32_t id = i32();
    if (failed_ || id == 0 || object_ids_.size() >= kMaxObjects || !object_ids_.insert(id).second) refuse();
    return id;
  }

  MemberValue read_nrbf_record(std::uint8_t type, int depth) {
    if (depth > kMaxDepth) refuse();
    spend(1);
    if (failed_) return {};
    switch (type) {
      case kClassWithId:
      case kSystemClassWithMembers:
      case kClassWithMembers:
      case kSystemClassWithMembersAndTypes:
      case kClassWithMembersAndTypes:
        return read_class_record(type, depth);
      case kBinaryObjectString: {
        const std::int32_t id = register_object();
        StoredObject stored;
        stored.kind = StoredObject::Kind::string;
        stored.text = std::string(read_length_prefixed_string());
        objects_[id] = std::move(stored);
        return {MemberValue::Kind::object, id};
      }
      case kBinaryArray:
      case kArraySinglePrimitive:
      case kArraySingleObject:
      case kArraySingleString:
        return read_array_record(type, depth);
      case kMemberPrimitiveTyped: {
        const std::uint8_t t = byte();
        if (!valid_primitive_type(t)) refuse();
        read_primitive_value(t);
        return {MemberValue::Kind::primitive, 0};
      }
      case kMemberReference: {
        const std::int32_t id = i32();
        if (id == 0) refuse();
        pending_references_.push_back(id);
        return {MemberValue::Kind::object, id};
      }
      case kObjectNull:
        return {};
      default:
        refuse();
        return {};
    }
  }

  MemberValue read_class_record(std::uint8_t type, int depth) {
    const std::int32_t id = register_object();
    std::shared_ptr<const ClassDescription> description;
    if (type == kClassWithId) {
      const auto found = class_table_.find(i32());
      if (failed_ || found == class_table_.end()) {
        refuse();
        return {};
      }
      description = found->second;
    } else {
      auto made = std::make_shared<ClassDescription>();
      made->name = std::string(read_length_prefixed_string());
      const std::int32_t count = i32();
      if (count < 0 || static_cast<std::uint32_t>(count) > kMaxMembers) refuse();
      if (!failed_) spend(static_cast<std::uint32_t>(count));
      if (failed_) return {};
      std::unordered_set<std::string_view> seen;
      for (std::int32_t i = 0; i < count && !failed_; ++i) {
        const std::string_view name = read_length_prefixed_string();
        if (!seen.insert(name).second) refuse();
        made->member_names.emplace_back(name);
      }
      made->member_types.resize(static_cast<std::size_t>(count));
      if (type == kSystemClassWithMembersAndTypes || type == kClassWithMembersAndTypes) {
        std::vector<std::uint8_t> kinds(static_cast<std::size_t>(count));
        for (auto& k : kinds) k = byte();
        for (std::size_t i = 0; i < kinds.size() && !failed_; ++i) made->member_types[i] = read_member_type_info(kinds[i]);
      }
      if (type == kClassWithMembers || type == kClassWithMembersAndTypes) require_library(i32());
      description = made;
      class_table_[id] = description;
    }
    StoredObject stored;
    stored.kind = StoredObject::Kind::instance;
    stored.description = description;
    stored.values.reserve(description->member_types.size());
    for (const MemberType& member : description->member_types) {
      if (failed_) return {};
      if (member.primitive) {
        read_primitive_value(member.primitive_type);
        stored.values.push_back({MemberValue::Kind::primitive, 0});
        continue;
      }
      std::uint8_t next = byte();
      while (next == kBinaryLibrary && !failed_) {
        read_binary_library();
        next = byte();
      }
      stored.values.push_back(read_nrbf_record(next, depth + 1));
    }
    objects_[id] = std::move(stored);
    return {MemberValue::Kind::object, id};
  }

  std::uint32_t checked_length(std::int32_t n) {
    if (n < 0 || static_cast<std::uint32_t>(n) > kMaxArrayElements) {
      refuse();
      return 0;
    }
    return static_cast<std::uint32_t>(n);
  }

  MemberValue read_array_record(std::uint8_t type, int depth) {
    const std::int32_t id = register_object();
    std::uint64_t count = 0;
    MemberType element;
    if (type == kBinaryArray) {
      const std::uint8_t array_type = byte();
      if (array_type > 5) refuse();
      const std::int32_t rank = i32();
      if (rank < 1 || rank > kMaxRank || (rank != 1 && array_type != 2 && array_type != 5)) refuse();
      count = 1;
      for (std::int32_t i = 0; i < rank && !failed_; ++i) {
        count *= checked_length(i32());
        if (count > kMaxArrayElements) refuse();
      }
      if (failed_) return {};
      if (array_type >= 3) skip(4 * static_cast<std::size_t>(rank));
      element = read_member_type_info(byte());
    } else {
      count = checked_length(i32());
      if (type == kArraySinglePrimitive) {
        const std::uint8_t t = byte();
        if (!valid_primitive_type(t)) refuse();
        element = {true, t};
      }
    }
    spend(count);
    if (failed_) return {};
    objects_[id] = StoredObject{};
    if (element.primitive) {
      for (std::uint64_t i = 0; i < count && !failed_; ++i) read_primitive_value(element.primitive_type);
      return {MemberValue::Kind::object, id};
    }
    std::uint64_t total = 0;
    while (total < count && !failed_) {
      const std::uint8_t next = byte();
      std::uint64_t adds = 1;
      if (next == kBinaryLibrary) {
        read_binary_library();
        continue;
      }
      if (next == kObjectNullMultiple256 || next == kObjectNullMultiple) {
        spend(1);
        adds = next == kObjectNullMultiple256 ? byte() : static_cast<std::uint32_t>(i32());
        if (adds == 0 || adds > count) refuse();
      } else {
        read_nrbf_record(next, depth + 1);
      }
      total += adds;
      if (total > count) refuse();
    }
    return {MemberValue::Kind::object, id};
  }

  const StoredObject* resolve_class_instance(std::int32_t id) const {
    const auto found = objects_.find(id);
    if (found == objects_.end() || found->second.kind != StoredObject::Kind::instance) return nullptr;
    return &found->second;
  }

  // The member called `key`, or its compiler-made backing field.
  static const MemberValue* member_named(const StoredObject& instance, std::string_view key) {
    const auto& names = instance.description->member_names;
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string_view name = names[i];
      if (name.size() == key.size() + 17 && name.starts_with('<') && name.ends_with(">k__BackingField")) {
        name = name.substr(1, key.size());
      }
      if (name == key) return &instance.values[i];
    }
    return nullptr;
  }

  std::optional<std::string> read_stream() {
    if (data_.size() < 17 || byte() != kSerializationHeader) return std::nullopt;
    const std::int32_t root = i32();
    if (root <= 0 || i32() != -1 || i32() != 1 || i32() != 0 || pos_ >= data_.size()) return std::nullopt;
    for (bool ended = false; !ended && !failed_;) {
      const std::uint8_t type = byte();
      if ((type >= kClassWithId && type <= kBinaryArray) || (type >= kArraySinglePrimitive && type <= kArraySingleString)) {
        read_nrbf_record(type, 0);
      } else if (type == kBinaryLibrary) {
        read_binary_library();
      } else if (type == kMessageEnd) {
        for (; pos_ < data_.size(); ++pos_) {
          if (data_[pos_] != 0) return std::nullopt;
        }
        ended = true;
      } else {
        return std::nullopt;
      }
    }
    if (failed_) return std::nullopt;
    for (const std::int32_t id : pending_references_) {
      if (!objects_.contains(id)) return std::nullopt;
    }
    const StoredObject* item = resolve_class_instance(root);
    if (item == nullptr) return std::nullopt;
    if (item->description->name == "Tovrask.Common.ActionItemDragObject") {
      const MemberValue* action = member_named(*item, "Action");
      if (action == nullptr || action->kind != MemberValue::Kind::object) return std::nullopt;
      item = resolve_class_instance(action->id);
      if (item == nullptr) return std::nullopt;
    }
    if (item->description->name != "Tovrask.Common.ActionItem") return std::nullopt;
    static constexpr std::array<std::string_view, 6> kKeys = {"Id",   "Title",      "Description",
                                                              "Icon", "TemplateId", "SharedActionId"};
    std::string json = "{";
    for (const std::string_view key : kKeys) {
      const MemberValue* value = member_named(*item, key);
      if (value == nullptr || value->kind == MemberValue::Kind::null) continue;
      if (value->kind != MemberValue::Kind::object) return std::nullopt;
      const auto found = objects_.find(value->id);
      if (found == objects_.end() || found->second.kind != StoredObject::Kind::string) return std::nullopt;
      if (json.size() > 1) json += ',';
      json += json::json_quote_string(key);
      json += ':';
      json += json::json_quote_string(found->second.text);
    }
    json += '}';
    return json;
  }

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  std::uint32_t budget_ = kWorkBudget;
  bool failed_ = false;
  std::unordered_set<std::int32_t> object_ids_;
  std::unordered_set<std::int32_t> library_ids_;
  std::unordered_map<std::int32_t, std::shared_ptr<const ClassDescription>> class_table_;
  std::unordered_map<std::int32_t, StoredObject> objects_;
  std::vector<std::int32_t> pending_references_;
};

}  // namespace

ActionItemReading read_action_item(std::span<const std::uint8_t> stream) {
  Reader reader(stream);
  ActionItemReading reading;
  reading.json = reader.read();
  reading.units_spent = reader.units_spent();
  return reading;
}

}  // namespace vantrell::nrbf
