#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/windows/foreign_window_context.h"

// The name a program is shown under: the file description of its
// executable's version resource, else a name the caller supplies, remembered
// per executable path for the life of the process.
namespace vantrell {

// Answers by executable path (ASCII letters folded). Emptied whole when an
// insertion finds more than 256 entries. Thread-safe; never held across the
// version-resource reads.
class ExeDescriptionCache {
 public:
  static constexpr std::size_t kLimit = 256;

  std::optional<std::string> find(const std::string& key) const;
  void insert(std::string key, std::string text);
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> entries_;
};

// The one cache of the process.
ExeDescriptionCache& process_exe_description_cache();

// The executable's trimmed file description, else `fallback` (also in
// headless mode, and then remembered as the answer for that path).
std::string exe_description(const ForeignWindowContext& ctx, ExeDescriptionCache& cache, std::string_view path,
                            std::string_view fallback);
// For the window's process; none when neither its path nor its name is known.
std::optional<std::string> window_exe_description(const ForeignWindowContext& ctx, ExeDescriptionCache& cache,
                                                  platform::Hwnd hwnd);

}  // namespace vantrell
