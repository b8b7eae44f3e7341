#include "core/records/host_request.h"

#include <gtest/gtest.h>

#include "core/json/json_writer.h"

namespace vantrell {
namespace {

struct ReadCase {
  std::string_view body;
  std::string_view id;
  std::string_view method;
  std::string_view params;  // compact JSON, empty when absent
};

TEST(HostRequestReader, ReadsObjectAndArrayForms) {
  const ReadCase cases[] = {
      {R"({"method": "host.ping"})", "", "host.ping", ""},
      {R"(["1", "host.ping", {}])", "1", "host.ping", "{}"},
      {R"({"trace": [1, {"x": 2}], "method": "host.ping"})", "", "host.ping", ""},
      {R"({"id": "7", "method": "m", "params": null})", "7", "m", ""},
      {R"( {"params": [1, 2.50], "id": "a"} )", "a", "", "[1,2.50]"},
      {R"(["x", "m", null])", "x", "m", ""},
  };
  for (const auto& c : cases) {
    auto read = read_host_request(c.body);
    ASSERT_TRUE(read && read->has_value()) << c.body << ": " << (read ? "" : read.error().message);
    const HostRequest& request = **read;
    EXPECT_EQ(request.id, c.id) << c.body;
    EXPECT_EQ(request.method, c.method) << c.body;
    EXPECT_EQ(request.params ? json::json_to_vec(*request.params) : "", c.params) << c.body;
  }
}

TEST(HostRequestReader, NullIsNoRequest) {
  auto read = read_host_request(" null ");
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->has_value());
}

TEST(HostRequestReader, RefusesMalformedBodiesWithThePosition) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"id": "1", "id": "2", "method": "host.ping"})", "duplicate field `id`"},
      {R"(["1", "host.ping"])", "invalid length 2, expected struct HostRequest with 3 elements"},
      {R"([])", "invalid length 2, expected struct HostRequest with 3 elements"},
      {R"({"id": 1, "method": "host.ping"})", "invalid type: integer `1`, expected a string"},
      {R"("host.ping")", "expected struct HostRequest"},
      {R"(["1", "m", {}, 4])", "trailing characters"},
      {R"({"method": "m"} x)", "trailing characters"},
      {R"(null x)", "trailing characters"},
  };
  for (const auto& [body, message] : cases) {
    auto read = read_host_request(body);
    ASSERT_FALSE(read) << body;
    EXPECT_NE(read.error().message.find(message), std::string::npos) << body << " -> " << read.error().message;
    EXPECT_NE(read.error().message.find(" at line 1 column "), std::string::npos) << read.error().message;
  }
}

}  // namespace
}  // namespace vantrell
