#include "http/responses.h"

#include <cstdint>

#include "core/base/text.h"
#include "core/json/json_writer.h"

namespace vantrell::http {

namespace {

bool is_header_value(std::string_view value) {
  for (char c : value) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
  }
  return true;
}

std::string ascii_trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t");
  return std::string(s.substr(first, last - first + 1));
}

// One or more digits after at most one "+", fitting 64 unsigned bits.
std::optional<std::uint64_t> range_number(std::string_view s) {
  if (s.starts_with('+')) s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

struct ByteSpan {
  std::uint64_t first = 0;
  std::uint64_t last = 0;
};

// Nothing: unsatisfiable.
std::optional<ByteSpan> resolve_range(std::string_view spec, std::uint64_t length) {
  if (spec.empty()) return std::nullopt;
  if (spec.front() == '-') {
    const auto n = range_number(spec.substr(1));
    if (!n || length == 0 || *n == 0) return std::nullopt;
    return ByteSpan{*n >= length ? 0 : length - *n, length - 1};
  }
  const std::size_t dash = spec.find('-');
  const auto first = range_number(spec.substr(0, dash));
  if (!first || *first >= length) return std::nullopt;
  std::uint64_t last = length - 1;
  if (dash != std::string_view::npos && dash + 1 < spec.size()) {
    const auto end = range_number(spec.substr(dash + 1));
    if (!end || *end < *first) return std::nullopt;
    last = std::min(*end, length - 1);
  }
  return ByteSpan{*first, last};
}

ApiResponse header_value_failure() { return plain_answer(500, "failed to parse header value"); }

}  // namespace

void apply_cors_headers(HeaderList& headers, const std::optional<std::string>& origin) {
  headers.emplace_back("Vary", "Origin");
  if (!origin) return;
  set_header(headers, "Access-Control-Allow-Origin", *origin);
  set_header(headers, "Access-Control-Allow-Methods", "GET, POST, DELETE, HEAD, OPTIONS");
  set_header(headers, "Access-Control-Allow-Headers", "Content-Type, X-Clip-Web-Session");
  set_header(headers, "access-control-allow-private-network", "true");
}

void add_json_charset(HeaderList& headers) {
  for (auto& [name, value] : headers) {
    if (!text::equals_ascii_ci(name, "content-type")) continue;
    if (value == kJsonType) value = std::string(kJsonCharsetType);
    return;
  }
}

bool is_plain_error_answer(const ApiResponse& response) {
  if (response.status != 400 && response.status != 422) return false;
  const auto type = header_value(response.headers, "content-type");
  if (!type || type->empty() || !is_visible_text(*type)) return true;
  return !text::starts_with_ascii_ci(*type, kJsonType);
}

ApiResponse not_found_response(std::string_view path) {
  if (path.size() >= 10 && text::equals_ascii_ci(path.substr(0, 10), "/api/menu/")) return ApiResponse{404, {}, {}};
  return error_answer(404, "Not found");
}

ApiResponse json_answer(const json::Value& value, unsigned status) {
  ApiResponse response{status, {{"Content-Type", std::string(kJsonType)}}, {}};
  response.body.reserve(128);
  response.body = json::json_to_vec(value);
  return response;
}

ApiResponse error_answer(unsigned status, std::string_view text) {
  json::Object object;
  object.push_back("error", std::string(text));
  return json_answer(object, status);
}

ApiResponse plain_answer(unsigned status, std::string_view text) {
  return ApiResponse{status, {{"Content-Type", std::string(kPlainType)}}, std::string(text)};
}

ApiResponse handler_failure_response(const std::optional<std::string>& message) {
  return error_answer(500, message ? std::string_view(*message) : std::string_view("Internal Server Error"));
}

ApiResponse join_failure_answer(std::string_view text) {
  json::Object object;
  object.push_back("message", std::string(text));
  return json_answer(object, 500);
}

ApiResponse bytes_response(std::string_view method, std::string_view content_type, std::string_view content) {
  if (!is_header_value(content_type)) return header_value_failure();
  ApiResponse response{200, {{"Content-Type", std::string(content_type)}}, {}};
  if (method == "HEAD") {
    response.headers.emplace_back("Content-Length", std::to_string(content.size()));
  } else {
    response.body.assign(content);
  }
  return response;
}

ApiResponse byte_range_response(std::string_view method, std::string_view content_type, std::string_view content,
                                const std::optional<std::string_view>& range) {
  const std::uint64_t length = content.size();
  const bool head = method == "HEAD";
  std::optional<std::string> spec;
  if (range && is_visible_text(*range)) {
    const std::string trimmed = ascii_trim(*range);
    if (trimmed.size() > 5 && trimmed.starts_with("bytes=")) {
      std::string_view rest = std::string_view(trimmed).substr(6);
      spec = ascii_trim(rest.substr(0, rest.find(',')));
    }
  }
  if (spec) {
    const auto span = resolve_range(*spec, length);
    if (!span) {
      return ApiResponse{416, {{"Accept-Ranges", "bytes"}, {"Content-Range", "bytes */" + std::to_string(length)}}, {}};
    }
    if (!is_header_value(content_type)) return header_value_failure();
    const std::uint64_t count = span->last - span->first + 1;
    ApiResponse response{206,
                         {{"Content-Type", std::string(content_type)},
                          {"Accept-Ranges", "bytes"},
                          {"Content-Range", "bytes " + std::to_string(span->first) + "-" +
                                                std::to_string(span->last) + "/" + std::to_string(length)},
                          {"Content-Length", std::to_string(count)}},
                         {}};
    if (!head) response.body.assign(content.substr(span->first, count));
    return response;
  }
  if (!is_header_value(content_type)) return header_value_failure();
  ApiResponse response{200,
                       {{"Content-Type", std::string(content_type)},
                        {"Accept-Ranges", "bytes"},
                        {"Content-Length", std::to_string(length)}},
                       {}};
  if (!head) response.body.assign(content);
  return response;
}

}  // namespace vantrell::http
