#include "core/clipboard_formats/clip_filter.h"

#include <array>
#include <charconv>
#include <set>
#include <utility>

#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/json/json_reader.h"
#include "core/json/json_writer.h"

namespace vantrell {

namespace {

constexpr std::string_view kMaskPrefix = "mask:";

struct NamedTab {
  std::string_view name;
  std::string_view type;
  std::int32_t bits;
};

// The earlier edition's default tab names, which typed an item by its name.
constexpr std::array<NamedTab, 9> kEarlierTabNames{{
    {"默认", "all", 1},
    {"文本", "text", 2},
    {"所有文本", "text", 2},
    {"纯文本", "plaintext", 32},
    {"富文本", "richtext", 64},
    {"图片", "image", 4},
    {"文件", "file", 8},
    {"网址", "url", 128},
    {"步骤", "other", 16},
}};

bool is_star_tab_name(std::string_view name) { return name == "无星标" || name == "星标" || name == "置顶"; }

std::string lowered(std::string_view text) { return text::ascii_lower(text::trim(text)); }

std::optional<std::int32_t> word_bits(std::string_view word) {
  static constexpr std::array<std::pair<std::string_view, std::int32_t>, 12> kWords{{
      {"all", 1}, {"url", 128}, {"text", 2}, {"rich", 64}, {"html", 64}, {"file", 8},
      {"step", 16}, {"plain", 32}, {"image", 4}, {"other", 16}, {"richtext", 64}, {"plaintext", 32},
  }};
  for (const auto& [name, bits] : kWords)
    if (name == word) return bits;
  return std::nullopt;
}

}  // namespace

std::optional<std::int32_t> parse_signed_i32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 2'147'483'648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2'147'483'647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::vector<ClipFilterItemDto> default_clip_filter_items() {
  return {new_filter_item("", "all", 1),   new_filter_item("", "text", 2), new_filter_item("", "richtext", 64),
          new_filter_item("", "image", 4), new_filter_item("", "file", 8), new_filter_item("", "url", 128)};
}

ClipFilterItemDto new_filter_item(std::string_view display_name, std::string_view type, std::int32_t item_type) {
  return ClipFilterItemDto{new_uuid_v4_hex(), std::string(display_name), std::string(type), item_type, 0, ""};
}

bool is_known_filter_type(std::string_view text) {
  const std::string word = lowered(text);
  if (word.empty()) return false;
  if (word_bits(word) || word == "star" || word == "default") return true;
  return word.starts_with(kMaskPrefix);
}

std::int32_t filter_bits_from_type(std::string_view text) {
  const std::string word = lowered(text);
  if (word.starts_with(kMaskPrefix))
    return parse_signed_i32(std::string_view(word).substr(kMaskPrefix.size())).value_or(1);
  return word_bits(word).value_or(1);
}

std::string filter_type_from_bits(std::int32_t bits) {
  switch (bits) {
    case 0:
    case 1: return "all";
    case 2: return "text";
    case 4: return "image";
    case 8: return "file";
    case 16: return "other";
    case 32: return "plaintext";
    case 64: return "richtext";
    case 128: return "url";
    default: return std::string(kMaskPrefix) + std::to_string(bits);
  }
}

std::string canonical_filter_type(std::string_view text) {
  std::string word = lowered(text);
  if (word == "rich" || word == "html") return "richtext";
  if (word == "step") return "other";
  if (word == "plain") return "plaintext";
  if (word == "default") return "all";
  return word;
}

ClipFilterItemDto normalize_filter_item(ClipFilterItemDto item) {
  item.id = std::string(text::trim(item.id));
  item.display_name = std::string(text::trim(item.display_name));
  item.star_type = 0;
  const std::string type(text::trim(item.type));
  if (is_known_filter_type(type)) {
    item.item_type = filter_bits_from_type(type);
    item.type = canonical_filter_type(type);
    return item;
  }
  if (item.item_type != 0) {
    item.type = filter_type_from_bits(item.item_type);
    return item;
  }
  for (const NamedTab& tab : kEarlierTabNames) {
    if (tab.name == item.display_name) {
      item.type = std::string(tab.type);
      item.item_type = tab.bits;
      return item;
    }
  }
  item.type = type.empty() ? std::string("all") : canonical_filter_type(type);
  item.item_type = 1;
  return item;
}

std::vector<ClipFilterItemDto> normalize_filter_items(std::vector<ClipFilterItemDto> items) {
  std::vector<ClipFilterItemDto> kept;
  std::set<std::string, std::less<>> ids;
  for (ClipFilterItemDto& item : items) {
    const std::string_view type = text::trim(item.type);
    if (item.star_type != 0 || text::equals_ascii_ci(type, "star")) continue;
    if (item.item_type == 0 && !is_known_filter_type(type) && is_star_tab_name(text::trim(item.display_name))) continue;
    ClipFilterItemDto normal = normalize_filter_item(std::move(item));
    if (normal.id.empty() || ids.contains(normal.id)) normal.id = new_uuid_v4_hex();
    ids.insert(normal.id);
    kept.push_back(std::move(normal));
  }
  if (kept.empty()) return default_clip_filter_items();
  return kept;
}

namespace {

const json::Value* first_present(const json::Object& object, std::string_view key, std::string_view alternative) {
  if (const json::Value* v = object.find(key)) return v;
  return object.find(alternative);
}

}  // namespace

std::string json_text_field(const json::Object& object, std::string_view key, std::string_view alternative) {
  const json::Value* v = first_present(object, key, alternative);
  if (v == nullptr || !v->is_string()) return {};
  return *v->as_string();
}

std::int32_t json_int_field(const json::Object& object, std::string_view key, std::string_view alternative) {
  const json::Value* v = first_present(object, key, alternative);
  if (v == nullptr) return 0;
  if (const std::string* s = v->as_string()) return parse_signed_i32(*s).value_or(0);
  if (v->is_number()) {
    // Integers of the 64-bit range keep their low 32 bits, as a cast did in
    // the earlier edition; fractions and exponents are no item type.
    if (std::optional<std::int64_t> n = v->as_i64()) return static_cast<std::int32_t>(static_cast<std::uint32_t>(*n));
  }
  return 0;
}

std::vector<ClipFilterItemDto> read_filter_items(const json::Value& value) {
  if (const std::string* s = value.as_string()) {
    const std::string_view trimmed = text::trim(*s);
    if (trimmed.empty()) return default_clip_filter_items();
    Result<json::Value> parsed = json::json_from_slice(trimmed);
    if (!parsed) return default_clip_filter_items();
    return read_filter_items(*parsed);
  }
  const json::Array* array = value.as_array();
  if (array == nullptr) return default_clip_filter_items();
  std::vector<ClipFilterItemDto> items;
  for (const json::Value& element : *array) {
    const json::Object* o = element.as_object();
    if (o == nullptr) continue;
    items.push_back(ClipFilterItemDto{
        json_text_field(*o, "id", "Id"), json_text_field(*o, "displayName", "DisplayName"),
        json_text_field(*o, "type", "Type"), json_int_field(*o, "itemType", "ItemType"),
        json_int_field(*o, "starType", "StarType"), json_text_field(*o, "icon", "Icon")});
  }
  return normalize_filter_items(std::move(items));
}

std::string filter_items_form_json(std::vector<ClipFilterItemDto> items) {
  json::Array out;
  for (const ClipFilterItemDto& item : normalize_filter_items(std::move(items))) {
    json::Object o;
    o.push_back("id", item.id);
    o.push_back("displayName", item.display_name);
    o.push_back("type", item.type);
    o.push_back("itemType", item.item_type);
    o.push_back("starType", item.star_type);
    out.push_back(json::Value(std::move(o)));
  }
  return json::json_to_vec(json::Value(std::move(out)));
}

}  // namespace vantrell
