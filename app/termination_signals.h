#pragma once

// SIGINT and SIGTERM take the ordinary exit road: the handler only writes a
// byte to a pipe, and the UI thread, watching the pipe's reading end, quits
// the application as the tray's Exit would.
namespace vantrell::app {

// Installs the handlers once and returns the pipe's reading end (-1 when the
// pipe cannot be made).
int install_termination_signals();
// The signal that arrived last (0 when none).
int last_termination_signal();

}  // namespace vantrell::app
