#pragma once

#include <cstdint>
#include <string_view>

#include "core/host/host.h"

// Ending the sequential paste session with its "cancelled" toast.
namespace vantrell {

// Ends the session (the generation moves even when none is armed) and, when
// one was armed, shows the cancelled toast for `reason` ("timeout",
// "new-copy", or any other). With `only_if_generation`, a session other
// than `generation` is left alone.
void fifo_session_toast(const Host& host, std::string_view reason, bool only_if_generation,
                        std::uint64_t generation);

// The program added items itself: a running session ends, unless a
// quick-paste commit is pasting (possibly a queue item).
void cancel_fifo_for_new_copy(const Host& host);

}  // namespace vantrell
