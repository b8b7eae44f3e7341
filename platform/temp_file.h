#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/base/error.h"
#include "platform/fs.h"
#include "platform/win32_error.h"

namespace vantrell {

// A uniquely named file (".tmp" and six random letters and digits) created
// exclusively in a folder, with the temporary attribute, open for reading and
// writing with every sharing mode so that it can be moved while open. It is
// deleted when released unless it was moved into place or kept.
class TempFile {
 public:
  TempFile(platform::FileSystem& fs, std::string path, std::unique_ptr<platform::File> file);
  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&&) = delete;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  const std::string& path() const { return path_; }
  platform::File* file() { return file_.get(); }

  // Leave the file on disk when released.
  void keep() { keep_ = true; }
  // The file now lives under another name: close it and forget it.
  void mark_moved();
  void close() { file_.reset(); }

 private:
  platform::FileSystem* fs_;
  std::string path_;
  std::unique_ptr<platform::File> file_;
  bool keep_ = false;
};

// Creates a temporary file in `folder` (which must exist). The error text
// names the path concerned.
Result<TempFile> create_temp_file_in(platform::FileSystem& fs, std::string_view folder);

// Writes `bytes` to a new temporary file beside `target` (creating the
// target's folder when missing) and flushes it to the disk.
Result<TempFile> write_temp_file_beside(platform::FileSystem& fs, std::string_view target, std::string_view bytes);

// Moves the temporary file over `target`, replacing it. Access denied,
// sharing and lock violations are retried every 50 ms, at most 9 attempts.
// On failure the temporary file still exists.
platform::Win32Status replace_with_retry(platform::FileSystem& fs, Clock& clock, TempFile& temp,
                                         std::string_view target);

// The folder part of a Windows path: everything before the last separator
// (the root keeps its separator, "C:\"); empty when there is none.
std::string windows_parent_path(std::string_view path);

// `folder` and `name` joined with one backslash.
std::string join_windows_path(std::string_view folder, std::string_view name);

}  // namespace vantrell
