// Date-times: every instant the reader accepts is written in a form it reads
// back to the same instant; the same for the offset-keeping reader.
#include <cstddef>
#include <cstdint>

#include "core/base/date_time.h"
#include "core/records/local_date_time.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  const std::string_view text = fuzz::as_text(data, size);
  if (auto t = parse_rfc3339(text)) {
    const std::string written = format_rfc3339(*t);
    auto back = parse_rfc3339(written);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == *t);
    FUZZ_CHECK(format_rfc3339(*back) == written);
  }
  if (auto local = parse_rfc3339_local(text)) {
    auto back = parse_rfc3339_local(format_rfc3339_local(*local));
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->utc == local->utc);
  }
  return 0;
}
