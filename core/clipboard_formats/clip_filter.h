#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/json_value.h"
#include "core/records/clip_filter_item.h"

// What a category tab of the history list means: reading and normalising
// the configured filter items, the built-in list, the text the settings form
// shows, and the conversion between type words and type bits. Pure functions.
namespace vantrell {

// The six built-in tabs (all, text, rich text, image, file, web link), each
// with a fresh id, no name and no icon.
std::vector<ClipFilterItemDto> default_clip_filter_items();

// An item with a fresh id, the given name, type word and bits, no icon and
// star type 0.
ClipFilterItemDto new_filter_item(std::string_view display_name, std::string_view type, std::int32_t item_type);

// A signed 32-bit decimal with an optional sign and nothing else around it.
std::optional<std::int32_t> parse_signed_i32(std::string_view text);

// Whether the text is a type word or a "mask:" form (malformed ones included).
bool is_known_filter_type(std::string_view text);
// Type word to bits; unknown words, "star" and "default" give 1.
std::int32_t filter_bits_from_type(std::string_view text);
// Bits to a type word; a set of several bits gives "mask:N".
std::string filter_type_from_bits(std::int32_t bits);
// The canonical spelling of a type word; other texts are only lower-cased.
std::string canonical_filter_type(std::string_view text);

// One item in canonical form: trimmed, typed (by word, bits or the earlier
// edition's tab name), star type 0.
ClipFilterItemDto normalize_filter_item(ClipFilterItemDto item);
// Drops star and pinned tabs, normalises the rest, gives repeated or empty
// ids a fresh one; the built-in list when nothing is left.
std::vector<ClipFilterItemDto> normalize_filter_items(std::vector<ClipFilterItemDto> items);

// Field readers that accept the earlier edition's PascalCase key after the
// camelCase one; the first key present decides.
std::string json_text_field(const json::Object& object, std::string_view key, std::string_view alternative);
std::int32_t json_int_field(const json::Object& object, std::string_view key, std::string_view alternative);

// A settings-form value (an array of items, or a text holding one) to a
// normalised list; anything unusable gives the built-in list.
std::vector<ClipFilterItemDto> read_filter_items(const json::Value& value);

// The compact JSON text of the normalised list shown in the settings form
// (no icon).
std::string filter_items_form_json(std::vector<ClipFilterItemDto> items);

}  // namespace vantrell
