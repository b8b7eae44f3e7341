#include "platform/win32_error.h"

#include <cerrno>
#include <string_view>
#include <utility>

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
  const std::pair<std::uint32_t, std::string_view> kinds[] = {
      {2, "NotFound"},          {3, "NotFound"},          {15, "NotFound"},          {53, "NotFound"},
      {67, "NotFound"},         {5, "PermissionDenied"},  {80, "AlreadyExists"},     {183, "AlreadyExists"},
      {87, "InvalidInput"},     {123, "InvalidFilename"}, {161, "InvalidFilename"},  {206, "InvalidFilename"},
      {267, "NotADirectory"},   {336, "IsADirectory"},    {145, "DirectoryNotEmpty"}, {19, "ReadOnlyFilesystem"},
      {39, "StorageFull"},      {112, "StorageFull"},     {8, "OutOfMemory"},        {14, "OutOfMemory"},
      {170, "ResourceBusy"},    {17, "CrossesDevices"},   {223, "FileTooLarge"},     {132, "NotSeekable"},
      {109, "BrokenPipe"},      {232, "BrokenPipe"},      {120, "Unsupported"},      {121, "TimedOut"},
      {258, "TimedOut"},        {1460, "TimedOut"},       {32, "Uncategorized"},     {33, "Uncategorized"},
      {0xDEAD, "Uncategorized"},
  };
  for (const auto& [code, kind] : kinds) EXPECT_EQ(io_error_kind_name(code), kind) << code;
  EXPECT_EQ(win32_error_from_errno(ENOENT), kErrorFileNotFound);
  EXPECT_EQ(win32_error_from_errno(EEXIST), kErrorAlreadyExists);
  EXPECT_EQ(win32_error_from_errno(ENOSPC), kErrorDiskFull);
}

}  // namespace
}  // namespace vantrell::platform
