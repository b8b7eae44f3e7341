#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/storage_core/resources/resource_locator.h"
#include "platform/fs.h"

// Building the context that locators resolve against. Errors are resource
// code words (resource_error.h); a code means no locator of that root can be
// resolved until its cause is fixed.
namespace vantrell {

// The root must exist as a folder reached without links or placeholders.
// Aliases need not exist, but none may be a bare drive root or written in
// verbatim or device form (\\?\, \\.\), and none may lie inside or around
// the root or another alias (letter case of ASCII letters ignored).
Result<ResourceContext> build_resource_context(platform::FileSystem& fs, std::string_view root,
                                               const std::vector<std::string>& aliases);

// The context of a root whose aliases come from the member "sourceAliases"
// of its migration report (no report: no aliases). A report that cannot be
// read, is larger than 16 MiB or holds anything but strings there fails the
// load.
Result<ResourceContext> load_resource_context(platform::FileSystem& fs, std::string_view root);

}  // namespace vantrell
