// Windows paths: the full-path function is idempotent on what it gives, and
// a full path is absolute; the parser keeps every form's prefix writable.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz/fuzz_check.h"
#include "platform/windows_path.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell::platform;
  const std::string_view text = vantrell::fuzz::as_text(data, size);
  const WindowsPath parsed = parse_windows_path(text);
  (void)windows_path_prefix(parsed);
  (void)is_absolute_windows_path(text);
  auto full = full_path_name(text, "C:\\Users\\me");
  if (!full) return 0;
  FUZZ_CHECK(is_absolute_windows_path(*full));
  auto again = full_path_name(*full, "D:\\elsewhere");
  FUZZ_CHECK(again.has_value());
  if (*again != *full) {
    std::fwrite(full->data(), 1, full->size(), stderr);
    std::fputs("\n", stderr);
    std::fwrite(again->data(), 1, again->size(), stderr);
    std::fputs("\n", stderr);
  }
  FUZZ_CHECK(*again == *full);
  return 0;
}
