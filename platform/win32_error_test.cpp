#include "platform/win32_error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace vantrell::platform {
namespace {

TEST(Win32ErrorTest, CodesHaveTheSystemTexts) {
  EXPECT_EQ(win32_error_text(kErrorFileNotFound), "The system cannot find the file specified.");
  EXPECT_EQ(win32_error_text(kErrorSharingViolation),
            "The process cannot access the file because it is being used by another process.");
  EXPECT_EQ(win32_error_text(kErrorAlreadyExists), "Cannot create a file when that file already exists.");
  EXPECT_EQ(win32_error_text(0xDEAD), "Unknown error (0xDEAD)");
  EXPECT_EQ(Win32Error(kErrorAccessDenied, "chmod /x").describe(), "Access is denied. (chmod /x)");
}

TEST(Win32ErrorTest, HResultTextsEndWithTheCode) {
  EXPECT_EQ(hresult_from_win32(kErrorCancelled), kHResultCancelled);
  EXPECT_EQ(hresult_from_win32(0), 0);
  EXPECT_EQ(hresult_error_text(kHResultCancelled), "The operation was canceled by the user. (0x800704C7)");
  EXPECT_EQ(hresult_error_text(kEFail), "Unspecified error (0x80004005)");
  EXPECT_EQ(hresult_error_text(static_cast<HResult>(0x80001234u)), "0x80001234");
}

TEST(Win32ErrorTest, KindsAndErrnoMapping) {
  EXPECT_EQ(io_error_kind_name(kErrorFileNotFound), "NotFound");
  EXPECT_EQ(io_error_kind_name(kErrorPathNotFound), "NotFound");
  EXPECT_EQ(io_error_kind_name(kErrorAlreadyExists), "AlreadyExists");
  EXPECT_EQ(io_error_kind_name(kErrorFileExists), "AlreadyExists");
  EXPECT_EQ(io_error_kind_name(kErrorAccessDenied), "PermissionDenied");
  EXPECT_EQ(io_error_kind_name(kErrorSharingViolation), "Uncategorized");
  EXPECT_EQ(win32_error_from_errno(ENOENT), kErrorFileNotFound);
  EXPECT_EQ(win32_error_from_errno(EEXIST), kErrorAlreadyExists);
  EXPECT_EQ(win32_error_from_errno(ENOSPC), kErrorDiskFull);
}

}  // namespace
}  // namespace vantrell::platform
