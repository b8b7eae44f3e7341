#include "platform/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/base/text.h"
#include "platform/registry_file.h"
#include "platform/win32_error.h"

namespace vantrell::platform {
namespace {

// The hive's change is kept in memory but could not be written to its file.
constexpr RegStatus kErrorRegistryIoFailed = 1016;
constexpr RegStatus kErrorKeyDeleted = 1018;

// "Software\\X\\" -> "Software\X": empty components dropped.
std::string normalize_key_path(std::string_view path) {
  std::string out;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    auto part = path.substr(start, end - start);
    if (!part.empty()) {
      if (!out.empty()) out.push_back('\\');
      out += part;
    }
    start = end + 1;
  }
  return out;
}

bool make_folders(const std::string& folder) {
  if (folder.empty() || folder == "/") return true;
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  auto slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(folder.substr(0, slash))) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::vector<std::uint8_t> reg_sz_data(std::string_view utf8) {
  std::u16string units = text::utf8_to_utf16(utf8);
  std::vector<std::uint8_t> out;
  out.reserve((units.size() + 1) * 2);
  for (char16_t u : units) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

std::optional<std::string> reg_sz_text(const RegistryValue& value) {
  if ((value.type != kRegSz && value.type != kRegExpandSz) || value.data.size() % 2 != 0) return std::nullopt;
  std::u16string units;
  for (std::size_t i = 0; i + 1 < value.data.size(); i += 2) {
    units.push_back(static_cast<char16_t>(value.data[i] | (value.data[i + 1] << 8)));
  }
  while (!units.empty() && units.back() == u'\0') units.pop_back();
  return text::utf16_to_utf8(units);
}

Registry::Registry(std::optional<std::string> file) : file_(std::move(file)) {
  if (file_) load();
}

Registry::Key* Registry::find_key(std::string_view path) {
  auto it = keys_.find(text::ascii_lower(normalize_key_path(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

const Registry::Key* Registry::find_key(std::string_view path) const {
  auto it = keys_.find(text::ascii_lower(normalize_key_path(path)));
  return it == keys_.end() ? nullptr : &it->second;
}

std::expected<RegistryKey, RegStatus> Registry::create_key(std::string_view path) {
  if (auto code = failures_.take(RegistryOp::CreateKey)) return std::unexpected(*code);
  std::string normalized = normalize_key_path(path);
  if (normalized.empty()) return std::unexpected(kErrorInvalidParameter);
  std::lock_guard lock(mutex_);
  bool changed = false;
  std::size_t end = 0;
  while (end != std::string::npos) {
    end = normalized.find('\\', end + 1);
    std::string prefix = normalized.substr(0, end);
    auto [it, inserted] = keys_.try_emplace(text::ascii_lower(prefix), Key{prefix, {}});
    changed = changed || inserted;
  }
  if (changed && !save()) return std::unexpected(kErrorRegistryIoFailed);
  ++open_keys_;
  return RegistryKey{keys_.at(text::ascii_lower(normalized)).path, true};
}

std::expected<RegistryKey, RegStatus> Registry::open_key(std::string_view path) {
  if (auto code = failures_.take(RegistryOp::OpenKey)) return std::unexpected(*code);
  std::lock_guard lock(mutex_);
  const Key* key = find_key(path);
  if (key == nullptr) return std::unexpected(kErrorFileNotFound);
  ++open_keys_;
  return RegistryKey{key->path, true};
}

RegStatus Registry::set_value(const RegistryKey& handle, std::string_view name, std::uint32_t type,
                              std::span<const std::uint8_t> data) {
  if (auto code = failures_.take(RegistryOp::SetValue)) return *code;
  if (!handle.open) return kErrorInvalidHandle;
  std::lock_guard lock(mutex_);
  Key* key = find_key(handle.path);
  if (key == nullptr) return kErrorKeyDeleted;  // ERROR_KEY_DELETED
  RegistryValue value{type, std::vector<std::uint8_t>(data.begin(), data.end())};
  bool found = false;
  for (auto& [existing, stored] : key->values) {
    if (text::equals_ascii_ci(existing, name)) {
      stored = std::move(value);
      found = true;
      break;
    }
  }
  if (!found) key->values.emplace_back(std::string(name), std::move(value));
  return save() ? 0 : kErrorRegistryIoFailed;
}

RegStatus Registry::delete_value(const RegistryKey& handle, std::string_view name) {
  if (auto code = failures_.take(RegistryOp::DeleteValue)) return *code;
  if (!handle.open) return kErrorInvalidHandle;
  std::lock_guard lock(mutex_);
  Key* key = find_key(handle.path);
  if (key == nullptr) return kErrorKeyDeleted;
  auto removed = std::erase_if(key->values, [&](const auto& v) { return text::equals_ascii_ci(v.first, name); });
  if (removed == 0) return kErrorFileNotFound;
  return save() ? 0 : kErrorRegistryIoFailed;
}

std::expected<RegistryValue, RegStatus> Registry::query_value(const RegistryKey& handle, std::string_view name) {
  if (auto code = failures_.take(RegistryOp::QueryValue)) return std::unexpected(*code);
  if (!handle.open) return std::unexpected(kErrorInvalidHandle);
  std::lock_guard lock(mutex_);
  const Key* key = find_key(handle.path);
  if (key == nullptr) return std::unexpected(kErrorKeyDeleted);
  for (const auto& [existing, stored] : key->values) {
    if (text::equals_ascii_ci(existing, name)) return stored;
  }
  return std::unexpected(kErrorFileNotFound);
}

RegStatus Registry::close_key(RegistryKey& handle) {
  if (!handle.open) return kErrorInvalidHandle;
  handle.open = false;
  std::lock_guard lock(mutex_);
  --open_keys_;
  if (auto code = failures_.take(RegistryOp::CloseKey)) return *code;
  return 0;
}

bool Registry::key_exists(std::string_view path) const {
  std::lock_guard lock(mutex_);
  return find_key(path) != nullptr;
}

std::optional<RegistryValue> Registry::value(std::string_view key_path, std::string_view name) const {
  std::lock_guard lock(mutex_);
  const Key* key = find_key(key_path);
  if (key == nullptr) return std::nullopt;
  for (const auto& [existing, stored] : key->values) {
    if (text::equals_ascii_ci(existing, name)) return stored;
  }
  return std::nullopt;
}

int Registry::open_key_count() const {
  std::lock_guard lock(mutex_);
  return open_keys_;
}

std::optional<std::string> Registry::set_aside_file() const {
  std::lock_guard lock(mutex_);
  return set_aside_;
}

void Registry::load() {
  std::ifstream in(*file_, std::ios::binary);
  if (!in) return;  // no hive yet
  std::ostringstream content;
  content << in.rdbuf();
  auto decoded = registry_file::decode(content.str());
  if (!decoded) {
    // Keep the unreadable file for the user; start with an empty hive.
    std::string aside = *file_ + ".unreadable";
    if (std::rename(file_->c_str(), aside.c_str()) == 0) set_aside_ = aside;
    return;
  }
  for (auto& record : *decoded) {
    std::string normalized = normalize_key_path(record.path);
    if (normalized.empty()) continue;
    keys_[text::ascii_lower(normalized)] = Key{normalized, std::move(record.values)};
  }
}

bool Registry::save() const {
  if (!file_) return true;
  std::vector<registry_file::KeyRecord> records;
  for (const auto& [lower, key] : keys_) records.push_back({key.path, key.values});
  std::string bytes = registry_file::encode(records);
  auto slash = file_->rfind('/');
  if (slash != std::string::npos && !make_folders(file_->substr(0, slash))) return false;
  std::string temp = *file_ + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  bool ok = written == bytes.size() && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || std::rename(temp.c_str(), file_->c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace vantrell::platform
