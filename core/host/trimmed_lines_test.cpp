#include "core/host/trimmed_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrell {
namespace {

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (auto line = next_trimmed_line(text)) lines.push_back(*line);
  return lines;
}

TEST(TrimmedLines, SplitsAtEachBreakTrimsAndSkipsBlanks) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(lines_of("a\r\nb"), (Lines{"a", "b"}));
  EXPECT_EQ(lines_of("\r\n \n\r\t"), Lines{});
  EXPECT_EQ(lines_of("  x  "), Lines{"x"});
  EXPECT_EQ(lines_of("one\ntwo"), (Lines{"one", "two"}));
  EXPECT_EQ(lines_of("a  b\n"), Lines{"a  b"});
  EXPECT_EQ(lines_of("\xe3\x80\x80wide\xe3\x80\x80\n"), Lines{"wide"});
  EXPECT_EQ(lines_of(""), Lines{});
}

}  // namespace
}  // namespace vantrell
