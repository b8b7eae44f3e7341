#include "core/base/error.h"

namespace vantrell {

std::string_view error_prefix(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Sqlite: return "sqlite: ";
    case ErrorKind::Io: return "io: ";
    case ErrorKind::Json: return "json: ";
    case ErrorKind::NotFound: return "not found: ";
    case ErrorKind::CoreStorage: return "core storage: ";
    case ErrorKind::Other: return "";
  }
  return "";
}

std::string Error::to_string() const {
  std::string text(error_prefix(kind));
  text += message;
  return text;
}

std::string_view Error::code() const {
  std::string_view text = message;
  std::size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    bool code_char = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!code_char) break;
    ++i;
  }
  if (i == 0 || i >= text.size() || text[i] != ':') return {};
  if (text[0] < 'A' || text[0] > 'Z') return {};
  return text.substr(0, i);
}

}  // namespace vantrell
