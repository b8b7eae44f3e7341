#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "ui/native/native_thread_state.h"

// The one subclass procedure (id 0xBC01) the program installs on its UI
// windows: keeps the tool-window and no-activate styles in force, drains the
// native window dispatcher, gives the clipboard window its move and resize
// behaviour (no maximising, no sizing frame while moving, a thin sizing
// border inside the client area, a minimum height), answers hit tests from
// caption regions, and removes every per-window record when the window dies.
namespace vantrell::ui {

std::int64_t native_window_subclass_proc(Hwnd window, std::uint32_t message, std::uint64_t wparam,
                                         std::int64_t lparam, std::uint64_t id, std::uint64_t ref_data);

// The clipboard window's move style: its sizing frame follows its resizable
// wish, except while a move runs; it never has a maximise box.
NativeResult apply_clipboard_move_style(Hwnd window, std::uint64_t token);
bool clipboard_move_registration_current(Hwnd window, std::uint64_t token);
NativeResult end_clipboard_move(Hwnd window, std::uint64_t token);
// The system move of the clipboard window, without its sizing frame.
std::expected<std::int64_t, std::string> run_clipboard_move(Hwnd window, std::uint32_t message,
                                                            std::uint64_t wparam, std::int64_t lparam);

// The sizing zone inside the clipboard window's client area (no border when
// it is 0 or less).
std::int64_t clipboard_resize_hit_test(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                       std::int32_t border);

// While set, every window with the subclass answers hit tests with "client".
// Returns the previous value.
bool set_hit_test_passthrough(bool on);

}  // namespace vantrell::ui
