#pragma once

#include <span>
#include <string_view>

#include "core/base/error.h"
#include "ui/framework/action.h"

namespace vantrell::ui {
class Keymap;
}

// The key actions of the four views that take keyboard commands, one
// namespace and key context per view. Every file that includes this header
// registers all of them at process start, so the whole set is known before
// the app is created whether or not a view is ever built.
namespace vantrell::ui {

VANTRELL_ACTION(clip_native_canvas, Left)
VANTRELL_ACTION(clip_native_canvas, Right)
VANTRELL_ACTION(clip_native_canvas, SelectLeft)
VANTRELL_ACTION(clip_native_canvas, SelectRight)
VANTRELL_ACTION(clip_native_canvas, Up)
VANTRELL_ACTION(clip_native_canvas, Down)
VANTRELL_ACTION(clip_native_canvas, SelectUp)
VANTRELL_ACTION(clip_native_canvas, SelectDown)
VANTRELL_ACTION(clip_native_canvas, Home)
VANTRELL_ACTION(clip_native_canvas, End)
VANTRELL_ACTION(clip_native_canvas, SelectHome)
VANTRELL_ACTION(clip_native_canvas, SelectEnd)
VANTRELL_ACTION(clip_native_canvas, DocumentHome)
VANTRELL_ACTION(clip_native_canvas, DocumentEnd)
VANTRELL_ACTION(clip_native_canvas, SelectDocumentHome)
VANTRELL_ACTION(clip_native_canvas, SelectDocumentEnd)
VANTRELL_ACTION(clip_native_canvas, SelectAll)
VANTRELL_ACTION(clip_native_canvas, Backspace)
VANTRELL_ACTION(clip_native_canvas, Delete)
VANTRELL_ACTION(clip_native_canvas, Copy)
VANTRELL_ACTION(clip_native_canvas, Cut)
VANTRELL_ACTION(clip_native_canvas, Paste)

VANTRELL_ACTION(clip_search_input, Backspace)
VANTRELL_ACTION(clip_search_input, Delete)
VANTRELL_ACTION(clip_search_input, Left)
VANTRELL_ACTION(clip_search_input, Right)
VANTRELL_ACTION(clip_search_input, SelectLeft)
VANTRELL_ACTION(clip_search_input, SelectRight)
VANTRELL_ACTION(clip_search_input, Home)
VANTRELL_ACTION(clip_search_input, End)
VANTRELL_ACTION(clip_search_input, SelectHome)
VANTRELL_ACTION(clip_search_input, SelectEnd)
VANTRELL_ACTION(clip_search_input, SelectAll)
VANTRELL_ACTION(clip_search_input, Copy)
VANTRELL_ACTION(clip_search_input, Cut)
VANTRELL_ACTION(clip_search_input, Paste)
VANTRELL_ACTION(clip_search_input, Submit)
VANTRELL_ACTION(clip_search_input, Escape)

VANTRELL_ACTION(clip_multiline, Backspace)
VANTRELL_ACTION(clip_multiline, Delete)
VANTRELL_ACTION(clip_multiline, Left)
VANTRELL_ACTION(clip_multiline, Right)
VANTRELL_ACTION(clip_multiline, SelectLeft)
VANTRELL_ACTION(clip_multiline, SelectRight)
VANTRELL_ACTION(clip_multiline, Up)
VANTRELL_ACTION(clip_multiline, Down)
VANTRELL_ACTION(clip_multiline, SelectUp)
VANTRELL_ACTION(clip_multiline, SelectDown)
VANTRELL_ACTION(clip_multiline, Home)
VANTRELL_ACTION(clip_multiline, End)
VANTRELL_ACTION(clip_multiline, SelectHome)
VANTRELL_ACTION(clip_multiline, SelectEnd)
VANTRELL_ACTION(clip_multiline, DocumentHome)
VANTRELL_ACTION(clip_multiline, DocumentEnd)
VANTRELL_ACTION(clip_multiline, SelectAll)
VANTRELL_ACTION(clip_multiline, Copy)
VANTRELL_ACTION(clip_multiline, Cut)
VANTRELL_ACTION(clip_multiline, Paste)

VANTRELL_ACTION(clip_preview, FocusSearch)
VANTRELL_ACTION(clip_preview, Next)
VANTRELL_ACTION(clip_preview, Previous)
VANTRELL_ACTION(clip_preview, First)
VANTRELL_ACTION(clip_preview, Last)
VANTRELL_ACTION(clip_preview, RangeNext)
VANTRELL_ACTION(clip_preview, RangePrevious)
VANTRELL_ACTION(clip_preview, RangeFirst)
VANTRELL_ACTION(clip_preview, RangeLast)
VANTRELL_ACTION(clip_preview, Close)
VANTRELL_ACTION(clip_preview, Paste)
VANTRELL_ACTION(clip_preview, Copy)
VANTRELL_ACTION(clip_preview, Delete)
VANTRELL_ACTION(clip_preview, Pin)

inline constexpr std::string_view kNativeCanvasContext = "ClipNativeCanvas";
inline constexpr std::string_view kSearchInputContext = "ClipSearchInput";
inline constexpr std::string_view kMultilineInputContext = "ClipMultilineInput";
inline constexpr std::string_view kPreviewContext = "ClipPreview";
// The history view's bindings that must not fire while its search input
// has the focus.
inline constexpr std::string_view kPreviewOutsideSearchContext = "ClipPreview && !ClipSearchInput";

// One default binding: keystroke text, full action name, context expression.
struct DefaultKeyBinding {
  std::string_view keystroke;
  std::string_view action;
  std::string_view context;
};

// The full names of the four namespaces, in declared order (72 in all).
std::span<const std::string_view> key_action_names();

// The default bindings of each view, in the order its view adds them.
std::span<const DefaultKeyBinding> native_canvas_key_bindings();
std::span<const DefaultKeyBinding> search_input_key_bindings();
std::span<const DefaultKeyBinding> multiline_key_bindings();
std::span<const DefaultKeyBinding> preview_key_bindings();

// Adds a table to the keymap. Adding it again changes nothing that
// dispatch sees (the keymap keeps one copy of an equal binding).
Status add_key_bindings(Keymap& keymap, std::span<const DefaultKeyBinding> bindings);

}  // namespace vantrell::ui
