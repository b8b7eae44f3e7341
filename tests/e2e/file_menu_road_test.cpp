// The running program with a file menu configuration it cannot use, and the
// icons it serves through the local API.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/main/program_fixture.h"

namespace vantrell::app {
namespace {

class FileMenuRoadTest : public testing::ProgramTest {};

// The Windows spelling of a host path on the program's drive C: ("/").
std::string windows_url_path(const std::string& host_path) {
  std::string out = "C%3A";
  for (char c : host_path) {
    if (c == '/') {
      out += "%5C";
    } else {
      out += c;
    }
  }
  return out;
}

TEST_F(FileMenuRoadTest, ABrokenFileMenuConfigDoesNotStopTheProgramAndIconsAreServed) {
  const std::string configs = temp / "root/Configs";
  std::filesystem::create_directories(configs);
  const std::string broken = R"({"ShowExtension": "yes", "Files": "C:\\Mine"})";
  {
    std::ofstream file(configs + "/FileMenuConfig.json", std::ios::binary);
    file << broken;
  }
  const pid_t instance = start({"--test-instance", "--data-root", temp / "root", "--api-port", "0"}, "menu");
  const auto port_text = wait_for_err("menu", "loopback listening on 127.0.0.1:");
  ASSERT_TRUE(port_text) << err("menu");
  const auto port = static_cast<std::uint16_t>(std::stoi(*port_text));

  const std::string icon = http_get(port, "/api/clip/file-icon?path=" + windows_url_path(temp.path()));
  EXPECT_TRUE(icon.starts_with("HTTP/1.1 200")) << icon.substr(0, 200);
  EXPECT_NE(icon.find("image/png"), std::string::npos);
  EXPECT_NE(icon.find("\x89PNG"), std::string::npos);
  EXPECT_TRUE(http_get(port, "/api/clip/file-icon").starts_with("HTTP/1.1 400"));

  ASSERT_EQ(::kill(instance, SIGTERM), 0);
  EXPECT_EQ(wait_exit(instance), 0) << err("menu");
  EXPECT_EQ(testing::read_file(configs + "/FileMenuConfig.json"), broken);
  EXPECT_NE(testing::read_file(temp / "root/logs/vantrell-lisker.log").find("running on defaults"), std::string::npos);
}

}  // namespace
}  // namespace vantrell::app
