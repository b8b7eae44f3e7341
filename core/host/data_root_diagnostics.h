#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/host/host.h"
#include "core/host/host_services.h"
#include "core/json/json_value.h"
#include "core/store/document_mode.h"

// Where the data lives and how the database stands: the report of the
// data-location page, the guard that refuses writes while the database is
// in its read-only protection, and the notice shown once after start-up.
namespace vantrell {

inline constexpr std::string_view kDatabaseReadOnlyRefusal =
    "DATABASE_RECOVERY_READ_ONLY: 部分数据库条目已隔离，当前为只读保护。原始数据已保留，请修复后重启程序。";
inline constexpr std::string_view kDefaultProductFolder = "HalvorstenLisker";

// The report, keys in a fixed order; never fails (missing parts are null,
// "" or false).
json::Value data_root_diagnostics(const Host& host);

// Fails with the refusal text while the database is read-only, or with the
// store's error text when its state cannot be read.
TextResult ensure_database_writable(const Host& host);

// A toast of the host.
struct HostToast {
  std::string level;
  std::string title;
  std::string message;
  int duration_ms = 0;
  friend bool operator==(const HostToast&, const HostToast&) = default;
};

// The notice after start-up for the database's state: the load failure for
// a status that cannot be read, the read-only protection with the number of
// isolated rows, nothing for a writable database.
std::optional<HostToast> database_recovery_toast(const Result<DocumentRecoveryReport>& report, bool english);

}  // namespace vantrell
