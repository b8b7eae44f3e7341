#include "platform/named_pipes.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"

namespace vantrell::platform {
namespace {

constexpr const char* kPipe = "\\\\.\\pipe\\Wendlebrooks_Vantrell_Lisker_PipeRpc_OZMB2026";

std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

std::string read_some(PipeConnection& connection) {
  std::byte buffer[256];
  auto n = connection.read(buffer);
  if (!n) return "<error>";
  return std::string(reinterpret_cast<const char*>(buffer), *n);
}

TEST(NamedPipesTest, ClientAndServerTalkBothWays) {
  sim::TempFolder temp;
  NamedPipes pipes(temp / "run");
  auto server = pipes.create_server(kPipe);
  ASSERT_TRUE(server.has_value()) << server.error().describe();
  auto client = pipes.connect("wendlebrooks_vantrell_lisker_piperpc_ozmb2026");
  ASSERT_TRUE(client.has_value());
  auto accepted = (*server)->accept();
  ASSERT_TRUE(accepted.has_value());

  ASSERT_TRUE((*client)->write(bytes_of("ping")).has_value());
  EXPECT_EQ(read_some(**accepted), "ping");
  ASSERT_TRUE((*accepted)->write(bytes_of("pong")).has_value());
  EXPECT_EQ(read_some(**client), "pong");
  client->reset();
  EXPECT_EQ(read_some(**accepted), "");
  EXPECT_EQ((*accepted)->write(bytes_of("late")).error().code, kErrorNoData);

  struct stat st {};
  ASSERT_EQ(::stat((*server)->socket_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((temp / "run").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(NamedPipesTest, OneServerPerNameAndStaleSocketsAreReplaced) {
  sim::TempFolder temp;
  NamedPipes pipes(temp / "run");
  EXPECT_EQ(pipes.connect(kPipe).error().code, kErrorFileNotFound);

  // A server in another process that dies without cleaning up.
  pid_t child = ::fork();
  if (child == 0) {
    NamedPipes own(temp / "run");
    auto server = own.create_server(kPipe);
    ::_exit(server ? 0 : 1);  // the socket file stays behind
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(pipes.connect(kPipe).error().code, kErrorFileNotFound);

  auto server = pipes.create_server(kPipe);
  ASSERT_TRUE(server.has_value());
  auto second = pipes.create_server("\\\\.\\pipe\\WENDLEBROOKS_VANTRELL_LISKER_PIPERPC_OZMB2026");
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error().code, kErrorAccessDenied);
  server->reset();
  EXPECT_TRUE(pipes.create_server(kPipe).has_value());
}

TEST(NamedPipesTest, TheSeventeenthConnectionToANameIsBusy) {
  sim::TempFolder temp;
  NamedPipes pipes(temp / "run");
  auto server = pipes.create_server(kPipe);
  ASSERT_TRUE(server.has_value());
  std::vector<std::unique_ptr<PipeConnection>> clients;
  for (int i = 0; i < NamedPipes::kMaxPipeInstances; ++i) {
    auto client = pipes.connect(kPipe);
    ASSERT_TRUE(client.has_value()) << i << ": " << client.error().describe();
    clients.push_back(std::move(*client));
  }
  auto refused = pipes.connect(kPipe);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().code, kErrorPipeBusy);
  // Another name has instances of its own, and a closed connection frees one.
  auto other_server = pipes.create_server("other");
  ASSERT_TRUE(other_server.has_value());
  EXPECT_TRUE(pipes.connect("other").has_value());
  clients.pop_back();
  EXPECT_TRUE(pipes.connect(kPipe).has_value());
}

TEST(NamedPipesTest, CloseWakesABlockedAccept) {
  sim::TempFolder temp;
  NamedPipes pipes(temp / "run");
  auto server = pipes.create_server(kPipe);
  ASSERT_TRUE(server.has_value());
  std::thread closer([&] { (*server)->close(); });
  auto accepted = (*server)->accept();
  closer.join();
  ASSERT_FALSE(accepted.has_value());
  EXPECT_EQ(accepted.error().code, kErrorOperationAborted);
}

TEST(NamedPipesTest, FailuresCanBeProvoked) {
  sim::TempFolder temp;
  NamedPipes pipes(temp / "run");
  pipes.failures().fail_next(PipeOp::CreateServer, kErrorAccessDenied);
  EXPECT_EQ(pipes.create_server(kPipe).error().code, kErrorAccessDenied);
  auto server = pipes.create_server(kPipe);
  pipes.failures().fail_next(PipeOp::Accept, kErrorGenFailure);
  EXPECT_EQ((*server)->accept().error().code, kErrorGenFailure);
}

TEST(NamedPipesTest, PeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "switching to another uid needs root; the refusal is not exercised";
  sim::TempFolder temp;
  NamedPipes pipes(temp / "run");
  auto server = pipes.create_server(kPipe);
  ASSERT_TRUE(server.has_value());
  // Open the way for the other user so that only the peer check stands.
  ::chmod(temp.path().c_str(), 0755);
  ::chmod((temp / "run").c_str(), 0755);
  ::chmod((*server)->socket_path().c_str(), 0666);

  Win32Result<std::unique_ptr<PipeConnection>> accepted = win32_fail(kErrorGenFailure);
  std::thread acceptor([&] { accepted = (*server)->accept(); });

  pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    NamedPipes other(temp / "run");
    auto connection = other.connect(kPipe);
    if (!connection) ::_exit(4);
    std::byte buffer[8];
    auto n = (*connection)->read(buffer);
    ::_exit(n && *n == 0 ? 0 : 5);  // closed by the server without a word
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  auto own = pipes.connect(kPipe);
  ASSERT_TRUE(own.has_value());
  acceptor.join();
  EXPECT_TRUE(accepted.has_value());
  EXPECT_EQ((*server)->refused_peers(), 1u);
}

}  // namespace
}  // namespace vantrell::platform
