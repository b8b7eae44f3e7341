#include "ui/content/native_content_icons.h"

#include <arpa/inet.h>

#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

namespace vantrell::ui {
namespace {

IpAddress ip(const char* text) {
  IpAddress out;
  if (::inet_pton(AF_INET, text, out.bytes.data()) == 1) return out;
  out.v6 = true;
  EXPECT_EQ(::inet_pton(AF_INET6, text, out.bytes.data()), 1) << text;
  return out;
}

TEST(IconSpecs, Classification) {
  struct Case {
    const char* spec;
    IconSpec want;
  } cases[] = {
      {"  ", VectorIconName{"fa:Light_ListOl"}},
      {"Light_Star", VectorIconName{"fa:Light_Star"}},
      {"FA:solid_star", VectorIconName{"FA:solid_star"}},
      {"Light_Star:spin", VectorIconName{"fa:Light_Star:spin"}},
      {"Light_Star:a:b", LocalIconSource{"Light_Star:a:b"}},
      {"Thin_Star", LocalIconSource{"Thin_Star"}},
      {"url:   https://x.test/a.png", RemoteIconAddress{"https://x.test/a.png"}},
      {"//cdn.test/a.svg", RemoteIconAddress{"https://cdn.test/a.svg"}},
      {"HTTPS://x.test/a.png", LocalIconSource{"HTTPS://x.test/a.png"}},
      {"icon:   C:\\Tools\\app.exe", LocalIconSource{"C:\\Tools\\app.exe"}},
      {"notepad.exe", LocalIconSource{"notepad.exe"}},
  };
  for (const auto& c : cases) EXPECT_EQ(classify_icon_spec(c.spec), c.want) << c.spec;
}

TEST(IconSpecs, AddressCheck) {
  EXPECT_EQ(validate_remote_icon_url("https://u:p@x.test/a").error(), "Remote icon URL credentials are unsupported");
  EXPECT_EQ(validate_remote_icon_url("ftp://x.test/a").error(), "Remote icons require an HTTP or HTTPS URL");
  EXPECT_EQ(validate_remote_icon_url("https://x.test/" + std::string(16'384, 'a')).error(), "Invalid remote icon URL");
  EXPECT_EQ(validate_remote_icon_url(std::string("https://x.test/\0", 16)).error(), "Invalid remote icon URL");
  auto ok = validate_remote_icon_url("//x.test/a.png#frag");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->serialize(), "https://x.test/a.png");
}

TEST(IconSpecs, AddressPolicyRefusesEveryLocalClass) {
  struct Case {
    const char* address;
    bool allowed;
  } cases[] = {
      {"93.184.216.34", true},  {"127.0.0.1", false},    {"10.1.2.3", false},       {"172.16.0.1", false},
      {"172.32.0.1", true},     {"192.168.1.1", false},  {"169.254.169.254", false}, {"100.64.0.1", false},
      {"224.0.0.1", false},     {"255.255.255.255", false}, {"0.0.0.0", false},    {"::", false},
      {"::1", false},           {"fe80::1", false},      {"fd00::1", false},        {"ff02::1", false},
      {"::ffff:127.0.0.1", false}, {"::ffff:8.8.8.8", true}, {"2001:4860:4860::8888", true},
  };
  for (const auto& c : cases) EXPECT_EQ(public_icon_address(ip(c.address)), c.allowed) << c.address;
}

TEST(IconSpecs, RedirectsResolveAndNeverDowngrade) {
  auto base = validate_remote_icon_url("https://x.test/icons/a.png").value();
  EXPECT_EQ(resolve_icon_redirect(base, "b.png")->serialize(), "https://x.test/icons/b.png");
  EXPECT_EQ(resolve_icon_redirect(base, "/c.png")->serialize(), "https://x.test/c.png");
  EXPECT_EQ(resolve_icon_redirect(base, "//y.test/d")->serialize(), "https://y.test/d");
  EXPECT_EQ(resolve_icon_redirect(base, "  ").error(), "Invalid remote icon redirect");
  EXPECT_EQ(resolve_icon_redirect(base, "ftp://y.test/").error(), "Remote icons require an HTTP or HTTPS URL");
  auto http = validate_remote_icon_url("http://x.test/a").value();
  EXPECT_FALSE(check_icon_redirect(base, http));
  EXPECT_TRUE(check_icon_redirect(http, base));
}

class IconServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Get("/icon", [this](const httplib::Request& request, httplib::Response& response) {
      user_agent_ = request.get_header_value("User-Agent");
      accept_ = request.get_header_value("Accept");
      response.set_content("PNGDATA", "image/png");
    });
    server_.Get(R"(/r/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      int n = std::stoi(request.matches[1]);
      response.status = 302;
      response.set_header("Location", n == 0 ? "/icon" : "../r/" + std::to_string(n - 1));
    });
    server_.Get("/status/304", [](const httplib::Request&, httplib::Response& response) { response.status = 304; });
    server_.Get("/nolocation", [](const httplib::Request&, httplib::Response& response) { response.status = 301; });
    server_.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& response) {
      response.status = 307;
      response.set_header("Location", "http://127.0.0.2:" + std::to_string(port_) + "/icon");
    });
    server_.Get(R"(/sized/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
      response.set_content(std::string(std::stoul(request.matches[1]), 'x'), "image/png");
    });
    server_.Get("/endless", [](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider("image/png", [](std::size_t, httplib::DataSink& sink) {
        std::string block(65'536, 'y');
        return sink.write(block.data(), block.size());
      });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    options_.address_allowed = [](const IpAddress& address) {
      return !address.v6 && address.bytes[0] == 127 && address.bytes[3] == 1;  // 127.0.0.1 only
    };
  }
  void TearDown() override {
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::string fetch_error(const std::string& path) {
    auto got = fetch_remote_icon(url(path), options_);
    return got ? std::string("<ok>") : got.error();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  RemoteIconOptions options_;
  std::string user_agent_;
  std::string accept_;
};

TEST_F(IconServerTest, DownloadsWithItsOwnHeaders) {
  auto body = fetch_remote_icon(url("/icon"), options_);
  ASSERT_TRUE(body) << body.error();
  EXPECT_EQ(std::string(body->begin(), body->end()), "PNGDATA");
  EXPECT_EQ(user_agent_, "Vantrell/StepIcon");
  EXPECT_EQ(accept_, "image/*");
}

TEST_F(IconServerTest, StatusAndRedirectLimits) {
  EXPECT_EQ(fetch_error("/missing"), "Remote icon HTTP 404");
  EXPECT_EQ(fetch_error("/status/304"), "Remote icon HTTP 304");
  EXPECT_EQ(fetch_error("/r/3"), "<ok>");  // four redirects, relative Locations
  EXPECT_EQ(fetch_error("/r/4"), "Remote icon redirect limit exceeded");
  EXPECT_EQ(fetch_error("/nolocation"), "Remote icon redirect has no Location");
}

TEST_F(IconServerTest, BodyLimits) {
  EXPECT_EQ(fetch_error("/sized/8388608"), "<ok>");
  EXPECT_EQ(fetch_error("/sized/8388609"), "Remote icon exceeds 8 MiB");
  EXPECT_EQ(fetch_error("/endless"), "Remote icon exceeds 8 MiB");
}

TEST_F(IconServerTest, RefusedAddressesAreNeverContacted) {
  EXPECT_EQ(fetch_error("/elsewhere"), "Remote icon address refused");
  auto production = fetch_remote_icon(url("/icon"));
  ASSERT_FALSE(production);
  EXPECT_EQ(production.error(), "Remote icon address refused");
  EXPECT_TRUE(user_agent_.empty());  // the server saw nothing
  auto named = fetch_remote_icon("http://localhost:" + std::to_string(port_) + "/icon");
  ASSERT_FALSE(named);
  EXPECT_EQ(named.error(), "Remote icon address refused");
}

}  // namespace
}  // namespace vantrell::ui
