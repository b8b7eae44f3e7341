#include "http/body_readers.h"

#include <fmt/format.h>

#include "core/base/text.h"
#include "core/base/url.h"
#include "core/json/json_reader.h"
#include "http/responses.h"

namespace vantrell::http {

namespace {

// Length of the sequence a lead byte announces; 0 for a byte that cannot
// start one.
std::size_t sequence_length(unsigned char b) {
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::optional<std::string> utf8_error_description(std::string_view bytes) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    if (text::decode_utf8_at(bytes, pos)) continue;
    const std::size_t wanted = sequence_length(static_cast<unsigned char>(bytes[start]));
    // How many bytes form the longest valid prefix of the broken sequence.
    std::size_t valid = 1;
    if (wanted > 1) {
      while (valid < wanted && start + valid < bytes.size() &&
             (static_cast<unsigned char>(bytes[start + valid]) & 0xC0) == 0x80) {
        ++valid;
      }
      if (start + valid >= bytes.size() && valid < wanted) {
        return fmt::format("incomplete utf-8 byte sequence from index {}", start);
      }
      if (valid >= wanted) valid = 1;
    }
    return fmt::format("invalid utf-8 sequence of {} bytes from index {}", valid, start);
  }
  return std::nullopt;
}

Result<std::optional<json::Value>> parse_json_body(std::string_view body) {
  if (auto invalid = utf8_error_description(body)) return fail(Error::json(std::move(*invalid)));
  if (text::is_blank(body)) return std::optional<json::Value>();
  auto value = json::json_from_slice(body);
  if (!value) return fail(value.error());
  return std::optional<json::Value>(std::move(*value));
}

std::expected<std::optional<json::Value>, ApiResponse> parse_json_body_or_error(std::string_view body) {
  auto parsed = parse_json_body(body);
  if (!parsed) return std::unexpected(error_answer(500, parsed.error().message));
  return std::move(*parsed);
}

std::optional<json::Value> parse_json_body_lenient(std::string_view body) {
  auto parsed = parse_json_body(body);
  if (!parsed) return std::nullopt;
  return std::move(*parsed);
}

bool is_json_content_type(std::string_view value) {
  const std::string lower = text::ascii_lower(value);
  std::string_view essence = lower;
  essence = essence.substr(0, essence.find(';'));
  while (!essence.empty() && (essence.back() == ' ' || essence.back() == '\t')) essence.remove_suffix(1);
  while (!essence.empty() && (essence.front() == ' ' || essence.front() == '\t')) essence.remove_prefix(1);
  if (!essence.starts_with("application/")) return false;
  const std::string_view subtype = essence.substr(12);
  return subtype == "json" || (subtype.size() > 5 && subtype.ends_with("+json"));
}

std::expected<json::Value, ApiResponse> read_json_body(const ApiRequest& request) {
  const auto type = header_value(request.headers, "content-type");
  if (!type || !is_visible_text(*type) || !is_json_content_type(*type)) {
    return std::unexpected(plain_answer(415, "Expected request with `Content-Type: application/json`"));
  }
  auto value = json::json_from_slice(request.body);
  if (!value) {
    return std::unexpected(
        plain_answer(400, fmt::format("Failed to parse the request body as JSON: {}", value.error().message)));
  }
  return std::move(*value);
}

std::expected<std::optional<json::Value>, ApiResponse> read_optional_json_body(const ApiRequest& request) {
  if (!header_value(request.headers, "content-type")) return std::optional<json::Value>();
  auto value = read_json_body(request);
  if (!value) return std::unexpected(std::move(value.error()));
  return std::optional<json::Value>(std::move(*value));
}

std::expected<std::string_view, ApiResponse> read_body_text(const ApiRequest& request) {
  if (auto invalid = utf8_error_description(request.body)) {
    return std::unexpected(plain_answer(400, "Request body didn't contain valid UTF-8: " + *invalid));
  }
  return std::string_view(request.body);
}

std::vector<std::pair<std::string, std::string>> parse_form_pairs(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const auto decode = [](std::string_view part) {
    std::string plus(part);
    for (char& c : plus) {
      if (c == '+') c = ' ';
    }
    return text::sanitize_utf8(url::percent_decode(plus));
  };
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    pairs.emplace_back(decode(piece.substr(0, eq)),
                       eq == std::string_view::npos ? std::string() : decode(piece.substr(eq + 1)));
  }
  return pairs;
}

std::expected<std::vector<std::optional<std::string>>, ApiResponse> read_query_record(
    std::string_view query, std::span<const std::string_view> fields) {
  std::vector<std::optional<std::string>> values(fields.size());
  for (auto& [key, value] : parse_form_pairs(query)) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (key != fields[i]) continue;
      if (values[i]) {
        return std::unexpected(plain_answer(
            400, fmt::format("Failed to deserialize query string: duplicate field `{}`", fields[i])));
      }
      values[i] = std::move(value);
    }
  }
  return values;
}

}  // namespace vantrell::http
