#include "core/base/error.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vantrell {
namespace {

TEST(Error, DisplaysPrefixByKindAndRecognisesCodes) {
  EXPECT_EQ(Error::sqlite("database is locked").to_string(), "sqlite: database is locked");
  EXPECT_EQ(Error::not_found("abc").to_string(), "not found: abc");
  EXPECT_EQ(Error::core_storage("x").to_string(), "core storage: x");
  EXPECT_EQ(Error::io("x").to_string(), "io: x");
  EXPECT_EQ(Error::json("x").to_string(), "json: x");

  EXPECT_EQ(Error::sqlite("WRITE_CONFLICT: changed").code(), "WRITE_CONFLICT");
  EXPECT_TRUE(Error::sqlite("STORAGE_V2_RUNTIME_NOT_READY: x").has_code("STORAGE_V2_RUNTIME_NOT_READY"));
  EXPECT_EQ(Error::sqlite("Write_Conflict: x").code(), "");
  EXPECT_EQ(Error::sqlite("NO COLON").code(), "");
  EXPECT_EQ(Error::sqlite("1ABC: x").code(), "");
}

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return fail(Error::other(std::string("not a digit: ") + c));
  return c - '0';
}

// Two macros on one line must not clash, and each expression runs once.
Result<int> sum_of_digits(std::string_view text, int& calls) {
  int sum = 0;
  for (char c : text) {
    VANTRELL_ASSIGN_OR_RETURN(const int digit, (++calls, parse_digit(c))); VANTRELL_TRY(parse_digit(c));
    sum += digit;
  }
  return sum;
}

Status check_all(std::string_view text) {
  int calls = 0;
  VANTRELL_TRY(sum_of_digits(text, calls));
  return {};
}

TEST(Error, TryAndAssignPassTheFirstErrorOnUnchanged) {
  int calls = 0;
  EXPECT_EQ(sum_of_digits("123", calls), 6);
  EXPECT_EQ(calls, 3);
  calls = 0;
  EXPECT_EQ(sum_of_digits("1x3", calls).error(), Error::other("not a digit: x"));
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(check_all("42").has_value());
  EXPECT_EQ(check_all("4y").error(), Error::other("not a digit: y"));

  // A value that only moves comes out through the assignment.
  auto owned = []() -> Result<std::size_t> {
    VANTRELL_ASSIGN_OR_RETURN(std::unique_ptr<std::string> text,
                              Result<std::unique_ptr<std::string>>(std::make_unique<std::string>("abc")));
    return text->size();
  };
  EXPECT_EQ(owned(), 3u);
}

}  // namespace
}  // namespace vantrell
