#pragma once

#include <cstdint>
#include <string>

// The process's last word on a hardware fault nothing handles (access
// violation, illegal instruction, integer division by zero or overflow):
// signal handlers on an alternate stack that write one "native_exception"
// line into this start's diagnostics file and record the crash dialog, then
// hand the fault on to whatever handled it before. Everything they need is
// prepared at installation: the handlers allocate nothing, take no lock and
// make one write per output.
namespace vantrell::app {

// The Windows exception code a fault stands for; 0 for faults left to the
// previous handler (breakpoints, stack overflow, other signals).
std::uint32_t exception_code_for(int signal, int si_code, std::uintptr_t fault_address, std::uintptr_t stack_pointer);

struct NativeExceptionFacts {
  std::uint32_t code = 0;
  std::uint32_t flags = 0;
  std::uintptr_t address = 0;
  std::uint64_t thread_id = 0;
  std::uint32_t pid = 0;
  std::uintptr_t image_base = 0;
  std::int64_t unix_ms = 0;
};

// Forms the record line (with its line feed) in `buffer`; returns its
// length. Async-signal-safe.
std::size_t format_native_exception_line(const NativeExceptionFacts& facts, char* buffer, std::size_t size);

// Once per process, after the diagnostics file and the failure hook.
void install_native_exception_filter();

// The two dialog texts with "0" placeholders (for tests).
std::string native_dialog_text(bool written, const std::string& path);

}  // namespace vantrell::app
