#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure_plan.h"

namespace vantrell::platform {

// Value types.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

// A registry call's status (LSTATUS): 0 is success, else a Win32 code
// (ERROR_FILE_NOT_FOUND when a key or value does not exist).
using RegStatus = std::uint32_t;

struct RegistryValue {
  std::uint32_t type = kRegSz;
  std::vector<std::uint8_t> data;
  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

// An open key of HKEY_CURRENT_USER.
struct RegistryKey {
  std::string path;  // as created, "Software\Microsoft\Windows\CurrentVersion\Run"
  bool open = false;
};

enum class RegistryOp { CreateKey, OpenKey, SetValue, DeleteValue, QueryValue, CloseKey };

// The current user's hive (HKEY_CURRENT_USER). Key paths and value names are
// compared ignoring ASCII case. Kept in memory; when a file is given the hive
// is loaded from it and every change is written back (JSON, replaced whole).
// Thread-safe.
class Registry {
 public:
  // `file`: a host path, or nothing for a hive that lives only in memory.
  explicit Registry(std::optional<std::string> file = std::nullopt);

  // RegCreateKeyExW: opens the key, creating it and its missing parents.
  std::expected<RegistryKey, RegStatus> create_key(std::string_view path);
  // RegOpenKeyExW: ERROR_FILE_NOT_FOUND when the key does not exist.
  std::expected<RegistryKey, RegStatus> open_key(std::string_view path);
  // RegSetValueExW.
  RegStatus set_value(const RegistryKey& key, std::string_view name, std::uint32_t type,
                      std::span<const std::uint8_t> data);
  // RegDeleteValueW: ERROR_FILE_NOT_FOUND when the value does not exist.
  RegStatus delete_value(const RegistryKey& key, std::string_view name);
  // RegQueryValueExW.
  std::expected<RegistryValue, RegStatus> query_value(const RegistryKey& key, std::string_view name);
  // RegCloseKey.
  RegStatus close_key(RegistryKey& key);

  // Test views: whether a key exists, and its values.
  bool key_exists(std::string_view path) const;
  std::optional<RegistryValue> value(std::string_view key_path, std::string_view name) const;
  // Keys currently open (leak checks).
  int open_key_count() const;
  // A hive file that could not be read was moved aside to this host path.
  std::optional<std::string> set_aside_file() const;

  FailurePlan<RegistryOp>& failures() { return failures_; }

 private:
  struct Key {
    std::string path;
    std::vector<std::pair<std::string, RegistryValue>> values;
  };
  Key* find_key(std::string_view path);
  const Key* find_key(std::string_view path) const;
  void load();
  bool save() const;

  mutable std::mutex mutex_;
  std::optional<std::string> file_;
  std::optional<std::string> set_aside_;
  std::map<std::string, Key> keys_;  // by lower-case path
  int open_keys_ = 0;
  FailurePlan<RegistryOp> failures_;
};

// REG_SZ data: UTF-16LE text with its terminating NUL.
std::vector<std::uint8_t> reg_sz_data(std::string_view utf8);
// The text of REG_SZ data (without the terminating NUL); nothing for another
// type or odd-length data.
std::optional<std::string> reg_sz_text(const RegistryValue& value);

}  // namespace vantrell::platform
