#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json/json_value.h"
#include "http/api_types.h"

// The answer forms of the local HTTP API and the finishing touches the guard
// gives them (cross-origin headers, the JSON character set).
namespace vantrell::http {

inline constexpr std::string_view kJsonType = "application/json";
inline constexpr std::string_view kJsonCharsetType = "application/json; charset=utf-8";
inline constexpr std::string_view kPlainType = "text/plain; charset=utf-8";

// Vary: Origin after any Vary already there; with an accepted origin also the
// four access-control headers, each replacing earlier values.
void apply_cors_headers(HeaderList& headers, const std::optional<std::string>& origin);
// A Content-Type of exactly "application/json" gains "; charset=utf-8".
void add_json_charset(HeaderList& headers);
// Status 400 or 422 with a Content-Type that is missing, empty, not visible
// text, or does not begin with "application/json" (ASCII case ignored).
bool is_plain_error_answer(const ApiResponse& response);
// 404: empty and without a type under "/api/menu/" (ASCII case ignored),
// else {"error": "Not found"}.
ApiResponse not_found_response(std::string_view path);

// The value written compactly, Content-Type application/json.
ApiResponse json_answer(const json::Value& value, unsigned status = 200);
// {"error": text}.
ApiResponse error_answer(unsigned status, std::string_view text);
ApiResponse plain_answer(unsigned status, std::string_view text);
// A handler that failed unexpectedly: 500 {"error": message}, or "Internal
// Server Error" without one.
ApiResponse handler_failure_response(const std::optional<std::string>& message);
// A blocking-pool body that failed: 500 {"message": text}.
ApiResponse join_failure_answer(std::string_view text);

// Whole content; HEAD answers the headers without the body.
ApiResponse bytes_response(std::string_view method, std::string_view content_type, std::string_view content);
// A single byte range of the content when `range` asks for one ("bytes=");
// the whole content otherwise; 416 when the range cannot be served.
ApiResponse byte_range_response(std::string_view method, std::string_view content_type, std::string_view content,
                                const std::optional<std::string_view>& range);

}  // namespace vantrell::http
