#include "platform/temp_file.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <utility>

#include "core/base/random_bytes.h"
#include "platform/windows_path.h"

namespace vantrell {

namespace {

constexpr std::string_view kNameAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kMaxNameAttempts = 65536;
constexpr int kMaxReplaceAttempts = 9;
constexpr auto kReplaceRetryDelay = std::chrono::milliseconds(50);

Result<std::string> random_temp_name() {
  std::array<std::uint8_t, 6> bytes{};
  if (auto s = fill_random_bytes(bytes); !s) return fail(s.error());
  std::string name = ".tmp";
  for (std::uint8_t b : bytes) name.push_back(kNameAlphabet[b % kNameAlphabet.size()]);
  return name;
}

std::string at_path(std::string_view message, std::string_view path) {
  std::string out(message);
  out += " at path \"";
  out += path;
  out += '"';
  return out;
}

bool is_retryable(std::uint32_t code) {
  return code == platform::kErrorAccessDenied || code == platform::kErrorSharingViolation ||
         code == platform::kErrorLockViolation;
}

}  // namespace

TempFile::TempFile(platform::FileSystem& fs, std::string path, std::unique_ptr<platform::File> file)
    : fs_(&fs), path_(std::move(path)), file_(std::move(file)) {}

TempFile::TempFile(TempFile&& other) noexcept
    : fs_(other.fs_), path_(std::move(other.path_)), file_(std::move(other.file_)), keep_(other.keep_) {
  other.path_.clear();
}

TempFile::~TempFile() {
  file_.reset();
  if (!keep_ && !path_.empty()) (void)fs_->delete_file(path_);
}

void TempFile::mark_moved() {
  file_.reset();
  path_.clear();
}

std::string windows_parent_path(std::string_view path) {
  platform::WindowsPath parsed = platform::parse_windows_path(path);
  if (parsed.segments.empty()) return {};
  std::string out = platform::windows_path_prefix(parsed);
  if (parsed.has_root) out += '\\';
  for (std::size_t i = 0; i + 1 < parsed.segments.size(); ++i) {
    if (i > 0) out += '\\';
    out += parsed.segments[i];
  }
  return out;
}

std::string join_windows_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  out += name;
  return out;
}

Result<TempFile> create_temp_file_in(platform::FileSystem& fs, std::string_view folder) {
  for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
    auto name = random_temp_name();
    if (!name) return fail(name.error());
    std::string path = join_windows_path(folder, *name);
    platform::OpenRequest request;
    request.path = path;
    request.access = platform::kGenericRead | platform::kGenericWrite;
    request.share = platform::kFileShareAll;
    request.disposition = platform::Disposition::CreateNew;
    request.flags_and_attributes = platform::kAttrTemporary;
    auto file = fs.open(request);
    if (file) return TempFile(fs, std::move(path), std::move(*file));
    std::uint32_t code = file.error().code;
    if (code == platform::kErrorFileExists || code == platform::kErrorAlreadyExists) continue;
    return fail(Error::other(at_path(file.error().text(), path)));
  }
  return fail(Error::other(at_path("too many temporary files exist", folder)));
}

// GCC 12 sees an overlapping copy inside std::string's inlined code here (its bug 105329): a false positive.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
Result<TempFile> write_temp_file_beside(platform::FileSystem& fs, std::string_view target, std::string_view bytes) {
  std::string folder = windows_parent_path(target);
  if (folder.empty()) folder = ".";
  if (auto s = fs.create_directory_all(folder); !s) return fail(Error::other(s.error().text()));
  auto temp = create_temp_file_in(fs, folder);
  if (!temp) return temp;
  if (auto s = temp->file()->write(bytes); !s) return fail(Error::other(at_path(s.error().text(), temp->path())));
  if (auto s = temp->file()->flush(); !s) return fail(Error::other(s.error().text()));
  return temp;
}
#pragma GCC diagnostic pop

platform::Win32Status replace_with_retry(platform::FileSystem& fs, Clock& clock, TempFile& temp,
                                         std::string_view target) {
  platform::Win32Error last;
  for (int attempt = 1; attempt <= kMaxReplaceAttempts; ++attempt) {
    auto attempt_result = [&]() -> platform::Win32Status {
      if (auto s = fs.set_attributes(temp.path(), platform::kAttrNormal); !s) return s;
      auto moved = fs.move(temp.path(), target, platform::kMoveFileReplaceExisting);
      if (!moved) (void)fs.set_attributes(temp.path(), platform::kAttrTemporary);
      return moved;
    }();
    if (attempt_result) {
      temp.mark_moved();
      return {};
    }
    last = attempt_result.error();
    if (!is_retryable(last.code) || attempt == kMaxReplaceAttempts) break;
    clock.sleep_for(kReplaceRetryDelay);
  }
  return std::unexpected(last);
}

}  // namespace vantrell
