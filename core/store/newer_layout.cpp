#include "core/store/newer_layout.h"

namespace vantrell {

Error newer_layout_unavailable() {
  return Error::core_storage(
      "STORAGE_CORE_ISOLATED_ONLY: core candidates require an explicit isolated opening; production activation is "
      "not implemented.");
}

}  // namespace vantrell
