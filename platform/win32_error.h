#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

// Windows error codes as the program's logic sees them: the values the
// callers compare against, the system's message texts and the HRESULT form.
namespace vantrell::platform {

// Win32 error codes (the values GetLastError reports).
inline constexpr std::uint32_t kErrorSuccess = 0;
inline constexpr std::uint32_t kErrorInvalidFunction = 1;
inline constexpr std::uint32_t kErrorFileNotFound = 2;
inline constexpr std::uint32_t kErrorPathNotFound = 3;
inline constexpr std::uint32_t kErrorTooManyOpenFiles = 4;
inline constexpr std::uint32_t kErrorAccessDenied = 5;
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorNotEnoughMemory = 8;
inline constexpr std::uint32_t kErrorInvalidData = 13;
inline constexpr std::uint32_t kErrorOutOfMemory = 14;
inline constexpr std::uint32_t kErrorInvalidDrive = 15;
inline constexpr std::uint32_t kErrorNotSameDevice = 17;
inline constexpr std::uint32_t kErrorWriteProtect = 19;
inline constexpr std::uint32_t kErrorNotReady = 21;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorSharingViolation = 32;
inline constexpr std::uint32_t kErrorLockViolation = 33;
inline constexpr std::uint32_t kErrorHandleEof = 38;
inline constexpr std::uint32_t kErrorNotSupported = 50;
inline constexpr std::uint32_t kErrorBadNetpath = 53;
inline constexpr std::uint32_t kErrorBadNetName = 67;
inline constexpr std::uint32_t kErrorFileExists = 80;
inline constexpr std::uint32_t kErrorInvalidParameter = 87;
inline constexpr std::uint32_t kErrorBrokenPipe = 109;
inline constexpr std::uint32_t kErrorDiskFull = 112;
inline constexpr std::uint32_t kErrorInsufficientBuffer = 122;
inline constexpr std::uint32_t kErrorInvalidName = 123;
inline constexpr std::uint32_t kErrorDirNotEmpty = 145;
inline constexpr std::uint32_t kErrorBusy = 170;
inline constexpr std::uint32_t kErrorAlreadyExists = 183;
inline constexpr std::uint32_t kErrorFilenameExcedRange = 206;
inline constexpr std::uint32_t kErrorPipeBusy = 231;
inline constexpr std::uint32_t kErrorNoData = 232;
inline constexpr std::uint32_t kErrorPipeNotConnected = 233;
inline constexpr std::uint32_t kWaitTimeout = 258;
inline constexpr std::uint32_t kErrorDirectory = 267;
inline constexpr std::uint32_t kErrorOperationAborted = 995;
inline constexpr std::uint32_t kErrorIoDevice = 1117;
inline constexpr std::uint32_t kErrorCancelled = 1223;
inline constexpr std::uint32_t kErrorTimeout = 1460;
inline constexpr std::uint32_t kErrorCantResolveFilename = 1921;

// HRESULT values used as plain signed 32-bit numbers.
using HResult = std::int32_t;
inline constexpr HResult kSOk = 0;
inline constexpr HResult kSFalse = 1;
inline constexpr HResult kENotImpl = static_cast<HResult>(0x80004001u);
inline constexpr HResult kENoInterface = static_cast<HResult>(0x80004002u);
inline constexpr HResult kEPointer = static_cast<HResult>(0x80004003u);
inline constexpr HResult kEFail = static_cast<HResult>(0x80004005u);
inline constexpr HResult kEAccessDenied = static_cast<HResult>(0x80070005u);
inline constexpr HResult kEOutOfMemory = static_cast<HResult>(0x8007000Eu);
inline constexpr HResult kEInvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult kRpcEChangedMode = static_cast<HResult>(0x80010106u);
inline constexpr HResult kCoENotInitialized = static_cast<HResult>(0x800401F0u);
inline constexpr HResult kRegdbEClassNotReg = static_cast<HResult>(0x80040154u);
// The user dismissed a dialog: the HRESULT form of ERROR_CANCELLED.
inline constexpr HResult kHResultCancelled = static_cast<HResult>(0x800704C7u);

inline bool hresult_succeeded(HResult hr) { return hr >= 0; }
// HRESULT_FROM_WIN32: 0 stays 0, any other code becomes 0x8007xxxx.
HResult hresult_from_win32(std::uint32_t code);

// The system's message text for a Win32 code ("Access is denied."), or an
// empty text when the code has no message here.
std::string_view win32_error_message(std::uint32_t code);
// The message text, or "Unknown error (0x...)" for a code without one.
std::string win32_error_text(std::uint32_t code);
// The system's message for an HRESULT (Win32 codes in the 0x8007 facility
// included), or empty when there is none.
std::string hresult_message(HResult hr);
// "<message> (0xXXXXXXXX)", or "0xXXXXXXXX" alone when the code has no message.
std::string hresult_error_text(HResult hr);

// The portable kind of an I/O failure ("NotFound", "PermissionDenied",
// "AlreadyExists", ...); "Uncategorized" when the code has none.
std::string_view io_error_kind_name(std::uint32_t code);

// The Win32 code that stands for a host errno value.
std::uint32_t win32_error_from_errno(int errno_value);

// A failed platform call: the Win32 code plus, optionally, what the platform
// knows beyond it (kept for logs; callers compare `code`).
struct Win32Error {
  std::uint32_t code = kErrorGenFailure;
  std::string detail;

  Win32Error() = default;
  Win32Error(std::uint32_t c) : code(c) {}  // NOLINT: a code converts implicitly
  Win32Error(std::uint32_t c, std::string d) : code(c), detail(std::move(d)) {}

  static Win32Error from_errno(int errno_value, std::string detail = {});

  // The system's text for the code.
  std::string text() const { return win32_error_text(code); }
  // The text followed by the detail, for logs.
  std::string describe() const;
  HResult hresult() const { return hresult_from_win32(code); }

  friend bool operator==(const Win32Error& a, const Win32Error& b) { return a.code == b.code; }
};

template <class T>
using Win32Result = std::expected<T, Win32Error>;
using Win32Status = std::expected<void, Win32Error>;

inline std::unexpected<Win32Error> win32_fail(std::uint32_t code, std::string detail = {}) {
  return std::unexpected<Win32Error>(Win32Error(code, std::move(detail)));
}

}  // namespace vantrell::platform
