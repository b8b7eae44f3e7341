#include "app/native_host_log.h"

#include <gtest/gtest.h>

namespace vantrell::app {
namespace {

TEST(NativeHostLog, FilterLevels) {
  struct Case {
    std::optional<std::string> filter;
    log::Level level;
  };
  const Case cases[] = {
      {std::nullopt, log::Level::Info}, {"debug", log::Level::Debug}, {" WARN ", log::Level::Warn},
      {"trace", log::Level::Trace},     {"error", log::Level::Error}, {"off", log::Level::Off},
      {"", log::Level::Info},           {"loud", log::Level::Info},   {"info", log::Level::Info},
  };
  for (const Case& c : cases) EXPECT_EQ(log_filter_level(c.filter), c.level) << c.filter.value_or("<unset>");
}

}  // namespace
}  // namespace vantrell::app
