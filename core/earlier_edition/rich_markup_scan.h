#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Scanners over HTML and rich-edit XML text, each the exact equivalent of one
// pattern: tags (comments, CDATA sections and "<...>" with quoted runs),
// the tag name at the start of a tag, attributes with their three value
// forms, CSS "url(...)" and character entities. Tag, attribute and CSS
// patterns ignore letter case and let every construct run over line breaks;
// "white space" is the Unicode White_Space set. All offsets are byte offsets.
namespace vantrell::rich_markup {

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Finds the tags of one text from left to right. A "<" that starts no tag
// (an unclosed quote, no ">") is skipped, and the search goes on after it.
class TagScanner {
 public:
  explicit TagScanner(std::string_view text) : text_(text) {}
  // The next tag at or after `from`.
  std::optional<Span> next(std::size_t from);

 private:
  std::optional<std::size_t> plain_tag_end(std::size_t open);
  void build_plain_tag_ends();

  // The first offset from which a closer is known to be absent.
  std::optional<std::size_t> find_closer(std::string_view closer, std::size_t from, std::size_t& absent_from);

  std::string_view text_;
  std::size_t comment_closer_absent_from_ = std::string_view::npos;
  std::size_t cdata_closer_absent_from_ = std::string_view::npos;
  // After the first "<" that opens no tag: for every offset, where the ">"
  // of a tag whose body starts there would be (npos: none). Keeps texts with
  // many unclosed tags linear.
  std::vector<std::size_t> plain_tag_ends_;
};

struct TagName {
  bool closing = false;
  std::string name;  // as written
};

// The name of a tag, matched at its start; nothing for comments, CDATA
// sections, declarations and processing instructions.
std::optional<TagName> tag_name(std::string_view tag);

struct Attribute {
  std::string_view name;   // as written
  Span written;            // the whole value as written, quotes included
  std::string_view value;  // the value inside its quotes
};

// Every attribute of a tag in document order (a name, "=", a double-quoted,
// single-quoted or bare value, after at least one white space).
std::vector<Attribute> attributes(std::string_view tag);

// The values of every CSS "url(...)" in order: a double-quoted or
// single-quoted run, or else everything up to the first ")" without the
// white space before it.
std::vector<std::string_view> css_urls(std::string_view css);

struct Entity {
  Span whole;             // "&name;"
  std::string_view name;  // between "&" and ";"
};

// Every "&name;" whose name holds no ";", "&" or white space.
std::vector<Entity> entities(std::string_view text);

// A White_Space character starts at `pos`: its length in bytes, else 0.
std::size_t white_space_length(std::string_view text, std::size_t pos);

}  // namespace vantrell::rich_markup
