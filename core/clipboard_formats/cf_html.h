#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The clipboard's HTML format ("HTML Format"): a header of "Name:value"
// lines with byte offsets into the text, followed by an HTML document whose
// copied part, the fragment, lies between "<!--StartFragment-->" and
// "<!--EndFragment-->". Offsets count bytes of the UTF-8 text. Readers accept
// more than the writer produces (markers in any letter case, missing or wrong
// offsets when the markers are there); they never fail, they give nothing.
namespace vantrell {

struct CfHtmlParts {
  std::string fragment;
  std::optional<std::string> source_url;

  friend bool operator==(const CfHtmlParts&, const CfHtmlParts&) = default;
};

// After Unicode white space and U+FEFF, the text begins with "Version:" in any
// letter case. The version itself is never checked.
bool is_cf_html(std::string_view text);

// After Unicode white space and U+FEFF, the text begins with "<html" or
// "<!doctype" in any letter case.
bool is_html_document(std::string_view text);

// The longest prefix whose UTF-16 length is at most `limit` units, cut
// between characters.
std::string_view utf16_prefix(std::string_view text, std::size_t limit);

// The trimmed value of the "SourceURL:" header (name in any letter case),
// looked for before the first "<" of the text's first 4096 UTF-16 units.
std::optional<std::string> cf_html_source_url(std::string_view text);

// The text between the first "<!--StartFragment-->" and the first
// "<!--EndFragment-->" after it (markers in any letter case).
std::optional<std::string_view> cut_marked_fragment(std::string_view text);

// The unsigned number after `name` (exact case, e.g. "StartFragment:") on
// the first header line that begins with it; white space around it and one
// leading "+" allowed.
std::optional<std::uint64_t> cf_html_header_offset(std::string_view header, std::string_view name);

// The fragment's byte range: by the markers, else (for CF_HTML) by the
// StartFragment and EndFragment offsets when they lie in order on character
// boundaries.
std::optional<std::pair<std::size_t, std::size_t>> extract_cf_html_fragment(std::string_view text);

// The fragment and source URL of a CF_HTML text: by the markers, else by the
// header offsets (a strictly positive range of valid UTF-8).
std::optional<CfHtmlParts> parse_cf_html(std::string_view text);

// A complete CF_HTML text for HTML or CF_HTML input: "Version:0.9", the four
// offsets as ten-digit numbers, a "SourceURL:" line when a non-blank URL is
// given, then the body with its fragment marked (markers added when the
// input has none).
std::string build_cf_html(std::string_view html, std::optional<std::string_view> source_url);

// Writes edited HTML back out while keeping the earlier CF_HTML text's
// surrounding document (styles, context around the fragment): the new HTML
// takes the old fragment's place. Without a source URL the earlier text's
// (or, for CF_HTML input, the input's own) is kept. Empty HTML gives empty
// text; unchanged content gives the earlier text byte for byte.
std::string merge_cf_html_fragment(std::optional<std::string_view> earlier, std::string_view html,
                                   std::optional<std::string_view> source_url);

}  // namespace vantrell
