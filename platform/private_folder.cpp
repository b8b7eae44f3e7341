#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>

#include "platform/host_folders.h"

namespace vantrell::platform {

Win32Status ensure_private_folder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return win32_fail(kErrorInvalidParameter, "folder must be absolute");
  auto slash = folder.rfind('/');
  if (slash > 0) {
    std::string parent = folder.substr(0, slash);
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0) {
      if (auto made = ensure_private_folder(parent); !made) return made;
    }
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::unexpected(Win32Error::from_errno(errno, "mkdir " + folder));
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(Win32Error::from_errno(errno, "lstat " + folder));
  if (!S_ISDIR(st.st_mode)) return win32_fail(kErrorAccessDenied, folder + " is not a folder");
  if (st.st_uid != ::geteuid()) return win32_fail(kErrorAccessDenied, folder + " belongs to another user");
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    return std::unexpected(Win32Error::from_errno(errno, "chmod " + folder));
  }
  return {};
}

std::string default_runtime_folder() {
  if (auto runtime = host_folders::runtime_dir()) return *runtime + "/vantrell";
  return "/tmp/vantrell-" + std::to_string(::geteuid());
}

std::string object_file_name(std::string_view name, std::size_t max_length) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                c == '_' || c == '-';
    if (keep && !(out.empty() && c == '.')) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  if (out.size() <= max_length) return out;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(name.data(), name.size(), digest, &length, EVP_sha256(), nullptr);
  std::string hashed = "h-";
  for (unsigned i = 0; i < 16 && i < length; ++i) {
    hashed.push_back(hex[digest[i] >> 4]);
    hashed.push_back(hex[digest[i] & 15]);
  }
  return hashed;
}

}  // namespace vantrell::platform
