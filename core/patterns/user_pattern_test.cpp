#include "core/patterns/user_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrell {
namespace {

TEST(UserPattern, CaseIsIgnoredAndBadPatternsDoNotMatch) {
  EXPECT_TRUE(regex_matches_ignoring_case("notepad", "Untitled - NOTEPAD"));
  EXPECT_TRUE(regex_matches_ignoring_case("", "anything"));
  EXPECT_TRUE(regex_matches_ignoring_case("", ""));
  EXPECT_FALSE(regex_matches_ignoring_case("word", "other"));
  EXPECT_FALSE(regex_matches_ignoring_case("(unbalanced", "(unbalanced"));
}

TEST(UserPattern, CatastrophicBacktrackingOnALongTitleAnswersFalse) {
  const std::string title = std::string(30'000, 'a') + "!";
  EXPECT_FALSE(regex_matches_ignoring_case("^(a|a|aa)+$", title));
  EXPECT_FALSE(regex_matches_ignoring_case("(a+)+b", title));
}

}  // namespace
}  // namespace vantrell
