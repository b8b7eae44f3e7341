#include "platform/data_protection.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/host_folders.h"
#include "platform/private_folder.h"

namespace vantrell::platform {
namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr unsigned char kMagic[4] = {'V', 'D', 'P', '1'};
// OpenSSL takes lengths as int; larger texts are refused either way, so a
// corrupt length never reaches it.
static_assert(DataProtection::kMaxPlainSize <= static_cast<std::size_t>(INT32_MAX));

struct CipherDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

bool fill_random(unsigned char* out, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::getrandom(out, size, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

Win32Result<std::vector<std::uint8_t>> read_key_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::unexpected(Win32Error::from_errno(errno, "open " + path));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    auto error = Win32Error::from_errno(errno, "fstat " + path);
    ::close(fd);
    return std::unexpected(error);
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
    ::close(fd);
    return win32_fail(kErrorAccessDenied, path + " must be a file readable by its owner only");
  }
  std::vector<std::uint8_t> key(kKeySize + 1);
  std::size_t got = 0;
  while (got < key.size()) {
    ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got != kKeySize) {
    OPENSSL_cleanse(key.data(), key.size());
    return win32_fail(kErrorInvalidData, path + " does not hold a key");
  }
  key.resize(kKeySize);
  return key;
}

// Writes a new key under a temporary name and links it into place, so that
// a reader never sees half a key and two first uses agree on one key.
Win32Status create_key_file(const std::string& path) {
  unsigned char key[kKeySize];
  if (!fill_random(key, sizeof key)) return std::unexpected(Win32Error::from_errno(errno, "getrandom"));
  std::string temp = path + ".new-" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    OPENSSL_cleanse(key, sizeof key);
    return std::unexpected(Win32Error::from_errno(errno, "create " + temp));
  }
  bool ok = ::write(fd, key, sizeof key) == static_cast<ssize_t>(sizeof key) && ::fsync(fd) == 0;
  OPENSSL_cleanse(key, sizeof key);
  ::close(fd);
  if (!ok) {
    ::unlink(temp.c_str());
    return win32_fail(kErrorWriteProtect, "cannot write " + temp);
  }
  int linked = ::link(temp.c_str(), path.c_str());
  int error = errno;
  ::unlink(temp.c_str());
  if (linked != 0 && error != EEXIST) return std::unexpected(Win32Error::from_errno(error, "link " + path));
  return {};
}

}  // namespace

DataProtection::DataProtection(std::string key_file) : key_file_(std::move(key_file)) {}

std::string DataProtection::default_key_file() {
  return host_folders::config_home() + "/vantrell/data-protection.key";
}

Win32Result<std::vector<std::uint8_t>> DataProtection::key() {
  std::lock_guard lock(mutex_);
  if (key_) return *key_;
  auto slash = key_file_.rfind('/');
  if (slash == std::string::npos || slash == 0) return win32_fail(kErrorInvalidParameter, "key file path");
  if (auto made = ensure_private_folder(key_file_.substr(0, slash)); !made) return std::unexpected(made.error());
  auto loaded = read_key_file(key_file_);
  if (!loaded && loaded.error().code == kErrorFileNotFound) {
    if (auto created = create_key_file(key_file_); !created) return std::unexpected(created.error());
    loaded = read_key_file(key_file_);
  }
  if (!loaded) return loaded;
  key_ = *loaded;
  return *key_;
}

Win32Result<std::vector<std::uint8_t>> DataProtection::protect(std::span<const std::uint8_t> plain) {
  auto k = key();
  if (!k) return std::unexpected(k.error());
  if (plain.size() > DataProtection::kMaxPlainSize) {
    return win32_fail(kErrorInvalidParameter, "data to protect is larger than 2 GiB");
  }
  std::vector<std::uint8_t> out(sizeof kMagic + kNonceSize + plain.size() + kTagSize);
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  unsigned char* nonce = out.data() + sizeof kMagic;
  if (!fill_random(nonce, kNonceSize)) return std::unexpected(Win32Error::from_errno(errno, "getrandom"));
  unsigned char* body = nonce + kNonceSize;
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  bool ok = ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k->data(), nonce) == 1 &&
            EVP_EncryptUpdate(ctx.get(), nullptr, &length, kMagic, sizeof kMagic) == 1 &&
            EVP_EncryptUpdate(ctx.get(), body, &length, plain.data(), static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx.get(), body + length, &length) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), body + plain.size()) == 1;
  OPENSSL_cleanse(k->data(), k->size());
  if (!ok) return win32_fail(kErrorGenFailure, "encryption failed");
  return out;
}

Win32Result<std::vector<std::uint8_t>> DataProtection::unprotect(std::span<const std::uint8_t> blob) {
  if (blob.size() < sizeof kMagic + kNonceSize + kTagSize || std::memcmp(blob.data(), kMagic, sizeof kMagic) != 0) {
    return win32_fail(kErrorInvalidData, "not protected data");
  }
  const std::size_t body_size = blob.size() - sizeof kMagic - kNonceSize - kTagSize;
  if (body_size > DataProtection::kMaxPlainSize) {
    return win32_fail(kErrorInvalidData, "protected data is larger than anything protect writes");
  }
  auto k = key();
  if (!k) return std::unexpected(k.error());
  const unsigned char* nonce = blob.data() + sizeof kMagic;
  const unsigned char* body = nonce + kNonceSize;
  std::vector<std::uint8_t> tag(body + body_size, body + body_size + kTagSize);
  std::vector<std::uint8_t> out(body_size);
  Cipher ctx(EVP_CIPHER_CTX_new());
  int length = 0;
  bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k->data(), nonce) == 1 &&
            EVP_DecryptUpdate(ctx.get(), nullptr, &length, kMagic, sizeof kMagic) == 1 &&
            EVP_DecryptUpdate(ctx.get(), out.data(), &length, body, static_cast<int>(body_size)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), out.data() + length, &length) == 1;
  OPENSSL_cleanse(k->data(), k->size());
  if (!ok) {
    OPENSSL_cleanse(out.data(), out.size());
    return win32_fail(kErrorInvalidData, "protected data was changed or belongs to another key");
  }
  return out;
}

}  // namespace vantrell::platform
