#include "core/storage_core/resources/migration_report.h"

#include "core/base/uuid.h"
#include "core/json/json_writer.h"
#include "core/storage_core/resources/image_staging.h"
#include "core/storage_core/resources/resource_error.h"
#include "core/storage_core/resources/resource_path.h"

namespace vantrell {

std::string migration_report_json(const std::vector<std::string>& source_aliases) {
  json::Writer writer(json::Writer::Style::Indented);
  writer.begin_object();
  writer.key("sourceAliases");
  writer.begin_array();
  for (const auto& alias : source_aliases) writer.string(alias);
  writer.end_array();
  writer.end_object();
  return writer.take();
}

Status write_migration_report(platform::FileSystem& fs, std::string_view root,
                              const std::vector<std::string>& source_aliases) {
  VANTRELL_ASSIGN_OR_RETURN(auto normalized_root, normalize_absolute_resource_path(root));
  const std::string report = join_resource_path(normalized_root, kMigrationReportPath);
  const std::string folder = *resource_parent_path(report);
  VANTRELL_TRY(prepare_resource_directory(fs, folder, /*lenient=*/false));

  const std::string temporary = join_resource_path(folder, ".core-report-" + new_uuid_v4_hex() + ".tmp");
  auto file = fs.open({temporary, platform::kGenericWrite, platform::kFileShareRead | platform::kFileShareDelete,
                       platform::Disposition::CreateNew, 0});
  if (!file) return io_fail(file.error());
  auto written = [&]() -> Status {
    if (auto w = (*file)->write(migration_report_json(source_aliases)); !w) return io_fail(w.error());
    if (auto f = (*file)->flush(); !f) return io_fail(f.error());
    file->reset();
    auto moved = fs.move(temporary, report, platform::kMoveFileReplaceExisting | platform::kMoveFileWriteThrough);
    if (!moved) return io_fail(moved.error());
    return {};
  }();
  if (!written) {
    file->reset();
    (void)fs.delete_file(temporary);
  }
  return written;
}

}  // namespace vantrell
