#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mechanics of the URL standard that the core relies on: cleaning the
// input, the scheme, hosts (domains, IPv4 numbers, IPv6 literals), file URLs
// and percent-encoding. What a caller accepts or refuses stays with the
// caller.
namespace vantrell::url {

// "/" or "\": file and web URLs treat both as path separators.
bool is_path_separator(char c);

// Two characters, an ASCII letter and ":" or "|".
bool is_windows_drive_letter(std::string_view s);

// Path segments that mean "this folder" ("." or "%2e") and "the parent"
// (".." with either dot possibly encoded), in any letter case.
bool is_single_dot(std::string_view segment);
bool is_double_dot(std::string_view segment);

// What a URL parser does first: C0 controls and spaces at both ends go, and
// so do tabs and line breaks anywhere.
std::string clean_input(std::string_view input);

// The scheme of a cleaned URL text, ASCII lower-cased: an ASCII letter, then
// letters, digits, "+", "-" or ".", up to the first ":". Nothing when the
// text does not start that way.
std::optional<std::string> scheme_of(std::string_view input);

// Every "%" followed by two hexadecimal digits as the byte they name; any
// other "%" stays. The result need not be valid UTF-8.
std::string percent_decode(std::string_view s);

// One path segment percent-encoded (upper-case digits): controls, space,
// bytes from 0x7F up and `"#<>?`{}%`. "%" is among them so that decoding
// gives the segment back.
std::string percent_encode_segment(std::string_view segment);

// The host of a URL with an authority, as the URL writes it: lower case,
// international names in their ASCII form, IPv4 numbers (decimal, 0x
// hexadecimal or 0 octal parts) as a dotted quad, "[...]" literals kept.
// Nothing when it is no valid host.
std::optional<std::string> parse_host(std::string_view input);

// A file URL split into its parts.
struct FileUrl {
  std::string host;               // empty for none and for "localhost"
  bool localhost = false;         // the host was "localhost"
  std::vector<std::string> path;  // segments as written (still percent-encoded), a drive as "C:"
  bool has_query = false;
  bool has_fragment = false;
};

// A URL text whose scheme is "file" (any letter case), parsed without a base
// URL: "." and ".." segments (also encoded) resolved, ".." never removing a
// drive. Nothing for another scheme, for a text with no "/" or "\" after
// "file:", or for a host that does not parse.
std::optional<FileUrl> parse_file_url(std::string_view input);

}  // namespace vantrell::url
