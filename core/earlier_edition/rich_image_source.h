#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/earlier_edition/rich_markup_scan.h"

// The checks behind the image-reference pass over rich content (see
// import_assets.h): what one source value names, the character
// entities allowed in it, the URLs of a srcset and of CSS, and tags left
// open. Every refusal is a message for the user.
namespace vantrell {

// What a source value names after its entities are decoded and it is
// trimmed: nothing (the value stays as written: empty, "#...", a web, inline
// or in-document reference, a relative reference of a remote page) or the
// local path to resolve.
Result<std::optional<std::string>> classify_image_source(std::string_view value, bool remote_source, bool html);

// "&lt;" "&gt;" "&amp;" "&sol;" "&Tab;" "&quot;" "&apos;" "&bsol;" "&nbsp;"
// "&colon;" "&NewLine;" and numeric references decoded; any other entity is
// refused.
Result<std::string> decode_character_entities(std::string_view value);

// The candidate URLs of a srcset value, without their descriptors.
std::vector<std::string> split_srcset_urls(std::string_view srcset);

// Refuses a CSS image url() that names a local file.
Status check_css_image_urls(std::string_view css, bool remote_source);

// Refuses a run of text outside tags that still holds an image tag's start.
Status find_unclosed_image_tag(std::string_view text, bool rich_edit);

// The value of a tag's first "type" attribute (any letter case), as written.
std::optional<std::string_view> type_attribute_value(const std::vector<rich_markup::Attribute>& attributes);

}  // namespace vantrell
