// The instant-messaging rich-edit XML: the tokenizer moves forward and keeps
// every position inside the text; a document the reader accepts is written
// back in a form it reads again to the same text, also after a move to the
// other family.
#include <cstddef>
#include <cstdint>

#include "core/clipboard_formats/im_rich_document.h"
#include "core/clipboard_formats/im_rich_xml_tokenizer.h"
#include "fuzz/fuzz_check.h"

namespace {

void tokenize(std::string_view text) {
  using namespace vantrell::im_rich_xml;
  std::size_t cursor = 0;
  for (;;) {
    const std::size_t before = cursor;
    auto token = next_token(text, cursor);
    if (!token) {
      FUZZ_CHECK(token.error().offset <= text.size());
      return;
    }
    if (token->kind == TokenKind::End) return;
    FUZZ_CHECK(cursor > before && cursor <= text.size());
    FUZZ_CHECK(token->start <= token->end && token->end <= text.size());
    for (const Attribute& a : token->attributes) FUZZ_CHECK(a.value_start <= a.value_end && a.value_end <= text.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  if (size == 0) return 0;
  const auto hint = static_cast<ImRichOrigin>(data[0] % 4);
  const std::string_view text = vantrell::fuzz::as_text(data + 1, size - 1);
  tokenize(text);
  (void)find_rich_edit_envelope(text);
  auto document = parse_rich_edit_document(text, hint);
  if (!document) return 0;
  const std::string written = serialize_rich_edit_document(*document);
  auto again = parse_rich_edit_document(written, document->flavor);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(serialize_rich_edit_document(*again) == written);
  RichEditDocument moved = *document;
  const auto target = document->flavor == ImRichOrigin::Qq ? ImRichOrigin::WeChat : ImRichOrigin::Qq;
  if (convert_rich_edit_family(moved, target)) {
    FUZZ_CHECK(parse_rich_edit_document(serialize_rich_edit_document(moved), moved.flavor).has_value());
  }
  return 0;
}
