#pragma once

#include <string>
#include <string_view>

#include "platform/win32_error.h"

// Folders only the current user may enter, for the sockets, locks and keys
// of the services that work across processes.
namespace vantrell::platform {

// Creates `folder` (and missing parents) and makes sure it is a real folder
// (not a link) owned by the current user with no access for others; a folder
// of ours with wider access is narrowed to 0700. Another owner, or a link,
// gives ERROR_ACCESS_DENIED.
Win32Status ensure_private_folder(const std::string& folder);

// The per-user folder for sockets and locks: $XDG_RUNTIME_DIR/vantrell, or
// /tmp/vantrell-<uid> when the runtime folder is not set.
std::string default_runtime_folder();

// A file name for an object name: letters, digits, ".", "_" and "-" are
// kept, every other byte becomes "%XX"; a name that would make a socket
// path too long is replaced by a hash of it.
std::string object_file_name(std::string_view name, std::size_t max_length = 80);

}  // namespace vantrell::platform
