// Runs the built program as a child process.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "platform/sim/temp_folder.h"

extern char** environ;

namespace vantrell::app {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ProgramTest : public ::testing::Test {
 protected:
  // Starts the program with its own runtime folder (single instance) and
  // LOCALAPPDATA; standard output and error go to files named by `tag`.
  pid_t start(const std::vector<std::string>& args, const std::string& tag) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      std::string_view entry(*e);
      if (entry.starts_with("XDG_RUNTIME_DIR=") || entry.starts_with("LOCALAPPDATA=") ||
          entry.starts_with("VANTRELL_") || entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")) {
        continue;
      }
      env.emplace_back(entry);
    }
    std::filesystem::create_directories(temp / "runtime");
    std::filesystem::permissions(temp / "runtime", std::filesystem::perms::owner_all);
    env.push_back("XDG_RUNTIME_DIR=" + (temp / "runtime"));
    env.push_back("LOCALAPPDATA=" + (temp / "local"));
    env.push_back("VANTRELL_DRAV_TEST_ROOT=" + temp.path());
    std::vector<char*> argv = {const_cast<char*>(VANTRELL_PROGRAM)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = temp / (tag + ".out");
    const std::string err = temp / (tag + ".err");
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, VANTRELL_PROGRAM, &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static int wait_exit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 600; ++i) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
  }

  int run(const std::vector<std::string>& args, const std::string& tag) { return wait_exit(start(args, tag)); }
  std::string out(const std::string& tag) { return read_file(temp / (tag + ".out")); }
  std::string err(const std::string& tag) { return read_file(temp / (tag + ".err")); }

  std::string diagnostics() {
    std::string all;
    const std::string folder = temp / "local/VantrellKorv/diagnostics";
    if (!std::filesystem::exists(folder)) return all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) all += read_file(entry.path());
    return all;
  }

  // Waits until the diagnostics hold `text`.
  bool wait_for_diagnostics(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (diagnostics().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits until the standard error of `tag` holds `text`; what follows it up
  // to the end of its line.
  std::optional<std::string> wait_for_err(const std::string& tag, const std::string& text) {
    for (int i = 0; i < 400; ++i) {
      const std::string all = err(tag);
      const auto found = all.find(text);
      if (found != std::string::npos) {
        const auto from = found + text.size();
        const auto end = all.find_first_of("\r\n\x1b", from);
        return all.substr(from, end == std::string::npos ? std::string::npos : end - from);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

  // One request on a fresh connection; the whole answer as received.
  static std::string http_get(std::uint16_t port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
      ::close(fd);
      return {};
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    (void)::send(fd, request.data(), request.size(), 0);
    std::string answer;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return answer;
  }

  platform::sim::TempFolder temp;
};

TEST_F(ProgramTest, HelpIsPrintedByteForByteWithItsDiagnostics) {
  EXPECT_EQ(run({"--help"}, "help"), 0);
  EXPECT_EQ(out("help"), kHelpText);
  const std::string log = diagnostics();
  const auto start = log.find("\"event\":\"process_start\"");
  const auto parse = log.find("\"event\":\"phase\",\"phase\":\"options.parse\"");
  const auto done = log.find("\"event\":\"run_completed\",\"phase\":\"options.parse\",\"details\":{\"exitCode\":0}");
  ASSERT_NE(start, std::string::npos) << log;
  ASSERT_NE(parse, std::string::npos);
  ASSERT_NE(done, std::string::npos);
  EXPECT_LT(start, parse);
  EXPECT_LT(parse, done);
}

TEST_F(ProgramTest, AnUnknownOptionFailsWithItsMessage) {
  EXPECT_EQ(run({"--bogus"}, "bogus"), 1);
  EXPECT_NE(err("bogus").find("Vantrell DRAV: Unknown option: --bogus\n"), std::string::npos) << err("bogus");
  EXPECT_NE(diagnostics().find("\"event\":\"run_error\",\"phase\":\"options.parse\",\"details\":{\"message\":"
                               "\"Unknown option: --bogus\",\"exitCode\":1"),
            std::string::npos);
}

TEST_F(ProgramTest, SecondInstanceHandsOverAndSigtermEndsTheFirstCleanly) {
  const std::string root = temp / "root";
  const pid_t first = start({"--test-instance", "--data-root", root, "--api-port", "0"}, "first");
  // The second starts once the first holds its lock.
  bool locked = false;
  for (int i = 0; i < 200 && !locked; ++i) {
    const std::string folder = temp / "runtime/vantrell";
    if (std::filesystem::exists(folder)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        locked = locked || entry.path().filename().string().starts_with("lock-");
      }
    }
    if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(locked);
  EXPECT_EQ(run({"--test-instance", "--data-root", root, "--api-port", "0"}, "second"), 0);
  EXPECT_EQ(out("second"), "EXISTING_INSTANCE: product host is already running\n");
  ASSERT_EQ(::kill(first, SIGTERM), 0);
  EXPECT_EQ(wait_exit(first), 0);
  EXPECT_NE(err("first").find("WARN: Exit requested by termination signal"), std::string::npos) << err("first");
}

TEST_F(ProgramTest, ATestInstanceServesTheLocalApiUntilSigterm) {
  const pid_t instance = start({"--test-instance", "--data-root", temp / "api-root", "--api-port", "0"}, "api");
  const auto port_text = wait_for_err("api", "Vantrell Lisker loopback listening on 127.0.0.1:");
  ASSERT_TRUE(port_text) << err("api");
  const int port = std::stoi(*port_text);
  ASSERT_GT(port, 0);
  const std::string health = http_get(static_cast<std::uint16_t>(port), "/api/health");
  EXPECT_TRUE(health.starts_with("HTTP/1.1 200")) << health;
  EXPECT_NE(health.find("\"ok\":true"), std::string::npos) << health;
  ASSERT_EQ(::kill(instance, SIGTERM), 0);
  EXPECT_EQ(wait_exit(instance), 0) << err("api");
  // The host log went to the data root's logs folder as well, all of it by
  // the exit.
  const std::string host_log = read_file(temp / "api-root/logs/vantrell-lisker.log");
  EXPECT_NE(host_log.find("DRAV native host service starting without WebView"), std::string::npos) << host_log;
  EXPECT_NE(host_log.find("loopback listening on 127.0.0.1:"), std::string::npos) << host_log;
  // Once on standard error.
  const std::string errors = err("api");
  EXPECT_EQ(errors.find("loopback listening"), errors.rfind("loopback listening"));
}

TEST_F(ProgramTest, ExitTimerWritesTheReportAndQuits) {
  const std::string report = temp / "evidence/report.json";
  EXPECT_EQ(run({"--test-instance", "--data-root", temp / "root", "--api-port", "0", "--exit-after-ms", "250",
                 "--report", report},
                "timer"),
            0);
  const std::string text = read_file(report);
  EXPECT_TRUE(text.starts_with("{\n  \"error\": \"The root view is not the history view.\",\n  \"elapsedMs\": "))
      << text;
}

TEST_F(ProgramTest, ALiveStartRecordsEveryPhaseAndAFaultLeavesItsLine) {
  const pid_t live = start({"--background"}, "live");
  ASSERT_TRUE(wait_for_diagnostics("\"phase\":\"drav.root_window.ready\""));
  const std::string log = diagnostics();
  std::size_t at = 0;
  for (const char* phase : {"options.parse", "restart.wait_predecessor", "design_assets.parse", "native_host.open",
                            "native_host.ready", "tray.start", "drav.application.create", "drav.root_window.create",
                            "drav.preview.construct", "drav.preview.ready", "drav.root_window.ready"}) {
    const auto found = log.find(std::string("\"event\":\"phase\",\"phase\":\"") + phase + "\"", at);
    ASSERT_NE(found, std::string::npos) << phase;
    at = found;
  }
  ASSERT_EQ(::kill(live, SIGSEGV), 0);
  EXPECT_NE(wait_exit(live), 0);
  EXPECT_NE(diagnostics().find("\"event\":\"native_exception\",\"phase\":\"native.unhandled\",\"details\":{"
                               "\"exceptionCode\":\"0xC0000005\""),
            std::string::npos)
      << diagnostics();
  EXPECT_NE(err("live").find("[dialog] Vantrell native error\n"), std::string::npos);
}

}  // namespace
}  // namespace vantrell::app
