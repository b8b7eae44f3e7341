#include "platform/environment.h"

#include <gtest/gtest.h>

namespace vantrell::platform {
namespace {

TEST(EnvironmentTest, NamesIgnoreAsciiCase) {
  Environment env(Environment::Variables{{"Path", "C:\\bin"}});
  EXPECT_EQ(env.get("PATH"), std::optional<std::string>("C:\\bin"));
  ASSERT_TRUE(env.set("vantrell_lisker_verb_pipe", "1").has_value());
  ASSERT_TRUE(env.set("VANTRELL_LISKER_VERB_PIPE", "0").has_value());
  auto all = env.snapshot();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1], std::make_pair(std::string("VANTRELL_LISKER_VERB_PIPE"), std::string("0")));
  env.remove("path");
  EXPECT_FALSE(env.contains("Path"));
  env.remove("never-set");
  EXPECT_EQ(env.entries(), std::vector<std::string>{"VANTRELL_LISKER_VERB_PIPE=0"});
}

TEST(EnvironmentTest, RefusesWhatTheSystemRefuses) {
  Environment env;
  EXPECT_EQ(env.set("", "x").error().code, kErrorInvalidParameter);
  EXPECT_EQ(env.set("A=B", "x").error().code, kErrorInvalidParameter);
  EXPECT_EQ(env.set("A", std::string_view("x\0y", 3)).error().code, kErrorInvalidParameter);
  EXPECT_TRUE(env.set("EMPTY", "").has_value());
  EXPECT_EQ(env.get("empty"), std::optional<std::string>(""));
}

TEST(EnvironmentTest, CopiesAreIndependent) {
  Environment env(Environment::Variables{{"A", "1"}});
  Environment copy = env;
  ASSERT_TRUE(copy.set("A", "2").has_value());
  EXPECT_EQ(env.get("A"), std::optional<std::string>("1"));
}

}  // namespace
}  // namespace vantrell::platform
