#include "app/native_fault_handler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/startup_diagnostics.h"
#include "core/base/clock.h"
#include "platform/fs.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::app {
namespace {

std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(NativeFault, CodesByKind) {
  EXPECT_EQ(exception_code_for(SIGSEGV, SEGV_MAPERR, 0x1234, 0x7ffd0000), 0xC0000005u);
  EXPECT_EQ(exception_code_for(SIGBUS, BUS_ADRERR, 0x1234, 0x7ffd0000), 0xC0000005u);
  // Next to the stack pointer: a stack overflow, left to the previous handler.
  EXPECT_EQ(exception_code_for(SIGSEGV, SEGV_MAPERR, 0x7ffcfff8, 0x7ffd0000), 0u);
  EXPECT_EQ(exception_code_for(SIGILL, ILL_ILLOPC, 0, 0), 0xC000001Du);
  EXPECT_EQ(exception_code_for(SIGILL, ILL_PRVOPC, 0, 0), 0xC0000096u);
  EXPECT_EQ(exception_code_for(SIGFPE, FPE_INTDIV, 0, 0), 0xC0000094u);
  EXPECT_EQ(exception_code_for(SIGFPE, FPE_INTOVF, 0, 0), 0xC0000095u);
  EXPECT_EQ(exception_code_for(SIGFPE, FPE_FLTDIV, 0, 0), 0u);
  EXPECT_EQ(exception_code_for(SIGTRAP, 0, 0, 0), 0u);
}

TEST(NativeFault, RecordLineIsFormedWithoutTheWriter) {
  NativeExceptionFacts facts;
  facts.code = 0xC0000005;
  facts.address = 0x1234;
  facts.thread_id = 77;
  facts.pid = 4000;
  facts.image_base = 0x555500000000;
  facts.unix_ms = 1'715'000'000'007;
  char buffer[768];
  const std::size_t n = format_native_exception_line(facts, buffer, sizeof buffer);
  const std::string expected =
      format_record_line(UtcDateTime{1'715'000'000, 7'000'000}, 4000, "native_exception", "native.unhandled",
                         [] {
                           json::Object d;
                           d.push_back("exceptionCode", "0xC0000005");
                           d.push_back("exceptionFlags", "0x00000000");
                           d.push_back("exceptionAddress", "0x0000000000001234");
                           d.push_back("threadId", 77);
                           d.push_back("imageBase", "0x0000555500000000");
                           d.push_back("faultStackCaptured", false);
                           return json::Value(std::move(d));
                         }());
  EXPECT_EQ(std::string(buffer, n), expected);
  char tiny[10];
  EXPECT_EQ(format_native_exception_line(facts, tiny, sizeof tiny), 10u);
}

TEST(NativeFault, AFaultingChildLeavesItsLineAndTheDialog) {
  platform::sim::TempFolder temp;
  const std::string errors = temp / "stderr.txt";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDERR_FILENO);
    auto desktop = platform::sim::make_test_desktop(temp.path());
    ManualClock clock;
    open_startup_diagnostics({*desktop.desktop.fs, clock, 4000, std::string("C:\\Users\\tester\\AppData\\Local"),
                              nullptr});
    install_native_exception_filter();
    auto* volatile bad = reinterpret_cast<void (*)()>(0x1234);
    bad();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  platform::sim::TempFolder unused;
  const std::string folder = temp / "C/Users/tester/AppData/Local/VantrellKorv/diagnostics";
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) log += read_host_file(entry.path());
  EXPECT_NE(log.find("\"event\":\"native_exception\",\"phase\":\"native.unhandled\",\"details\":{"
                     "\"exceptionCode\":\"0xC0000005\",\"exceptionFlags\":\"0x00000000\","
                     "\"exceptionAddress\":\"0x0000000000001234\""),
            std::string::npos)
      << log;
  const std::string dialog = read_host_file(errors);
  EXPECT_NE(dialog.find("[dialog] Vantrell native error\nVantrell 遇到无法继续的原生异常。\n\n异常代码：0xC0000005\n"
                        "异常地址：0x0000000000001234\n\n本次异常已写入启动日志：\nC:\\Users\\tester"),
            std::string::npos)
      << dialog;
}

}  // namespace
}  // namespace vantrell::app
