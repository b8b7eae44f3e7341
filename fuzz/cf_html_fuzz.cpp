// CF_HTML: the readers never fail, never read past the text, and the range
// they find lies inside it; what the writer builds from a fragment the
// reader finds again.
#include <cstddef>
#include <cstdint>

#include "core/clipboard_formats/cf_html.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  const std::string_view text = fuzz::as_text(data, size);
  (void)is_cf_html(text);
  (void)is_html_document(text);
  (void)cf_html_source_url(text);
  (void)cut_marked_fragment(text);
  if (auto range = extract_cf_html_fragment(text)) {
    FUZZ_CHECK(range->first <= range->second);
    FUZZ_CHECK(range->second <= text.size());
  }
  const std::size_t limit = size > 0 ? data[0] : 0;
  FUZZ_CHECK(utf16_prefix(text, limit).size() <= text.size());
  (void)parse_cf_html(text);
  const std::string built = build_cf_html(text, std::nullopt);
  FUZZ_CHECK(is_cf_html(built));
  FUZZ_CHECK(extract_cf_html_fragment(built).has_value());
  return 0;
}
