#pragma once

#include "core/host/host.h"
#include "core/paste/host/surface_clipboard_ops.h"
#include "core/surfaces/surface_session_ticket.h"

// A copy of the host handle for one super-menu request: it shares
// everything with the handle it was made from except the three side-effect
// hook cells, whose new hooks refuse every clipboard write, input job and
// shell open once the menu session has ended, and check again when a
// deferred job finally runs.
namespace vantrell {

Host session_scoped_host(const Host& host, const SurfaceSessionTicket& ticket);

// The wrappers the session-scoped host installs, for any check: each hands
// the work on to `inner` (when there is one) or runs it in place.
std::shared_ptr<NativeExecutor> guard_clipboard_write(SurfaceRequestCheck guard, std::shared_ptr<NativeExecutor> inner);
std::shared_ptr<NativeExecutor> guard_input_job(SurfaceRequestCheck guard, std::shared_ptr<NativeExecutor> inner);
// With no `inner`, `default_open` (the shell) opens the text.
std::shared_ptr<ShellOpenHook> guard_shell_open(SurfaceRequestCheck guard, std::shared_ptr<ShellOpenHook> inner,
                                                std::function<TextResult(std::string_view)> default_open);

}  // namespace vantrell
