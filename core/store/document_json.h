#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/json/json_value.h"

// Small operations on the earlier edition's stored documents that the
// decoding and the write-back share: reading and writing a document text,
// its revision, and the image paths that those documents keep relative to the
// image folder.
namespace vantrell {

// The whole text as one JSON value (members keep their order); a failure is
// a store error with the parser's message, line and column.
Result<json::Value> parse_document_json(std::string_view text);
// A JSON error as a store error with the same text.
Error json_store_error(const Error& json_error);
// The value as compact JSON text.
std::string document_json_text(const json::Value& value);

// The fingerprint of a document row: 64 lower-case hexadecimal digits of the
// SHA-256 of the row token's bytes (nothing for no token), one 0x00 byte and
// the bytes of `Data`.
std::string document_revision(std::string_view data, std::optional<std::string_view> token);

// A relative image path (not absolute in the Windows sense) joined to
// `image_folder`; an absent or absolute path is returned as it is.
std::optional<std::string> resolve_image_path(const std::optional<std::string>& path, std::string_view image_folder);

// Whether two Windows paths name the same path component by component ("/"
// and "\" both separate; empty and "." components are ignored).
bool same_path_components(std::string_view a, std::string_view b);

}  // namespace vantrell
