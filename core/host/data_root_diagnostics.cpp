#include "core/host/data_root_diagnostics.h"

#include <algorithm>

#include "core/config/data_location.h"
#include "core/store/document_mode.h"
#include "platform/system_facts.h"

namespace vantrell {
namespace {

json::Value text_or_null(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value(nullptr);
}

}  // namespace

json::Value data_root_diagnostics(const Host& host) {
  HostShared& shared = *host.shared;
  DataPaths paths;
  DataLocationContext location;
  {
    auto state = lock_host_state(shared);
    paths = state->paths;
    location = state->data_location;
  }
  SharedHistoryStore store = store_handle(shared);
  json::Value recovery;
  bool isolated_from_documents = true;
  {
    auto locked = store.lock();
    isolated_from_documents = !is_document_mode(*locked);
    if (auto report = list_document_errors(*locked)) {
      recovery = document_recovery_report_to_value(*report);
    } else {
      json::Object unavailable;
      unavailable.push_back("available", false);
      unavailable.push_back("error", report.error().to_string());
      recovery = json::Value(std::move(unavailable));
    }
  }

  const platform::Desktop& desktop = *shared.desktop;
  platform::FileSystem& fs = *desktop.fs;
  std::optional<std::string> legacy_root;
  std::optional<std::string> legacy_error;
  bool legacy_active = false;
  if (desktop.processes) {
    const DataLocationIo io{fs, *desktop.system, *desktop.processes, shared.clock};
    if (auto found = find_legacy_data_root(io, location)) {
      legacy_root = *found;
      legacy_active = legacy_root && is_same_data_folder(fs, location, *legacy_root, paths.root);
    } else {
      legacy_error = found.error().to_string();
    }
  }
  std::string override_path;
  if (auto config = read_data_root_config(fs, location); config && *config && !(*config)->use_default) {
    override_path = (*config)->path;
  }
  std::optional<std::string> sidecar_file;
  if (location.default_root) {
    if (auto path = data_root_config_path(location)) sidecar_file = *path;
  }

  json::Object report;
  report.push_back("dataRoot", paths.root);
  report.push_back("db", paths.database);
  report.push_back("builtInDefaultDataRoot", text_or_null(location.default_root));
  report.push_back("sidecarDirectory", text_or_null(location.default_root));
  report.push_back("sidecarFilePath", text_or_null(sidecar_file));
  report.push_back("sidecarOverridePath", std::move(override_path));
  report.push_back("logFolder", paths.logs);
  report.push_back("envOverrideActive", location.env_override.has_value());
  report.push_back("legacyDataRoot", text_or_null(legacy_root));
  report.push_back("legacyDataError", text_or_null(legacy_error));
  report.push_back("legacyDataRootActive", legacy_active);
  report.push_back("isolatedFromCsharp", isolated_from_documents);
  report.push_back("storageFormat", isolated_from_documents ? "korv-relational" : "csharp-documents");
  report.push_back("databaseRecovery", std::move(recovery));
  report.push_back("productFolder", kDefaultProductFolder);
  return json::Value(std::move(report));
}

std::optional<HostToast> database_recovery_toast(const Result<DocumentRecoveryReport>& report, bool english) {
  if (!report) {
    return HostToast{"error", english ? "Error" : "错误",
                     english ? "The database could not be loaded. Original data is preserved. Check the startup log, "
                               "resolve the database error, and restart Vantrell."
                             : "数据库加载失败，原始数据已保留。请检查启动日志，处理数据库问题后重启程序。",
                     5'200};
  }
  if (!report->read_only) return std::nullopt;
  const std::string n = std::to_string(std::max<std::int64_t>(report->isolated_rows, 0));
  if (english) {
    return HostToast{"warning", "Database read-only protection",
                     n + " invalid database records were isolated. Vantrell started in read-only protection and can "
                         "display valid items. Original data is preserved; repair it and restart Vantrell.",
                     12'000};
  }
  return HostToast{"warning", "数据库只读保护",
                   "数据库中有 " + n +
                       " 条异常记录已隔离，程序已以只读保护启动，可查看正常条目。原始数据完整保留，请修复后重启程序。",
                   12'000};
}

TextResult ensure_database_writable(const Host& host) {
  SharedHistoryStore store = store_handle(*host.shared);
  auto locked = store.lock();
  auto report = list_document_errors(*locked);
  if (!report) return std::unexpected(report.error().to_string());
  if (report->read_only) return std::unexpected(std::string(kDatabaseReadOnlyRefusal));
  return {};
}

}  // namespace vantrell
