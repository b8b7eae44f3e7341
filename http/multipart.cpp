#include "http/multipart.h"

#include "core/base/text.h"

namespace vantrell::http {

namespace {

constexpr std::string_view kFileHeader = R"(Content-Disposition: form-data; name="file")";
constexpr std::string_view kFileNameOpener = R"(filename=")";

std::optional<std::string> boundary_of(std::string_view content_type) {
  while (true) {
    const std::size_t semicolon = content_type.find(';');
    const std::string_view piece = text::trim(content_type.substr(0, semicolon));
    if (piece.size() >= 9 && (piece.starts_with("boundary=") || piece.starts_with("Boundary="))) {
      std::string_view boundary = text::trim(piece.substr(9));
      while (boundary.starts_with('"')) boundary.remove_prefix(1);
      while (boundary.ends_with('"')) boundary.remove_suffix(1);
      if (boundary.empty()) return std::nullopt;
      return std::string(boundary);
    }
    if (semicolon == std::string_view::npos) return std::nullopt;
    content_type.remove_prefix(semicolon + 1);
  }
}

}  // namespace

std::optional<MultipartFile> extract_multipart_file(std::string_view body, std::string_view content_type) {
  const auto boundary = boundary_of(content_type);
  if (!boundary || body.size() < kFileHeader.size()) return std::nullopt;
  const std::size_t header = body.find(kFileHeader);
  if (header == std::string_view::npos) return std::nullopt;

  MultipartFile file;
  const std::size_t opener = body.find(kFileNameOpener, header);
  if (opener != std::string_view::npos) {
    const std::size_t name_start = opener + kFileNameOpener.size();
    const std::size_t quote = body.find('"', name_start);
    if (quote != std::string_view::npos) file.file_name = text::sanitize_utf8(body.substr(name_start, quote - name_start));
  }
  const std::size_t header_end = body.find("\r\n\r\n", header);
  if (header_end == std::string_view::npos) return std::nullopt;
  const std::size_t content_start = header_end + 4;
  const std::size_t delimiter = body.find("\r\n--" + *boundary, content_start);
  file.content.assign(body.substr(content_start, delimiter == std::string_view::npos ? std::string_view::npos
                                                                                      : delimiter - content_start));
  return file;
}

}  // namespace vantrell::http
