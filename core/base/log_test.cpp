#include "core/base/log.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace vantrell {
namespace {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Log, WritesRecordsAtOrAboveTheLevelToTheFileWithTheirTarget) {
  const auto folder = std::filesystem::temp_directory_path() / ("vantrell-log-test-" + std::to_string(getpid())) / "logs";
  ASSERT_TRUE(log::init(folder, log::Level::Info));
  auto& host = log::target("vantrell_core::host");
  EXPECT_EQ(&host, &log::target("vantrell_core::host"));
  host.info("opened {} items", 3);
  host.debug("not written");
  log::target("vantrell_core::lan").error("peer refused");
  log::flush();

  const std::string text = read_file(folder / log::kLogFileName);
  EXPECT_NE(text.find("info vantrell_core::host: opened 3 items"), std::string::npos) << text;
  EXPECT_NE(text.find("error vantrell_core::lan: peer refused"), std::string::npos) << text;
  EXPECT_EQ(text.find("not written"), std::string::npos);

  log::set_level(log::Level::Debug);
  EXPECT_EQ(log::level(), log::Level::Debug);
  host.debug("now written");
  log::flush();
  EXPECT_NE(read_file(folder / log::kLogFileName).find("now written"), std::string::npos);

  log::init_null();
  log::set_level(log::Level::Warn);
  std::filesystem::remove_all(folder.parent_path());
}

TEST(Log, AnUnusableFolderIsAnIoError) {
  const auto file = std::filesystem::temp_directory_path() / ("vantrell-log-file-" + std::to_string(getpid()));
  std::ofstream(file) << "x";
  auto status = log::init(file / "logs", log::Level::Info);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error().kind, ErrorKind::Io);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace vantrell
