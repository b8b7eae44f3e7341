#include "platform/single_instance.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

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
  auto endpoint = instance.create_copy_data_endpoint(kClass, kTitle, [&](const CopyData& request) {
    std::lock_guard lock(mutex);
    received.push_back(request);
    return static_cast<std::intptr_t>(request.bytes.size());
  });
  ASSERT_TRUE(endpoint.has_value());
  EXPECT_TRUE(instance.find_endpoint(kClass, kTitle));
  EXPECT_FALSE(instance.find_endpoint(kClass, "another title"));

  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{0x20000}, std::size_t{0x20001}}) {
    std::vector<std::uint8_t> bytes(size, 'a');
    auto sent = instance.send_copy_data(kClass, kTitle, 1542, bytes, 2000);
    ASSERT_TRUE(sent.has_value()) << sent.error().describe();
    EXPECT_EQ(*sent, static_cast<std::intptr_t>(size));
  }
  std::lock_guard lock(mutex);
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[0].dw_data, 1542u);
  EXPECT_EQ(received[3].bytes.size(), 0x20001u);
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
