#include "app/native_fault_handler.h"

#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "app/diagnostics_logger.h"
#include "app/failure_reports.h"
#include "app/startup_diagnostics.h"
#include "core/base/date_time.h"
#include "core/base/log.h"
#include "platform/crash_channel.h"

namespace vantrell::app {

namespace {

constexpr std::uint32_t kAccessViolation = 0xC0000005;
constexpr std::uint32_t kIllegalInstruction = 0xC000001D;
constexpr std::uint32_t kIntegerDivideByZero = 0xC0000094;
constexpr std::uint32_t kIntegerOverflow = 0xC0000095;
constexpr std::uint32_t kPrivilegedInstruction = 0xC0000096;
// A fault this close to the stack pointer is a stack overflow.
constexpr std::uintptr_t kStackOverflowReach = 64 * 1024;

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr std::size_t kTextSize = 2048;
constexpr std::size_t kLineSize = 768;
constexpr char kDialogHeader[] = "[dialog] Vantrell native error\n";

struct NativeCrashState {
  std::atomic<bool> enabled{false};
  std::atomic<bool> handled{false};
  std::atomic<bool> chain_guard{false};
  struct sigaction previous[NSIG]{};
  platform::CrashChannel log;
  platform::CrashChannel dialog;
  std::uintptr_t image_base = 0;
  std::size_t code_position = 0;
  std::size_t address_position = 0;
  char written_text[kTextSize]{};
  std::size_t written_size = 0;
  char unwritten_text[kTextSize]{};
  std::size_t unwritten_size = 0;
};

NativeCrashState crash_state;
std::once_flag installed;
alignas(16) char alternate_stack[64 * 1024];

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends to a fixed buffer, dropping what does not fit.
struct Out {
  char* data;
  std::size_t size;
  std::size_t used = 0;
  void put(char c) {
    if (used < size) data[used++] = c;
  }
  void put(const char* s) {
    while (*s != '\0') put(*s++);
  }
  void hex(std::uint64_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) put(kHexDigits[(value >> (i * 4)) & 0xF]);
  }
  void dec(std::uint64_t value, int min_digits = 1) {
    char tmp[24];
    int n = 0;
    do {
      tmp[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && n < 24);
    while (n < min_digits && n < 24) tmp[n++] = '0';
    while (n > 0) put(tmp[--n]);
  }
};

void fill_hex(char* text, std::size_t size, std::size_t position, std::uint64_t value, int digits) {
  for (int i = 0; i < digits; ++i) {
    const std::size_t at = position + static_cast<std::size_t>(i);
    if (at >= size) return;
    text[at] = kHexDigits[(value >> ((digits - 1 - i) * 4)) & 0xF];
  }
}

void chain_to_previous(int signal, siginfo_t* info, void* context) {
  bool expected = false;
  if (!crash_state.chain_guard.compare_exchange_strong(expected, true)) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  const struct sigaction& previous = crash_state.previous[signal];
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
  } else {
    // The system's own end: the signal is delivered again once this handler
    // returns, with its default action.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
  crash_state.chain_guard.store(false);
}

void native_exception_filter(int signal, siginfo_t* info, void* context) {
  std::uintptr_t instruction = 0;
  std::uintptr_t stack_pointer = 0;
#if defined(__x86_64__)
  if (context != nullptr) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    instruction = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    stack_pointer = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
  }
#endif
  if (info == nullptr || !crash_state.enabled.load(std::memory_order_acquire)) {
    chain_to_previous(signal, info, context);
    return;
  }
  const auto fault_address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uint32_t code = exception_code_for(signal, info->si_code, fault_address, stack_pointer);
  bool expected = false;
  if (code == 0 || !crash_state.handled.compare_exchange_strong(expected, true)) {
    chain_to_previous(signal, info, context);
    return;
  }
  NativeExceptionFacts facts;
  facts.code = code;
  facts.address = instruction != 0 ? instruction : fault_address;
  facts.thread_id = static_cast<std::uint64_t>(::syscall(SYS_gettid));
  facts.pid = static_cast<std::uint32_t>(::getpid());
  facts.image_base = crash_state.image_base;
  struct timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  facts.unix_ms = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
  char line[kLineSize];
  const std::size_t length = format_native_exception_line(facts, line, sizeof line);
  const bool written = crash_state.log.write_once(line, length);

  if (claim_failure_dialog()) {
    char* text = written ? crash_state.written_text : crash_state.unwritten_text;
    const std::size_t size = written ? crash_state.written_size : crash_state.unwritten_size;
    fill_hex(text, size, crash_state.code_position, facts.code, 8);
    fill_hex(text, size, crash_state.address_position, facts.address, 16);
    crash_state.dialog.write_once(text, size);
  }
  chain_to_previous(signal, info, context);
}

std::size_t prepare_text(char* buffer, const std::string& text) {
  const std::size_t n = std::min(text.size(), kTextSize - 1);
  std::memcpy(buffer, text.data(), n);
  return n;
}

}  // namespace

std::uint32_t exception_code_for(int signal, int si_code, std::uintptr_t fault_address, std::uintptr_t stack_pointer) {
  switch (signal) {
    case SIGSEGV:
    case SIGBUS: {
      const bool near_stack = stack_pointer != 0 && fault_address != 0 &&
                              (fault_address > stack_pointer ? fault_address - stack_pointer
                                                             : stack_pointer - fault_address) < kStackOverflowReach;
      return near_stack ? 0 : kAccessViolation;
    }
    case SIGILL:
      return si_code == ILL_PRVOPC || si_code == ILL_PRVREG ? kPrivilegedInstruction : kIllegalInstruction;
    case SIGFPE:
      if (si_code == FPE_INTDIV) return kIntegerDivideByZero;
      if (si_code == FPE_INTOVF) return kIntegerOverflow;
      return 0;
    default:
      return 0;
  }
}

std::size_t format_native_exception_line(const NativeExceptionFacts& facts, char* buffer, std::size_t size) {
  Out out{buffer, size};
  const std::int64_t ms = facts.unix_ms < 0 ? 0 : facts.unix_ms;
  const std::int64_t seconds = ms / 1000;
  const std::int64_t days = floor_div(seconds, kSecondsPerDay);
  const std::int64_t secs = seconds - days * kSecondsPerDay;
  const CivilDate date = civil_from_days(days);
  out.put("{\"schemaVersion\":1,\"timeUtc\":\"");
  out.dec(static_cast<std::uint64_t>(date.year), 4);
  out.put('-');
  out.dec(date.month, 2);
  out.put('-');
  out.dec(date.day, 2);
  out.put('T');
  out.dec(static_cast<std::uint64_t>(secs / 3600), 2);
  out.put(':');
  out.dec(static_cast<std::uint64_t>((secs / 60) % 60), 2);
  out.put(':');
  out.dec(static_cast<std::uint64_t>(secs % 60), 2);
  out.put('.');
  out.dec(static_cast<std::uint64_t>(ms % 1000), 3);
  out.put("Z\",\"pid\":");
  out.dec(facts.pid);
  out.put(",\"event\":\"native_exception\",\"phase\":\"native.unhandled\",\"details\":{\"exceptionCode\":\"0x");
  out.hex(facts.code, 8);
  out.put("\",\"exceptionFlags\":\"0x");
  out.hex(facts.flags, 8);
  out.put("\",\"exceptionAddress\":\"0x");
  out.hex(facts.address, 16);
  out.put("\",\"threadId\":");
  out.dec(facts.thread_id);
  out.put(",\"imageBase\":\"0x");
  out.hex(facts.image_base, 16);
  out.put("\",\"faultStackCaptured\":false}}\n");
  return out.used;
}

std::string native_dialog_text(bool written, const std::string& path) {
  std::string text =
      "Vantrell 遇到无法继续的原生异常。\n\n异常代码：0x00000000\n异常地址：0x0000000000000000\n\n";
  if (written) {
    text += "本次异常已写入启动日志：\n" + path +
            "\n\n程序即将退出。请将日志发给开发者。\n按 Ctrl+C 可复制此错误提示。\n原生故障未采集 Korv 调用栈。";
  } else {
    text +=
        "本次原生异常未能写入日志。\n按 Ctrl+C 可复制此错误提示并反馈，也可截图。\n原生故障未采集 Korv "
        "调用栈。\n程序即将退出。";
  }
  return text;
}

void install_native_exception_filter() {
  std::call_once(installed, [] {
    auto writer = diagnostics_writer();
    NativeCrashState& s = crash_state;
    if (writer) s.log = platform::CrashChannel::open_append(writer->fs(), writer->path());
    s.dialog = platform::CrashChannel::dialog_sink();
    s.image_base = platform::program_image_base();
    const std::string header = kDialogHeader;
    const std::string path = writer ? writer->path() : std::string();
    const std::string written = header + native_dialog_text(true, path) + "\n";
    const std::string unwritten = header + native_dialog_text(false, path) + "\n";
    s.written_size = prepare_text(s.written_text, written);
    s.unwritten_size = prepare_text(s.unwritten_text, unwritten);
    s.code_position = written.find("0x00000000") + 2;
    s.address_position = written.find("0x0000000000000000") + 2;

    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    ::sigaltstack(&stack, nullptr);
    s.enabled.store(true, std::memory_order_release);
    for (int signal : kSignals) {
      struct sigaction action{};
      action.sa_sigaction = &native_exception_filter;
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      ::sigemptyset(&action.sa_mask);
      struct sigaction previous{};
      ::sigaction(signal, &action, &previous);
      if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction == &native_exception_filter) {
        previous = {};
      }
      s.previous[signal] = previous;
    }
    if (!s.log.valid()) {
      // Into the file only (never standard error); nothing without a writer.
      write_log_event(log::Level::Warn, "vantrell_drav::native_crash",
                      std::string("Native exception log channel unavailable: ") +
                          (writer ? "the startup log could not be opened again" : "startup log path unavailable"));
    }
  });
}

}  // namespace vantrell::app
