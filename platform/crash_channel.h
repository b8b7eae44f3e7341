#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrell::platform {

class FileSystem;

// Output for code that runs in a damaged process (a fault handler): a raw
// descriptor prepared in advance and one write(2) per call, no allocation,
// no lock. The descriptor stays open for the life of the process.
class CrashChannel {
 public:
  CrashChannel() = default;
  // A second handle on an existing file, opened for appending (the file must
  // exist); an invalid channel when it cannot be opened.
  static CrashChannel open_append(FileSystem& fs, std::string_view path);
  // The crash dialog of this desktop: with no screen to show it on, the
  // simulated desktop records it on standard error.
  static CrashChannel dialog_sink();

  bool valid() const { return fd_ >= 0; }
  // One write; true when every byte was written. Async-signal-safe.
  bool write_once(const char* data, std::size_t size) const noexcept;

 private:
  explicit CrashChannel(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The load address of the program's own module (GetModuleHandleW(nullptr)).
std::uintptr_t program_image_base();

}  // namespace vantrell::platform
