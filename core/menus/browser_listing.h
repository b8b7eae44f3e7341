#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "core/menus/browser_records.h"

#include <memory>

namespace vantrell {
class Clock;
}
namespace vantrell::platform {
class FileSystem;
}

// One folder for the folder browser: every entry with its kind, size and
// time, folders first. Offline folders and cloud placeholders are never
// opened, and nothing per entry goes back to the disk (links are not
// followed, placeholder files are not downloaded).
namespace vantrell {

// Entries kept of one folder; the rest is left unread and the listing says so.
inline constexpr std::size_t kBrowserListingMaxEntries = 100'000;

std::expected<BrowserListing, std::string> list_browser_folder(platform::FileSystem& fs, std::string_view path,
                                                               std::size_t max_entries = kBrowserListingMaxEntries);

// The same for the folder browser's own reads: a network folder
// ("\\server\share\...") is first asked, on a thread of its own, whether it
// can be listed at all, and an answer that does not come within 100 ms
// counts as unreachable, so a dead share cannot stall the reader.
std::expected<BrowserListing, std::string> read_browser_folder(std::shared_ptr<platform::FileSystem> fs, Clock& clock,
                                                               std::string_view path);

// The kind of a name that is neither a link nor a folder, by its extension.
std::string_view browser_file_kind(std::string_view name);

// Milliseconds since 1970 of a FILETIME, rounded toward zero.
std::int64_t filetime_to_unix_ms(std::uint64_t filetime);

}  // namespace vantrell
