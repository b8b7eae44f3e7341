// The JSON reader: whatever it accepts, the writers write in a form it reads
// back to the same value, compact and indented alike.
#include <cstddef>
#include <cstdint>

#include "core/json/json_reader.h"
#include "core/json/json_writer.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  auto value = json::json_from_slice(fuzz::as_text(data, size));
  if (!value) return 0;
  const std::string compact = json::json_to_vec(*value);
  auto again = json::json_from_slice(compact);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(json::json_to_vec(*again) == compact);
  auto pretty = json::json_from_slice(json::json_to_vec_pretty(*value));
  FUZZ_CHECK(pretty.has_value());
  FUZZ_CHECK(json::json_to_vec(*pretty) == compact);
  return 0;
}
