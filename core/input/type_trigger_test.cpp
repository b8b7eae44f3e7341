#include "core/input/type_trigger.h"

#include <gtest/gtest.h>

#include <string_view>

namespace vantrell {
namespace {

// Keys as letters ('t' is Tab, 'x' another key, 'M' a V with a modifier) and
// the milliseconds before each; which steps fire.
struct Row {
  std::string_view keys;
  std::vector<int> gaps_ms;
  std::string_view fired;  // '1' where the step fires
};

TEST(TypeTrigger, Sequences) {
  const Row rows[] = {
      {"VVV", {0, 500, 1999}, "001"},
      {"VVt", {0, 300, 300}, "001"},
      {"VVV", {0, 3000, 500}, "000"},
      {"VVV", {0, 500, 2001}, "000"},
      {"VVVVVV", {0, 1, 1, 1, 1, 1}, "001001"},
      {"VxVV", {0, 1, 1, 1}, "0000"},
      {"VMVV", {0, 1, 1, 1}, "0000"},
      {"Vt", {0, 1}, "00"},
      {"VVtVVV", {0, 1, 1, 1, 1, 1}, "001001"},
      {"VVVt", {0, 1, 1, 1}, "0010"},
  };
  for (const Row& row : rows) {
    TypeTriggerDetector detector;
    SteadyTime now{};
    std::string fired;
    for (std::size_t i = 0; i < row.keys.size(); ++i) {
      now += std::chrono::milliseconds(row.gaps_ms[i]);
      const char c = row.keys[i];
      const std::uint32_t key = c == 't' ? 0x09 : c == 'x' ? 'X' : 'V';
      fired += type_trigger_step(detector, key, c == 'M', now) ? '1' : '0';
    }
    EXPECT_EQ(fired, row.fired) << row.keys;
  }
}

}  // namespace
}  // namespace vantrell
