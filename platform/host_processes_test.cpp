#include "platform/host_processes.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "platform/system_facts.h"

namespace vantrell::platform {
namespace {

class HostProcessesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_ = std::make_shared<FileSystem>(FileSystem::Options{});
    SystemFacts::Options facts;
    (void)facts.environment.set("PATH", "/usr/bin:/bin");
    (void)facts.environment.set("VANTRELL_ONLY_HERE", "1");
    system_ = std::make_shared<SystemFacts>(std::move(facts));
    processes_ = std::make_unique<HostProcesses>(fs_, system_);
  }

  std::shared_ptr<FileSystem> fs_;
  std::shared_ptr<SystemFacts> system_;
  std::unique_ptr<HostProcesses> processes_;
};

TEST_F(HostProcessesTest, RunPassesArgumentsVerbatimAndCollectsOutput) {
  SpawnRequest request;
  request.program = "C:\\usr\\bin\\printf";
  request.arguments = {"[%s]", "a b \"c\" $HOME; |x"};
  auto output = processes_->run(request);
  ASSERT_TRUE(output.has_value()) << output.error().describe();
  EXPECT_EQ(output->exit_code, 0u);
  EXPECT_EQ(output->standard_output, "[a b \"c\" $HOME; |x]");

  request = {};
  request.program = "false";  // found on the search path
  EXPECT_EQ(processes_->run(request)->exit_code, 1u);
  request.program = "C:\\no\\such\\program";
  EXPECT_EQ(processes_->run(request).error().code, kErrorFileNotFound);
}

TEST_F(HostProcessesTest, ChildrenGetTheProgramsEnvironmentAndFolder) {
  SpawnRequest request;
  request.program = "C:\\usr\\bin\\env";
  request.extra_environment = {{"EXTRA", "2"}};
  auto output = processes_->run(request);
  ASSERT_TRUE(output.has_value());
  EXPECT_NE(output->standard_output.find("VANTRELL_ONLY_HERE=1\n"), std::string::npos);
  EXPECT_NE(output->standard_output.find("EXTRA=2\n"), std::string::npos);
  EXPECT_EQ(output->standard_output.find("HOME="), std::string::npos);

  request = {};
  request.program = "pwd";
  request.working_directory = "c:\\TMP";
  EXPECT_EQ(processes_->run(request)->standard_output, "/tmp\n");
}

TEST_F(HostProcessesTest, SpawnedProcessCanBeWaitedFor) {
  SpawnRequest request;
  request.program = "sleep";
  request.arguments = {"0.05"};
  auto child = processes_->spawn(request);
  ASSERT_TRUE(child.has_value());
  EXPECT_NE(child->creation_time, 0u);
  EXPECT_EQ(processes_->creation_time(child->pid).value(), child->creation_time);
  EXPECT_EQ(processes_->wait(child->pid, 0).value(), WaitOutcome::TimedOut);
  EXPECT_EQ(processes_->wait(child->pid, 5000).value(), WaitOutcome::Exited);
}

TEST_F(HostProcessesTest, OwnProcessAndMissingOnes) {
  auto own = processes_->current_process_id();
  EXPECT_EQ(own, static_cast<std::uint32_t>(::getpid()));
  auto image = processes_->image_path(own);
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(image->starts_with("C:\\"));
  EXPECT_TRUE(image->ends_with("vantrell_platform_test"));
  EXPECT_EQ(processes_->own_executable_path().value(), *image);
  EXPECT_EQ(processes_->creation_time(own).value(), processes_->creation_time(own).value());
  EXPECT_EQ(processes_->token(own)->elevated, ::geteuid() == 0);

  const std::uint32_t gone = 0x3FFFFFF0u;
  EXPECT_EQ(processes_->image_path(gone).error().code, kErrorInvalidParameter);
  EXPECT_EQ(processes_->creation_time(gone).error().code, kErrorInvalidParameter);
  EXPECT_EQ(processes_->wait(gone, 0).error().code, kErrorInvalidParameter);
  auto rows = processes_->snapshot();
  ASSERT_TRUE(rows.has_value());
  EXPECT_TRUE(std::any_of(rows->begin(), rows->end(), [&](const ProcessEntry& e) { return e.pid == own; }));
}

}  // namespace
}  // namespace vantrell::platform
