#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "core/clipboard_formats/clipboard_snapshot.h"
#include "core/clipboard_formats/desktop_io.h"

// Reading the clipboard into a snapshot: each format in its own short
// opening, the sequence number checked between reads so that two copies are
// never mixed.
namespace vantrell {

using ClipboardReadResult = std::expected<void, ClipboardReadError>;

inline constexpr std::string_view kExcludeFormatName = "ExcludeClipboardContentFromMonitorProcessing";
inline constexpr std::string_view kSyncOriginFormatName = "Vantrell.SyncOrigin.v1";
inline constexpr std::string_view kSourceUrlFormatName = "Chromium internal source URL";
inline constexpr std::string_view kActionItemJsonFormatName = "tovrask-action-item-json";
inline constexpr std::string_view kActionDragItemFormatName = "tovrask-action-drag-item";
inline constexpr std::string_view kActionItemFormatName = "tovrask-action-item";
// Texts longer than this many UTF-16 units are not captured as text or HTML.
inline constexpr std::size_t kMaxCapturedTextUnits = 102'400;

// The start of every capture: the `excluded` flag and the sync marker.
std::expected<ClipboardSnapshot, ClipboardReadError> open_clipboard_snapshot(const DesktopIo& io,
                                                                             ClipboardReadState& state);

ClipboardReadResult read_clipboard_text(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot);
ClipboardReadResult read_clipboard_files(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot);
ClipboardReadResult read_action_item_formats(const DesktopIo& io, ClipboardReadState& state,
                                             ClipboardSnapshot& snapshot);

struct ClipboardImageAttempt {
  std::optional<std::vector<std::uint8_t>> png;
  bool image_format_present = false;
  std::uint32_t sequence = 0;
};
// One attempt at the image: "PNG", the 124-byte and 40-byte bitmap blocks,
// then the bitmap handle.
std::expected<ClipboardImageAttempt, ClipboardReadError> read_clipboard_image(const DesktopIo& io,
                                                                              ClipboardReadState& state);
// The image, with two more attempts 100 ms apart when a format is offered but
// nothing could be read yet (late rendering).
ClipboardReadResult read_clipboard_image_with_retry(const DesktopIo& io, ClipboardReadState& state,
                                                    ClipboardSnapshot& snapshot);

// The reads of one priority digit ('1' action item, '2' steps, '3' files,
// '4' image with the file list as fallback); other digits read nothing.
ClipboardReadResult read_clipboard_kind(const DesktopIo& io, ClipboardReadState& state, char digit,
                                        ClipboardSnapshot& snapshot);
// The reads of one sub-kind of rich content (0 rich edit, 1 HTML, 2 text).
ClipboardReadResult read_rich_content_kind(const DesktopIo& io, ClipboardReadState& state, int sub_kind,
                                           ClipboardSnapshot& snapshot);
// A light pass so that an observer sees at least the basic kinds.
ClipboardReadResult probe_clipboard_kinds(const DesktopIo& io, ClipboardReadState& state, ClipboardSnapshot& snapshot);

struct ClipboardFormatsRead {
  std::optional<ClipboardSnapshot> snapshot;  // none: the clipboard is this process's own
  std::uint32_t sequence = 0;
};
// Every format at once.
std::expected<ClipboardFormatsRead, ClipboardReadError> read_clipboard_formats(
    const DesktopIo& io, bool apply_skip_rules, std::optional<std::uint32_t> expected_sequence);

// Whether a text is longer than the capture limit in UTF-16 units (texts of
// at most that many bytes are not counted).
bool exceeds_captured_text_limit(std::string_view text);

}  // namespace vantrell
