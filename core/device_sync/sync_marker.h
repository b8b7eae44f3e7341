#pragma once

#include <optional>
#include <string>

#include "core/base/error.h"
#include "core/clipboard_formats/clipboard_snapshot.h"

// The marker that device sync adds to what it places on the clipboard, so
// that the capture can tell its own deliveries from fresh local copies.
namespace vantrell {

// The snapshot's content key: none when excluded or holding files, an action
// item or steps; the image identity key for an image (its refusal as the
// error); "text:" and the SHA-256 of a text of at most 1 MiB without NUL;
// else none.
Result<std::optional<std::string>> snapshot_content_key(const ClipboardSnapshot& snapshot);

// The marker text parses as a JSON object whose `deviceSyncVersion` is the
// integer 1.
bool has_current_sync_marker(const ClipboardSnapshot& snapshot);

// A current marker stays only when its `contentKey` equals the snapshot's
// key (or neither has one); otherwise it is cleared. Any other marker is
// left as it is.
void verify_sync_marker_content(ClipboardSnapshot& snapshot);

}  // namespace vantrell
