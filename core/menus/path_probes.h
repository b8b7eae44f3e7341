#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

namespace vantrell {
class Clock;
}
namespace vantrell::platform {
class FileSystem;
}

// Path tests that never freeze the caller on a share that does not answer:
// the test runs on a short-lived thread and the caller waits only up to its
// limit (the thread finishes on its own, never joined).
namespace vantrell {

// The metadata (links followed) is a directory and not a link itself.
bool is_folder_path(platform::FileSystem& fs, std::string_view path);
// The metadata (links followed) is not a directory and not a link itself.
bool is_file_path(platform::FileSystem& fs, std::string_view path);

// Begins with two backslashes after leading white space.
bool is_unc_path(std::string_view path);

// The folder test within `limit`; false for an empty path, a time-out or a
// thread that could not start.
bool folder_exists_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path,
                          std::chrono::milliseconds limit);

// Whether a listing of the folder can be opened, answered within `limit`;
// nothing when no answer came in time (or no thread could start).
std::optional<bool> folder_listable_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock,
                                           std::string_view path, std::chrono::milliseconds limit);

// Whether the path names an existing entry (links followed), answered within
// `limit`; nothing when no answer came in time.
std::optional<bool> path_present_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock,
                                        std::string_view path, std::chrono::milliseconds limit);

// The file test within `limit`; false for an empty path or a time-out.
bool file_exists_within(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path,
                        std::chrono::milliseconds limit);

// The three-way answer of a bounded probe. Callers that prune lists treat
// only Missing as proof that a path is gone.
enum class PathProbe { Present = 0, Missing = 1, Unknown = 2 };

// Whether the path is an existing file or folder, answered within 50 ms: an
// empty path is Missing, a shell namespace path Present without a thread, no
// answer in time (or no thread) Unknown.
PathProbe probe_path_present(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path);
// Whether the path is an existing folder (a file counts as Missing), within
// 50 ms; an empty path is Missing.
PathProbe probe_path_exists(std::shared_ptr<platform::FileSystem> fs, Clock& clock, std::string_view path);

}  // namespace vantrell
