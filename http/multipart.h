#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrell::http {

// The part named "file" of a multipart/form-data body.
struct MultipartFile {
  std::string content;
  std::string file_name;  // empty when the part names none

  friend bool operator==(const MultipartFile&, const MultipartFile&) = default;
};

// Finds the part by its exact header text `Content-Disposition: form-data;
// name="file"`; the boundary comes from the Content-Type value ("boundary="
// or "Boundary="). Nothing when there is no boundary, the body is shorter
// than that header, the header is missing, or no blank line follows it.
std::optional<MultipartFile> extract_multipart_file(std::string_view body, std::string_view content_type);

}  // namespace vantrell::http
