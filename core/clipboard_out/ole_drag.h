#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "core/base/error.h"
#include "core/clipboard_out/ole_drag_data_object.h"
#include "core/clipboard_formats/desktop_io.h"
#include "core/records/clip_record.h"

namespace vantrell::platform {
class FileSystem;
}

// Dragging history items out of the program's windows onto other programs:
// the content one drag offers (the clipboard payload's choices, adapted to
// drag and drop) and the modal OLE drag that offers it with the copy effect
// only.
namespace vantrell {

inline constexpr std::string_view kNoTransferableFormatsMessage = "no transferable formats";

// The content of a drag of `records` onto the program whose process image is
// `foreground_process`. Several records give their merged text and files;
// one record gives its text, its HTML and rich-edit parts, its image or
// files, or its steps. Missing files and images are left out, never an
// error; only records of the newer storage layout are refused.
Result<DragContent> build_drag_content(platform::FileSystem& fs, std::span<const ClipRecord> records,
                                       bool plain_text_only, bool standard_text, bool append_line_break,
                                       std::string_view foreground_process);

// Fills the image part for the program: the messaging programs' rich-edit
// reference; or the file and (when it decodes) its bitmap; or the file.
void drag_image_content(platform::FileSystem& fs, DragContent& content, std::string_view image_path,
                        std::string_view foreground_process);

// Runs one drag on the calling thread until the target drops, the user
// cancels or the guard fails. Success for a drop or a cancel; errors: the
// guard's own, "no transferable formats", the system's text for an OLE
// start-up failure, "DoDragDrop failed: HRESULT(0xXXXXXXXX)". Nothing
// happens in headless mode. A null guard agrees with everything.
Status begin_record_drag_out(const DesktopIo& io, const DragContent& content, std::shared_ptr<DragGuard> guard);

// The same with a guard that always agrees.
Status begin_record_drag(const DesktopIo& io, const DragContent& content);

}  // namespace vantrell
