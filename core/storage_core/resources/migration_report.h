#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "platform/fs.h"

// The migration report of a data root: a JSON object written when data is
// migrated into the root, whose member "sourceAliases" lists the folders the
// data lived in before (resource_context.h reads it).
namespace vantrell {

inline constexpr std::string_view kMigrationReportPath = "migration\\core-report.json";
inline constexpr std::uint64_t kMigrationReportSizeLimit = 16'777'216;  // 16 MiB

// The report's text: {"sourceAliases":[...]} with the aliases as given.
std::string migration_report_json(const std::vector<std::string>& source_aliases);

// Writes the report of a root (a normalised absolute path that exists) whole
// or not at all: the text goes to a temporary file beside the report, is
// flushed and then renamed over any earlier report; a failure removes the
// temporary file and leaves an earlier report as it was. Errors are resource
// code words.
Status write_migration_report(platform::FileSystem& fs, std::string_view root,
                              const std::vector<std::string>& source_aliases);

}  // namespace vantrell
