#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win32_error.h"

namespace vantrell::platform {

// The user's data protection (what CryptProtectData / CryptUnprotectData
// do for the current user): secrets are sealed with AES-256-GCM under a key
// that only this user can read. The key lives in a file of its own (mode
// 0600, in a 0700 folder, never inside the program's data root) and is made
// on first use. A protected blob is "VDP1", a 12-byte nonce, the ciphertext
// and the 16-byte tag. Thread-safe.
class DataProtection {
 public:
  // `key_file`: host path of the key file.
  explicit DataProtection(std::string key_file);

  // $XDG_CONFIG_HOME/vantrell/data-protection.key
  static std::string default_key_file();

  // The largest secret protected: 2 GiB less 64 bytes. Anything larger is
  // ERROR_INVALID_PARAMETER.
  static constexpr std::size_t kMaxPlainSize = 0x7FFF'FFBF;

  Win32Result<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plain);
  // ERROR_INVALID_DATA for anything that was not protected with this key or
  // was changed since, and for a blob longer than protect ever writes.
  Win32Result<std::vector<std::uint8_t>> unprotect(std::span<const std::uint8_t> blob);

 private:
  Win32Result<std::vector<std::uint8_t>> key();

  std::mutex mutex_;
  std::string key_file_;
  std::optional<std::vector<std::uint8_t>> key_;
};

}  // namespace vantrell::platform
