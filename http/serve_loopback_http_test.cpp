#include "http/serve_loopback_http.h"

#include <gtest/gtest.h>

#include "http/test_api_host.h"

namespace vantrell::http {
namespace {

TEST(ServeLoopbackHttp, AListenerTheRuntimeRefusesIsReportedOnceWithItsText) {
  Runtime runtime(RuntimeOptions{1, 1, "serve-test"});
  // No descriptor: the event loop cannot register it.
  LoopbackListener listener(-1, 28999);
  std::vector<std::string> failures;
  auto server = serve_loopback_http(runtime, ApiState{std::make_shared<testing::FakeHost>(), new_host_event_channel()},
                                    std::move(listener), [&](std::string error) { failures.push_back(error); });
  EXPECT_EQ(server, nullptr);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_FALSE(failures[0].empty());
}

TEST(ServeLoopbackHttp, TheListeningTextNamesTheBoundPort) {
  EXPECT_EQ(loopback_listening_text(28965), "Vantrell Lisker loopback listening on 127.0.0.1:28965");
}

}  // namespace
}  // namespace vantrell::http
