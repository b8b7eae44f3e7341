#include "ui/toolkit/key_actions.h"

#include <array>
#include <string>

#include "core/json/json_value.h"
#include "ui/framework/keymap.h"

namespace vantrell::ui {

namespace {

constexpr std::array<std::string_view, 72> kNames = {
    "clip_native_canvas::Left",
    "clip_native_canvas::Right",
    "clip_native_canvas::SelectLeft",
    "clip_native_canvas::SelectRight",
    "clip_native_canvas::Up",
    "clip_native_canvas::Down",
    "clip_native_canvas::SelectUp",
    "clip_native_canvas::SelectDown",
    "clip_native_canvas::Home",
    "clip_native_canvas::End",
    "clip_native_canvas::SelectHome",
    "clip_native_canvas::SelectEnd",
    "clip_native_canvas::DocumentHome",
    "clip_native_canvas::DocumentEnd",
    "clip_native_canvas::SelectDocumentHome",
    "clip_native_canvas::SelectDocumentEnd",
    "clip_native_canvas::SelectAll",
    "clip_native_canvas::Backspace",
    "clip_native_canvas::Delete",
    "clip_native_canvas::Copy",
    "clip_native_canvas::Cut",
    "clip_native_canvas::Paste",
    "clip_search_input::Backspace",
    "clip_search_input::Delete",
    "clip_search_input::Left",
    "clip_search_input::Right",
    "clip_search_input::SelectLeft",
    "clip_search_input::SelectRight",
    "clip_search_input::Home",
    "clip_search_input::End",
    "clip_search_input::SelectHome",
    "clip_search_input::SelectEnd",
    "clip_search_input::SelectAll",
    "clip_search_input::Copy",
    "clip_search_input::Cut",
    "clip_search_input::Paste",
    "clip_search_input::Submit",
    "clip_search_input::Escape",
    "clip_multiline::Backspace",
    "clip_multiline::Delete",
    "clip_multiline::Left",
    "clip_multiline::Right",
    "clip_multiline::SelectLeft",
    "clip_multiline::SelectRight",
    "clip_multiline::Up",
    "clip_multiline::Down",
    "clip_multiline::SelectUp",
    "clip_multiline::SelectDown",
    "clip_multiline::Home",
    "clip_multiline::End",
    "clip_multiline::SelectHome",
    "clip_multiline::SelectEnd",
    "clip_multiline::DocumentHome",
    "clip_multiline::DocumentEnd",
    "clip_multiline::SelectAll",
    "clip_multiline::Copy",
    "clip_multiline::Cut",
    "clip_multiline::Paste",
    "clip_preview::FocusSearch",
    "clip_preview::Next",
    "clip_preview::Previous",
    "clip_preview::First",
    "clip_preview::Last",
    "clip_preview::RangeNext",
    "clip_preview::RangePrevious",
    "clip_preview::RangeFirst",
    "clip_preview::RangeLast",
    "clip_preview::Close",
    "clip_preview::Paste",
    "clip_preview::Copy",
    "clip_preview::Delete",
    "clip_preview::Pin",
};

constexpr std::string_view kCanvas = kNativeCanvasContext;
constexpr DefaultKeyBinding kCanvasBindings[] = {
    {"left", "clip_native_canvas::Left", kCanvas},
    {"right", "clip_native_canvas::Right", kCanvas},
    {"shift-left", "clip_native_canvas::SelectLeft", kCanvas},
    {"shift-right", "clip_native_canvas::SelectRight", kCanvas},
    {"up", "clip_native_canvas::Up", kCanvas},
    {"down", "clip_native_canvas::Down", kCanvas},
    {"shift-up", "clip_native_canvas::SelectUp", kCanvas},
    {"shift-down", "clip_native_canvas::SelectDown", kCanvas},
    {"home", "clip_native_canvas::Home", kCanvas},
    {"end", "clip_native_canvas::End", kCanvas},
    {"shift-home", "clip_native_canvas::SelectHome", kCanvas},
    {"shift-end", "clip_native_canvas::SelectEnd", kCanvas},
    {"ctrl-home", "clip_native_canvas::DocumentHome", kCanvas},
    {"ctrl-end", "clip_native_canvas::DocumentEnd", kCanvas},
    {"ctrl-shift-home", "clip_native_canvas::SelectDocumentHome", kCanvas},
    {"ctrl-shift-end", "clip_native_canvas::SelectDocumentEnd", kCanvas},
    {"ctrl-a", "clip_native_canvas::SelectAll", kCanvas},
    {"backspace", "clip_native_canvas::Backspace", kCanvas},
    {"delete", "clip_native_canvas::Delete", kCanvas},
    {"ctrl-c", "clip_native_canvas::Copy", kCanvas},
    {"ctrl-x", "clip_native_canvas::Cut", kCanvas},
    {"ctrl-v", "clip_native_canvas::Paste", kCanvas},
};

constexpr std::string_view kSearch = kSearchInputContext;
constexpr DefaultKeyBinding kSearchBindings[] = {
    {"backspace", "clip_search_input::Backspace", kSearch},
    {"delete", "clip_search_input::Delete", kSearch},
    {"left", "clip_search_input::Left", kSearch},
    {"right", "clip_search_input::Right", kSearch},
    {"shift-left", "clip_search_input::SelectLeft", kSearch},
    {"shift-right", "clip_search_input::SelectRight", kSearch},
    {"home", "clip_search_input::Home", kSearch},
    {"end", "clip_search_input::End", kSearch},
    {"shift-home", "clip_search_input::SelectHome", kSearch},
    {"shift-end", "clip_search_input::SelectEnd", kSearch},
    {"ctrl-a", "clip_search_input::SelectAll", kSearch},
    {"ctrl-c", "clip_search_input::Copy", kSearch},
    {"ctrl-x", "clip_search_input::Cut", kSearch},
    {"ctrl-v", "clip_search_input::Paste", kSearch},
};

constexpr std::string_view kMulti = kMultilineInputContext;
constexpr DefaultKeyBinding kMultilineBindings[] = {
    {"backspace", "clip_multiline::Backspace", kMulti},
    {"delete", "clip_multiline::Delete", kMulti},
    {"left", "clip_multiline::Left", kMulti},
    {"right", "clip_multiline::Right", kMulti},
    {"shift-left", "clip_multiline::SelectLeft", kMulti},
    {"shift-right", "clip_multiline::SelectRight", kMulti},
    {"up", "clip_multiline::Up", kMulti},
    {"down", "clip_multiline::Down", kMulti},
    {"shift-up", "clip_multiline::SelectUp", kMulti},
    {"shift-down", "clip_multiline::SelectDown", kMulti},
    {"home", "clip_multiline::Home", kMulti},
    {"end", "clip_multiline::End", kMulti},
    {"shift-home", "clip_multiline::SelectHome", kMulti},
    {"shift-end", "clip_multiline::SelectEnd", kMulti},
    {"ctrl-home", "clip_multiline::DocumentHome", kMulti},
    {"ctrl-end", "clip_multiline::DocumentEnd", kMulti},
    {"ctrl-a", "clip_multiline::SelectAll", kMulti},
    {"ctrl-c", "clip_multiline::Copy", kMulti},
    {"ctrl-x", "clip_multiline::Cut", kMulti},
    {"ctrl-v", "clip_multiline::Paste", kMulti},
};

constexpr std::string_view kPreview = kPreviewContext;
constexpr std::string_view kOutside = kPreviewOutsideSearchContext;
constexpr DefaultKeyBinding kPreviewBindings[] = {
    {"ctrl-f", "clip_preview::FocusSearch", kPreview},
    {"down", "clip_preview::Next", kPreview},
    {"up", "clip_preview::Previous", kPreview},
    {"home", "clip_preview::First", kPreview},
    {"end", "clip_preview::Last", kPreview},
    {"shift-down", "clip_preview::RangeNext", kOutside},
    {"shift-up", "clip_preview::RangePrevious", kOutside},
    {"shift-home", "clip_preview::RangeFirst", kOutside},
    {"shift-end", "clip_preview::RangeLast", kOutside},
    {"ctrl-c", "clip_preview::Copy", kOutside},
    {"delete", "clip_preview::Delete", kOutside},
    {"ctrl-p", "clip_preview::Pin", kOutside},
};

}  // namespace

std::span<const std::string_view> key_action_names() { return kNames; }
std::span<const DefaultKeyBinding> native_canvas_key_bindings() { return kCanvasBindings; }
std::span<const DefaultKeyBinding> search_input_key_bindings() { return kSearchBindings; }
std::span<const DefaultKeyBinding> multiline_key_bindings() { return kMultilineBindings; }
std::span<const DefaultKeyBinding> preview_key_bindings() { return kPreviewBindings; }

Status add_key_bindings(Keymap& keymap, std::span<const DefaultKeyBinding> bindings) {
  static const json::Value kNoData;
  for (const DefaultKeyBinding& b : bindings) {
    auto action = build_action(b.action, kNoData);
    if (!action) return fail(action.error());
    if (auto s = keymap.bind(b.keystroke, **action, b.context); !s) return s;
  }
  return {};
}

}  // namespace vantrell::ui
