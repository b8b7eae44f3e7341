#pragma once

#include "core/host/host.h"
#include "core/input/hooks.h"
#include "core/input/input_state.h"

// Where the keyboard hook hands every key it does not pass at once.
namespace vantrell {

// Takes the host lock only if it is free: a busy host passes the key on and
// asks for a resync. With the lock, a pending resync runs first, then the key
// joins the key-down table. True: the key is swallowed.
bool route_keyboard_event(const Host& host, InputShared& input, const KeyEvent& event, platform::Hwnd foreground,
                          bool first_press);

}  // namespace vantrell
