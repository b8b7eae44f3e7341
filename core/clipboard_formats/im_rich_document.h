#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rich-edit XML that instant-messaging programs put on the clipboard
// ("QQ_Unicode_RichEdit_Format", "WeChat_RichEdit_Format"): a strict reader
// whose document keeps every direct child of the envelope as its exact
// source text, so that an unedited document is written back byte for byte,
// and the rewriting of element type codes between the two program families.
namespace vantrell {

// The messaging program family member a document belongs to or is meant
// for. `Unknown` as a hint means "detect".
enum class ImRichOrigin : std::uint8_t { Unknown = 0, Qq = 1, WeChat = 2, WeWork = 3 };

// "unknown", "qq", "wechat", "wework".
std::string_view im_rich_origin_name(ImRichOrigin origin);
// The family named by an item's stored origin, after trimming and ASCII
// lower-casing; any other name means `Unknown` (detect from the document).
ImRichOrigin parse_im_rich_origin(std::string_view name);

enum class RichEditNodeKind : std::uint8_t { Text = 0, Image = 1, File = 2, Placeholder = 3, Other = 4 };

struct RichEditError {
  enum class Kind : std::uint8_t {
    EnvelopeNotFound,
    InvalidXml,
    NodeMissing,
    NodeNotChangeable,
    NestedXmlInText,
    UnrepresentableCharacter,
    EmptyPath,
  };
  Kind kind = Kind::EnvelopeNotFound;
  std::size_t offset = 0;  // InvalidXml
  std::string reason;      // InvalidXml
  std::uint64_t id = 0;    // node errors

  // The text callers show or log.
  std::string text() const;
  friend bool operator==(const RichEditError&, const RichEditError&) = default;
};

// An attribute of a kept start tag: the raw value's byte range in the node's
// source and its quote character.
struct RichEditAttribute {
  std::string name;
  std::size_t value_start = 0;
  std::size_t value_end = 0;
  char quote = '"';
};

struct RichEditStartTag {
  bool self_closing = false;
  std::size_t slash = 0;  // the "/" of "/>" while self-closing
  std::string name;
  std::vector<RichEditAttribute> attributes;
  std::size_t start = 0;
  std::size_t end = 0;
};

struct RichEditTextSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool cdata = false;
};

struct RichEditNode {
  std::uint64_t id = 0;
  RichEditNodeKind kind = RichEditNodeKind::Other;
  std::string source;
  std::optional<RichEditStartTag> start_tag;                // EditElement nodes only
  std::optional<std::pair<std::size_t, std::size_t>> body;  // text elements with an end tag
  std::string text;                                         // text nodes: the content; placeholders: their text
  std::string path;                                         // image and file nodes: the decoded filepath
  std::vector<RichEditTextSpan> text_spans;
  bool insignificant = false;
  bool plain_editable = false;
};

struct RichEditDocument {
  bool self_closing_envelope = false;
  std::size_t slash_offset = 0;
  std::string source;
  std::string prefix;
  std::string open_tag;
  std::string close_tag;
  std::string suffix;
  std::string envelope_name;
  std::vector<RichEditNode> nodes;
  std::uint64_t next_id = 1;
  ImRichOrigin flavor = ImRichOrigin::Qq;
};

// Reads a rich-edit text. A hint of Qq, WeChat or WeWork fixes the flavour of
// a "QQRichEditFormat" envelope; Unknown detects it from the elements.
std::expected<RichEditDocument, RichEditError> parse_rich_edit_document(std::string_view text, ImRichOrigin hint);

// prefix + open tag + every node's source + close tag + suffix.
std::string serialize_rich_edit_document(const RichEditDocument& document);

// One node read from its own source text with the document's flavour; the
// edit operations rebuild a node this way so that offsets follow a change.
std::expected<RichEditNode, RichEditError> build_rich_edit_node(std::string source, std::uint64_t id,
                                                                ImRichOrigin flavor);

// Tab, line feed, carriage return, U+0020-U+D7FF, U+E000-U+FFFD, U+10000 on.
bool is_xml10_char(char32_t c);

// The envelope's own text (from its "<" to the end of its end tag, or of its
// start tag when self-closing), or none when the text does not parse.
std::optional<std::string_view> find_rich_edit_envelope(std::string_view text);

struct FamilyConversion {
  std::size_t rewritten = 0;
  std::size_t unmapped = 0;
  friend bool operator==(const FamilyConversion&, const FamilyConversion&) = default;
};

// Moves the document to the family of `target` (Unknown counts as Qq):
// within one family only the flavour changes; across families the type codes
// of text, image and file elements and the envelope's name are rewritten,
// and placeholders and other significant nodes are counted as unmapped. A
// failure leaves the document unchanged.
std::expected<FamilyConversion, RichEditError> convert_rich_edit_family(RichEditDocument& document,
                                                                        ImRichOrigin target);

}  // namespace vantrell
