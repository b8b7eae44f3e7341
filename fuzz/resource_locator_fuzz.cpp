// Resource locators and file URLs: a resolved locator is a normalised
// absolute path inside the selected root or an alias's mapping; nothing
// throws, whatever the text.
#include <cstddef>
#include <cstdint>

#include "core/storage_core/resources/resource_locator.h"
#include "core/storage_core/resources/resource_path.h"
#include "core/storage_core/resources/resource_url.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  using namespace vantrell;
  if (size == 0) return 0;
  const auto base = static_cast<ResourceLocatorBase>(data[0] % 3);
  const std::string_view locator = fuzz::as_text(data + 1, size - 1);
  (void)file_url_to_local_path(locator);
  (void)is_remote_page_url(locator);
  (void)normalize_relative_resource_path(locator);
  const ResourceContext context{"C:\\Data\\Vantrell", {"D:\\Old\\Vantrell"}};
  auto resolved = resolve_resource_locator(context, locator, base);
  if (!resolved) return 0;
  auto normal = normalize_absolute_resource_path(*resolved);
  FUZZ_CHECK(normal.has_value());
  FUZZ_CHECK(*normal == *resolved);
  return 0;
}
