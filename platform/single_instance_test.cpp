#include "platform/single_instance.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/log.h"
#include "core/base/named_thread.h"
#include "platform/sim/temp_folder.h"

namespace vantrell::platform {
namespace {

constexpr const char* kLock = "net.example.vantrell.lisker-sim";
constexpr const char* kClass = "net.example.vantrell.lisker-sic";
constexpr const char* kTitle = "net.example.vantrell.lisker-siw";

// A child process that takes the lock (and opens an endpoint), reports
// through a pipe, and then waits to be killed.
pid_t start_holder(const std::string& folder) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(ready[0]);
    SingleInstance instance(folder);
    auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [](const CopyData&) { return 7; });
    auto lock = instance.create_named_lock(kLock);
    char status = lock && endpoint ? 'y' : 'n';
    if (::write(ready[1], &status, 1) != 1) ::_exit(2);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char status = 0;
  bool ok = ::read(ready[0], &status, 1) == 1 && status == 'y';
  ::close(ready[0]);
  if (!ok) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
  }
  return pid;
}

TEST(SingleInstanceTest, LockHeldByAnotherProcessUntilItDies) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  pid_t holder = start_holder(temp / "run");
  ASSERT_GT(holder, 0);

  auto second = instance.create_named_lock(kLock);
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().code, kErrorAlreadyExists);
  // The first instance's window answers while it lives.
  auto sent = instance.send_copy_data(kClass, kTitle, 1542, std::vector<std::uint8_t>{'x', 0}, 2000);
  ASSERT_TRUE(sent.has_value()) << sent.error().describe();
  EXPECT_EQ(*sent, 7);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  auto taken = instance.create_named_lock(kLock);
  EXPECT_TRUE(taken.has_value());
  // The dead instance's window is gone; its socket file is cleaned away.
  EXPECT_FALSE(instance.find_endpoint(kClass, kTitle));
  EXPECT_EQ(instance.send_copy_data(kClass, kTitle, 1542, {}, 100).error().code, kErrorFileNotFound);
  for (const auto& entry : std::filesystem::directory_iterator(temp / "run")) {
    EXPECT_FALSE(entry.path().string().ends_with(".sock")) << entry.path();
  }
  EXPECT_EQ((std::filesystem::status(temp / "run").permissions() & std::filesystem::perms::all),
            std::filesystem::perms::owner_all);
}

TEST(SingleInstanceTest, LockIsExclusiveWithinTheProcessAndReleasedOnDrop) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  auto first = instance.create_named_lock(kLock);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(instance.create_named_lock(kLock).error().code, kErrorAlreadyExists);
  EXPECT_TRUE(instance.create_named_lock("Net.Example.Vantrell.Lisker-sim").has_value());  // names keep case
  first->reset();
  EXPECT_TRUE(instance.create_named_lock(kLock).has_value());
  instance.failures().fail_next(SingleInstanceOp::CreateLock, kErrorAccessDenied);
  EXPECT_EQ(instance.create_named_lock("other").error().code, kErrorAccessDenied);
}

TEST(SingleInstanceTest, CopyDataCarriesTypeAndBytesOfAnySize) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  std::mutex mutex;
  std::vector<CopyData> received;
  std::string served_by;
  auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [&](const CopyData& request) {
    std::lock_guard lock(mutex);
    received.push_back(request);
    served_by = current_thread_name();
    return static_cast<std::intptr_t>(request.bytes.size());
  });
  ASSERT_TRUE(endpoint.has_value());
  EXPECT_TRUE(instance.find_endpoint(kClass, kTitle));
  EXPECT_FALSE(instance.find_endpoint(kClass, "another title"));

  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{0x20000}}) {
    std::vector<std::uint8_t> bytes(size, 'a');
    auto sent = instance.send_copy_data(kClass, kTitle, 1542, bytes, 2000);
    ASSERT_TRUE(sent.has_value()) << sent.error().describe();
    EXPECT_EQ(*sent, static_cast<std::intptr_t>(size));
  }
  // Past the copy-data limit the request is dropped unread.
  for (std::size_t size : {std::size_t{0x20001}, std::size_t{16} << 20}) {
    auto sent = instance.send_copy_data(kClass, kTitle, 1542, std::vector<std::uint8_t>(size, 'a'), 2000);
    ASSERT_FALSE(sent.has_value()) << size;
    EXPECT_EQ(sent.error().code, kErrorBrokenPipe) << size;
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].dw_data, 1542u);
  EXPECT_EQ(received[2].bytes.size(), 0x20000u);
  EXPECT_EQ(served_by, "vantrell-instance");
}

// The one socket file of the endpoints in `folder`.
std::string endpoint_socket(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".sock") return entry.path().string();
  }
  return {};
}

int raw_connect(const std::string& path, bool nonblocking) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (nonblocking ? SOCK_NONBLOCK : 0), 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SingleInstanceTest, ABusyEndpointWithAFullQueueTimesOutWithinTheSendersTime) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  std::promise<void> release;
  auto released = release.get_future().share();
  auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [&](const CopyData&) {
    released.wait();
    return 1;
  });
  ASSERT_TRUE(endpoint.has_value());
  // The endpoint is stuck in a handler and its queue fills up.
  auto stuck = std::async(std::launch::async,
                          [&] { return instance.send_copy_data(kClass, kTitle, 1, std::vector<std::uint8_t>{0}, 5000); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  std::vector<int> queued;
  for (int fd; (fd = raw_connect(endpoint_socket(temp / "run"), true)) >= 0 && queued.size() < 1000;) queued.push_back(fd);
  // A blocked sender must not hang the test when the deadline is ignored.
  std::thread watchdog([&] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    for (int fd : queued) ::shutdown(fd, SHUT_RDWR);
    release.set_value();
  });
  const auto start = std::chrono::steady_clock::now();
  auto sent = instance.send_copy_data(kClass, kTitle, 1542, std::vector<std::uint8_t>{0}, 300);
  const double elapsed = seconds_since(start);
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error().code, kErrorTimeout);
  EXPECT_LT(elapsed, 2.0);
  watchdog.join();
  for (int fd : queued) ::close(fd);
  EXPECT_TRUE(stuck.get().has_value());
}

TEST(SingleInstanceTest, ASenderDribblingBytesDelaysOnlyItself) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [](const CopyData&) { return 5; });
  ASSERT_TRUE(endpoint.has_value());
  const int slow = raw_connect(endpoint_socket(temp / "run"), false);
  ASSERT_GE(slow, 0);
  std::thread dribbler([slow] {
    const char header[12] = {'V', 'C', 'D', '1', 1, 0, 0, 0, 100, 0, 0, 0};
    for (char c : header) {
      if (::send(slow, &c, 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 4; ++i) {
    auto sent = instance.send_copy_data(kClass, kTitle, 1542, std::vector<std::uint8_t>{1, 2}, 400);
    ASSERT_TRUE(sent.has_value()) << i << ": " << sent.error().describe();
    EXPECT_EQ(*sent, 5);
  }
  dribbler.join();
  // Its own deadline passed: the endpoint hung up on the slow sender.
  char byte;
  EXPECT_LE(::recv(slow, &byte, 1, 0), 0);
  ::close(slow);
}

TEST(SingleInstanceTest, OutOfDescriptorsTheEndpointWaitsInsteadOfSpinning) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [](const CopyData&) { return 9; });
  ASSERT_TRUE(endpoint.has_value());
  const int client = raw_connect(endpoint_socket(temp / "run"), false);
  ASSERT_GE(client, 0);
  // The sanitizers' checks of a first log record need descriptors of their
  // own; the record is not what this test looks at.
  const log::Level level = log::level();
  log::set_level(log::Level::Off);
  rlimit original{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
  // Take every descriptor below a lowered limit, then let a request arrive.
  rlimit lowered = original;
  lowered.rlim_cur = static_cast<rlim_t>(client + 64);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
  std::vector<int> hogs;
  for (int fd; (fd = ::dup(client)) >= 0;) hogs.push_back(fd);
  const char request[12] = {'V', 'C', 'D', '1', 1, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(::send(client, request, sizeof request, MSG_NOSIGNAL), 12);

  timespec cpu_before{}, cpu_after{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_before);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu_after);
  const double cpu = static_cast<double>(cpu_after.tv_sec - cpu_before.tv_sec) +
                     static_cast<double>(cpu_after.tv_nsec - cpu_before.tv_nsec) / 1e9;
  for (int fd : hogs) ::close(fd);
  ::setrlimit(RLIMIT_NOFILE, &original);
  log::set_level(level);
  EXPECT_LT(cpu, 0.25) << "the endpoint spun on accept()";

  // Once descriptors are free again, the waiting request is answered.
  std::byte answer[8];
  timeval tv{2, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  EXPECT_EQ(::recv(client, answer, sizeof answer, MSG_WAITALL), 8);
  EXPECT_EQ(answer[0], std::byte{9});
  ::close(client);
}

TEST(SingleInstanceTest, AHungWindowTimesOutAndTheEndpointGoesAway) {
  sim::TempFolder temp;
  SingleInstance instance(temp / "run");
  std::promise<void> release;
  auto released = release.get_future().share();
  auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [&](const CopyData&) {
    released.wait();
    return 1;
  });
  ASSERT_TRUE(endpoint.has_value());
  auto sent = instance.send_copy_data(kClass, kTitle, 1542, std::vector<std::uint8_t>{0}, 50);
  ASSERT_FALSE(sent.has_value());
  EXPECT_EQ(sent.error().code, kErrorTimeout);
  release.set_value();
  endpoint->reset();
  EXPECT_FALSE(instance.find_endpoint(kClass, kTitle));
}

}  // namespace
}  // namespace vantrell::platform
