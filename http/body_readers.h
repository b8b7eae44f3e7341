#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/json/json_value.h"
#include "http/api_types.h"

// Readers of request bodies and query strings with the frame's refusals.
// A refusal is a finished answer (often a plain-text 400 that the guard turns
// into a JSON error), returned unchanged by the handler.
namespace vantrell::http {

inline constexpr std::size_t kBodyLimit = 2'097'152;

// The UTF-8 decoder's description of the first invalid sequence, naming the
// byte index where it begins; nothing for valid text.
std::optional<std::string> utf8_error_description(std::string_view bytes);

// Blank (Unicode white space only): none. Invalid UTF-8: the decoder's
// description. Not one JSON value: the reader's message with line and column.
Result<std::optional<json::Value>> parse_json_body(std::string_view body);
// The same, with an error text answered as 500 {"error": text}.
std::expected<std::optional<json::Value>, ApiResponse> parse_json_body_or_error(std::string_view body);
// The same, with every failure as none.
std::optional<json::Value> parse_json_body_lenient(std::string_view body);

// application/json or application/<anything>+json, parameters allowed.
bool is_json_content_type(std::string_view value);

// The JSON extractor: 415 without a JSON Content-Type, 400 "Failed to parse
// the request body as JSON: …" for a body that is not one JSON value.
std::expected<json::Value, ApiResponse> read_json_body(const ApiRequest& request);
// Without any Content-Type header there is no body, whatever was sent; with
// one, read_json_body's rules.
std::expected<std::optional<json::Value>, ApiResponse> read_optional_json_body(const ApiRequest& request);
// The body as text: 400 "Request body didn't contain valid UTF-8: …".
std::expected<std::string_view, ApiResponse> read_body_text(const ApiRequest& request);

// URL-encoded form pairs ("+" is a space, percent escapes decoded, invalid
// UTF-8 replaced).
std::vector<std::pair<std::string, std::string>> parse_form_pairs(std::string_view query);

// A query record of optional text fields: keys matched exactly, other keys
// skipped, a repeated field refused with 400 "Failed to deserialize query
// string: duplicate field `name`". The values come back in `fields` order.
std::expected<std::vector<std::optional<std::string>>, ApiResponse> read_query_record(
    std::string_view query, std::span<const std::string_view> fields);

}  // namespace vantrell::http
