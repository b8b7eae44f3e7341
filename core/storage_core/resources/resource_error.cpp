#include "core/storage_core/resources/resource_error.h"

namespace vantrell {

std::string io_error_code(const platform::Win32Error& error) {
  std::string code(resource_code::kIoPrefix);
  code += platform::io_error_kind_name(error.code);
  return code;
}

bool is_not_found_error(const platform::Win32Error& error) {
  return platform::io_error_kind_name(error.code) == "NotFound";
}

bool is_already_exists_error(const platform::Win32Error& error) {
  return platform::io_error_kind_name(error.code) == "AlreadyExists";
}

}  // namespace vantrell
