#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.h"
#include "core/capture/finish_captured_record.h"
#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/records/clip_record.h"

namespace vantrell::platform {
class FileSystem;
}

// One clipboard change becomes at most one record: kinds of content are
// tried in an order chosen by the program that copied, and the first kind
// that yields a record wins.
namespace vantrell {

struct CaptureOptions {
  std::string data_root;
  // The normalised executable name of the source program (may be empty).
  std::string source_name;
  bool skip_blank_text = false;
  bool capture_steps = false;
  TextRewriteHook text_rewrite_hook;
  std::string hook_context;
  // The system's temporary folder: a picture copied from there is kept.
  std::string temp_folder;
};

// What the builders touch: image files under the data root, and the clock
// for record times and file names.
struct CaptureFiles {
  platform::FileSystem& fs;
  const Clock& clock;
};

// Largest image file the file fallback copies, and most pixels of a
// clipboard image whose perceptual hash is computed.
inline constexpr std::uint64_t kMaxCapturedImageFileBytes = 64ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxCapturedImagePixels = 41'943'040;

// "43012" for browsers, "40123" for messaging programs, else "01234"; '2'
// removed unless steps are captured.
std::string format_priority_for_process(std::string_view name, bool capture_steps);

// The folder "Image\Temp" of the data root.
std::string capture_folder(std::string_view data_root);

std::optional<ClipRecord> capture_rich_content(const ClipboardSnapshot& snapshot, const CaptureOptions& options,
                                               const CaptureFiles& files, int sub_kind);
std::optional<ClipRecord> capture_kind_record(const ClipboardSnapshot& snapshot, const CaptureOptions& options,
                                              const CaptureFiles& files, char digit);
// The record of a snapshot read whole (the source name is normalised here).
std::optional<ClipRecord> build_capture_records(ClipboardSnapshot snapshot, CaptureOptions options,
                                                const CaptureFiles& files);

}  // namespace vantrell
