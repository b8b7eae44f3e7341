#include "platform/win32_error.h"

#include <cerrno>

#include <fmt/format.h>

namespace vantrell::platform {
namespace {

struct CodeText {
  std::uint32_t code;
  std::string_view text;
};

// The system's messages for the codes the program meets.
constexpr CodeText kMessages[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {15, "The system cannot find the drive specified."},
    {17, "The system cannot move the file to a different disk drive."},
    {19, "The media is write protected."},
    {21, "The device is not ready."},
    {31, "A device attached to the system is not functioning."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {38, "Reached the end of the file."},
    {50, "The request is not supported."},
    {53, "The network path was not found."},
    {67, "The network name cannot be found."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {112, "There is not enough space on the disk."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {145, "The directory is not empty."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {206, "The filename or extension is too long."},
    {231, "All pipe instances are busy."},
    {232, "The pipe is being closed."},
    {233, "No process is on the other end of the pipe."},
    {258, "The wait operation timed out."},
    {267, "The directory name is invalid."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {1016, "An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or write out, or flush, one of the files that contain the system's image of the registry."},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1223, "The operation was canceled by the user."},
    {1409, "Hot key is already registered."},
    {1460, "This operation returned because the timeout period expired."},
    {1921, "The name of the file cannot be resolved by the system."},
};

struct HResultText {
  std::uint32_t hr;
  std::string_view text;
};

constexpr HResultText kHResultMessages[] = {
    {0x80004001u, "Not implemented"},
    {0x80004002u, "No such interface supported"},
    {0x80004003u, "Invalid pointer"},
    {0x80004005u, "Unspecified error"},
    {0x80010106u, "Cannot change thread mode after it is set."},
    {0x800401F0u, "CoInitialize has not been called."},
    {0x80040154u, "Class not registered"},
};

struct CodeKind {
  std::uint32_t code;
  std::string_view kind;
};

// The portable kinds of the codes that have one; every other code is
// "Uncategorized" (a sharing or lock violation among them).
constexpr CodeKind kKinds[] = {
    {2, "NotFound"},              // file not found
    {3, "NotFound"},              // path not found
    {15, "NotFound"},             // invalid drive
    {53, "NotFound"},             // bad network path
    {67, "NotFound"},             // bad network name
    {5, "PermissionDenied"},
    {80, "AlreadyExists"},        // file exists
    {183, "AlreadyExists"},       // already exists
    {87, "InvalidInput"},
    {123, "InvalidFilename"},     // invalid name
    {161, "InvalidFilename"},     // bad path name
    {206, "InvalidFilename"},     // name too long
    {267, "NotADirectory"},
    {336, "IsADirectory"},        // directory not supported
    {145, "DirectoryNotEmpty"},
    {19, "ReadOnlyFilesystem"},
    {39, "StorageFull"},          // handle disk full
    {112, "StorageFull"},         // disk full
    {8, "OutOfMemory"},
    {14, "OutOfMemory"},
    {170, "ResourceBusy"},
    {17, "CrossesDevices"},
    {223, "FileTooLarge"},
    {132, "NotSeekable"},
    {109, "BrokenPipe"},
    {232, "BrokenPipe"},          // no data: the pipe is closing
    {1, "Unsupported"},           // invalid function
    {50, "Unsupported"},          // not supported
    {120, "Unsupported"},         // call not implemented
    {121, "TimedOut"},            // semaphore time-out
    {258, "TimedOut"},            // wait time-out
    {1460, "TimedOut"},           // time-out
    {1921, "FilesystemLoop"},     // name cannot be resolved (link loop)
};

}  // namespace

HResult hresult_from_win32(std::uint32_t code) {
  if (code == 0) return 0;
  if (code > 0xFFFF) return static_cast<HResult>(code);
  return static_cast<HResult>(0x80070000u | code);
}

std::string_view win32_error_message(std::uint32_t code) {
  for (const auto& entry : kMessages) {
    if (entry.code == code) return entry.text;
  }
  return {};
}

std::string win32_error_text(std::uint32_t code) {
  auto message = win32_error_message(code);
  if (!message.empty()) return std::string(message);
  return fmt::format("Unknown error (0x{:X})", code);
}

std::string hresult_message(HResult hr) {
  auto bits = static_cast<std::uint32_t>(hr);
  if ((bits & 0xFFFF0000u) == 0x80070000u) {
    return std::string(win32_error_message(bits & 0xFFFFu));
  }
  if (bits == 0) return std::string(win32_error_message(0));
  for (const auto& entry : kHResultMessages) {
    if (entry.hr == bits) return std::string(entry.text);
  }
  return {};
}

std::string hresult_error_text(HResult hr) {
  auto message = hresult_message(hr);
  if (message.empty()) return fmt::format("0x{:08X}", static_cast<std::uint32_t>(hr));
  return fmt::format("{} (0x{:08X})", message, static_cast<std::uint32_t>(hr));
}

std::string_view io_error_kind_name(std::uint32_t code) {
  for (const auto& entry : kKinds) {
    if (entry.code == code) return entry.kind;
  }
  return "Uncategorized";
}

std::uint32_t win32_error_from_errno(int errno_value) {
  switch (errno_value) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return kErrorAccessDenied;
    case EEXIST: return kErrorAlreadyExists;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EXDEV: return kErrorNotSameDevice;
    case EROFS: return kErrorWriteProtect;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameExcedRange;
    case ELOOP: return kErrorCantResolveFilename;
    case EBUSY:
    case ETXTBSY: return kErrorBusy;
    case EINVAL: return kErrorInvalidParameter;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EPIPE: return kErrorBrokenPipe;
    case ECONNREFUSED: return kErrorFileNotFound;
    case ETIMEDOUT:
    case EAGAIN: return kErrorTimeout;
    case EIO: return kErrorIoDevice;
    case ENOTSUP: return kErrorNotSupported;
    default: return kErrorGenFailure;
  }
}

Win32Error Win32Error::from_errno(int errno_value, std::string detail) {
  return Win32Error(win32_error_from_errno(errno_value), std::move(detail));
}

std::string Win32Error::describe() const {
  if (detail.empty()) return text();
  return fmt::format("{} ({})", text(), detail);
}

}  // namespace vantrell::platform
