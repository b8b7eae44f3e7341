#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The plain request and answer records of the local HTTP API. The server
// turns the wire form into these and back, so that the guard, the router and
// the handlers never see the HTTP library.
namespace vantrell::http {

// Header fields in the order they came or will go; names compare without
// regard to ASCII letter case, and a name may occur more than once.
using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ApiRequest {
  std::string method;     // "GET", "POST", … as sent
  std::string target;     // the request target as sent
  std::string authority;  // of an absolute-form target; empty otherwise
  std::string path;       // the target's path ("/" when empty), still percent-encoded
  std::string query;      // after "?", without it; empty when none
  bool has_query = false;
  HeaderList headers;
  std::string body;
};

struct ApiResponse {
  unsigned status = 200;
  HeaderList headers;
  std::string body;
};

// The first value of a header and whether the header occurs more than once.
struct SingleHeader {
  std::optional<std::string_view> value;
  bool repeated = false;
};
SingleHeader single_header_value(const HeaderList& headers, std::string_view name);

// The first value of a header, if any.
std::optional<std::string_view> header_value(const HeaderList& headers, std::string_view name);
// Removes every value of the header, then appends this one.
void set_header(HeaderList& headers, std::string_view name, std::string value);
void remove_header(HeaderList& headers, std::string_view name);

// Each byte a horizontal tab or 0x20..0x7E.
bool is_visible_text(std::string_view value);

}  // namespace vantrell::http
