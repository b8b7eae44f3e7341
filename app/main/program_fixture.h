#pragma once

// Runs the built program as a child process, in a temporary folder of its
// own (runtime folder, LOCALAPPDATA, test root), and talks to it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"

extern char** environ;

namespace vantrell::app::testing {

inline std::string read_file(const std::string& path) {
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
    for (const auto& extra : extra_environment) env.push_back(extra);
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
  // NAME=value entries added to the program's environment.
  std::vector<std::string> extra_environment;
};

}  // namespace vantrell::app::testing
