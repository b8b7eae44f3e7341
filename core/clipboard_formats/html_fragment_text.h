#pragma once

#include <string>
#include <string_view>

// Plain text from pieces of captured HTML.
namespace vantrell {

// Character references decoded where they can be: "&amp;", "&lt;", "&gt;",
// "&quot;", "&apos;" and numeric ones (decimal, or hexadecimal after "x" or
// "X", one leading "+" allowed) naming a Unicode scalar value. The ";" must
// come within 31 bytes of the "&"; anything else is copied unchanged.
std::string decode_xml_entities_lenient(std::string_view text);

// The text of an HTML fragment on one line: tags removed, references
// decoded, CR LF and LF read as spaces, trimmed.
std::string html_fragment_to_text(std::string_view fragment);

}  // namespace vantrell
