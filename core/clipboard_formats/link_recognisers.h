#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The recognisers behind the content-link scan: web addresses with a
// scheme, "file://" addresses, bare domain names, drive-letter paths and UNC
// paths found in one piece of a line.
namespace vantrell {

enum class ContentLinkKind : std::uint8_t { Web = 0, FilePath = 1 };

// One link found in a text: a serialised URL or a Windows path, and its
// byte range in the scanned text (start inclusive, end exclusive).
struct ContentLink {
  ContentLinkKind kind = ContentLinkKind::Web;
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(const ContentLink&, const ContentLink&) = default;
};

// One character of a scanned text; an invalid byte counts as a character
// of its own (U+FFFD).
struct LinkChar {
  char32_t c = 0;
  std::size_t size = 1;
};
LinkChar link_char_at(std::string_view s, std::size_t p);
// The character that ends just before `p`, or none at the start.
std::optional<char32_t> link_char_before(std::string_view s, std::size_t p);

// U+0009..U+000D, U+0020, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000, U+FEFF.
bool is_link_white_space(char32_t c);
// White space, CJK and full-width punctuation, curly and ASCII quotes and
// angle brackets, the grave accent.
bool is_token_delimiter(char32_t c);
// The delimiters plus ! ( ) , ; ? [ ] { }.
bool is_link_boundary(char32_t c);
// Percent sign, slash, colon, at sign, backslash.
bool is_address_char(char32_t c);

// Removes trailing ! ) , . : ; > ? ] } repeatedly.
std::string_view trim_link_punctuation(std::string_view text);

// The end of an address that starts at `start`, never past `limit`. In
// authority mode the scheme is passed over and "[...]" literals are allowed
// in the authority.
std::size_t find_url_end(std::string_view text, std::size_t limit, std::size_t start, bool authority);

// A drive ("C:\...") or UNC ("\\server\share...") path with forward slashes
// turned into backslashes, or nothing when it is neither or holds a
// character no Windows path may hold.
std::optional<std::string> normalize_windows_path(std::string_view candidate);

// Appends every link of `segment` to `out`, positions offset by `base`: web
// links with a scheme, "file://" addresses, bare domains, drive paths, UNC
// paths, in that order; records of different passes may overlap.
void scan_link_segment(std::string_view segment, std::size_t base, std::vector<ContentLink>& out);

}  // namespace vantrell
