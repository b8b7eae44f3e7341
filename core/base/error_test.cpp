#include "core/base/error.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vantrell
