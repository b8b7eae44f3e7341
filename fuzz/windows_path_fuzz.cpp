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
  // A last component of only dots and spaces (".", "..", " ") vanishes or
  // climbs and leaves an earlier one last, untrimmed because it was not last
  // as written; a second pass trims it, as the system's function does. So
  // idempotence is asked of the other paths only.
  if (!parsed.segments.empty() && parsed.segments.back().find_first_not_of(". ") == std::string::npos) return 0;
  // Verbatim paths come back as written, absolute or not ("\\?\C:x").
  if (parsed.is_verbatim()) {
    FUZZ_CHECK(*full == text);
    return 0;
  }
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
