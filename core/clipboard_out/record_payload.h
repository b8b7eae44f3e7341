#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/error.h"
#include "core/clipboard_out/clipboard_payload.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/records/clip_record.h"

namespace vantrell::platform {
class FileSystem;
}

// The clipboard formats a history record becomes when it is pasted or
// copied, chosen for the program in front, and the merging of several
// records into one text and one file list.
namespace vantrell {

// The refusal for records of the newer storage layout ("core2:" revisions),
// which cannot act on files or the clipboard.
inline constexpr std::string_view kCoreOutputRefusal =
    "CORE_OUTPUT_REQUIRES_PROJECTION: canonical core records cannot perform file or clipboard I/O.";
inline constexpr std::string_view kNoExistingFilesMessage = "No existing files to copy.";
inline constexpr std::string_view kImageFileNotFoundMessage = "Image file not found.";

struct PasteFormatOptions {
  // Leave out the HTML and the messaging programs' rich-edit formats.
  bool plain_text_only = false;
  // Append CR LF to the text unless it ends with a line feed.
  bool append_line_break = false;
  // Pass the text through the standard-text clean-up first.
  bool standard_text = false;
};

// True for a record of the newer storage layout.
bool is_core_layout_record(const ClipRecord& record);

// How an image file is offered to the program: by its paste mode for the
// file's size (0 when the size cannot be read).
ImagePasteMode image_paste_mode_for_file(platform::FileSystem& fs, std::string_view path,
                                         std::string_view target_process);

// The formats of one record, in order, for the program whose process image
// is `target_process` (a path or file name; empty when unknown):
//   1. Unicode text, when the record has a text (even an empty one);
//   2. by kind: "HTML Format" (CF_HTML) and the rich-edit format of the
//      target's family for HTML and rich-edit records; the image entries for
//      images and for a file record of one image file; one file drop of the
//      existing paths for other file records; "tovrask-action-steps" for
//      steps.
// Errors: the newer-layout refusal, the action-id error, "No existing files
// to copy.", "Image file not found.", "No clipboard data to copy.".
Result<ClipboardPayload> record_clipboard_entries(platform::FileSystem& fs, const ClipRecord& record,
                                                  const PasteFormatOptions& options, std::string_view target_process);

// The prepared payload of one record for the program in front now. Empty in
// headless mode. Nothing is placed on the clipboard here.
Result<PreparedClipboardPayload> build_clipboard_payload(const DesktopIo& io, const ClipRecord& record,
                                                         const PasteFormatOptions& options);

struct RecordsTextAndFiles {
  std::string text;
  std::vector<std::string> files;

  friend bool operator==(const RecordsTextAndFiles&, const RecordsTextAndFiles&) = default;
};

// Several records as one text (the non-empty bodies of text, HTML and
// rich-edit records joined by CR LF) and one file list (the trimmed image
// paths and file paths in record order, each path once).
RecordsTextAndFiles collect_records_text_and_files(std::span<const ClipRecord> records);

}  // namespace vantrell
