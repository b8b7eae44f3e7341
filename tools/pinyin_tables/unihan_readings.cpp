#include "unihan_readings.h"

#include <bzlib.h>

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <limits>
#include <optional>

namespace vantrell::pinyin_gen {
namespace {

Result<std::string> read_whole_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(Error::io("cannot open " + path));
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(Error::io("cannot read " + path));
  return data;
}

bool is_bzip2(std::string_view data) { return data.starts_with("BZh"); }

// Decompresses every bzip2 stream of `data` (pbzip2-style files hold several
// back to back).
Result<std::string> decompress_bzip2(std::string_view data, const std::string& path) {
  if (data.size() > std::numeric_limits<unsigned int>::max()) {
    return fail(Error::io("compressed file too large: " + path));
  }
  std::string out;
  std::array<char, 1 << 16> buffer{};
  std::string_view rest = data;
  while (!rest.empty()) {
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) {
      return fail(Error::io("cannot start bzip2 decompression of " + path));
    }
    stream.next_in = const_cast<char*>(rest.data());
    stream.avail_in = static_cast<unsigned int>(rest.size());
    int rc = BZ_OK;
    while (rc == BZ_OK) {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<unsigned int>(buffer.size());
      rc = BZ2_bzDecompress(&stream);
      out.append(buffer.data(), buffer.size() - stream.avail_out);
      if (rc == BZ_OK && stream.avail_in == 0 && stream.avail_out == buffer.size()) {
        rc = BZ_UNEXPECTED_EOF;  // input ended inside a stream
      }
    }
    const std::size_t consumed = rest.size() - stream.avail_in;
    BZ2_bzDecompressEnd(&stream);
    if (rc != BZ_STREAM_END) {
      return fail(Error::io("corrupt or truncated bzip2 data in " + path + " (code " +
                            std::to_string(rc) + ")"));
    }
    rest.remove_prefix(consumed);
  }
  return out;
}

std::optional<char32_t> parse_code_point(std::string_view s) {
  if (!s.starts_with("U+") || s.size() < 6 || s.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const char* begin = s.data() + 2;
  const char* end = s.data() + s.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value, 16);
  if (ec != std::errc{} || ptr != end || value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace

Result<std::string> load_unihan_text(const std::string& path) {
  auto data = read_whole_file(path);
  if (!data) return data;
  if (!is_bzip2(*data)) return data;
  return decompress_bzip2(*data, path);
}

Result<UnihanCharacters> parse_unihan_lines(std::string_view text, char32_t first, char32_t last) {
  UnihanCharacters characters;
  std::size_t line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.starts_with('#')) continue;

    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    const auto code_point = parse_code_point(line.substr(0, tab1));
    if (tab2 == std::string_view::npos || !code_point || tab2 == tab1 + 1) {
      return fail(Error::other("malformed Unihan line " + std::to_string(line_number)));
    }
    if (*code_point < first || *code_point > last) continue;
    const std::string_view field = line.substr(tab1 + 1, tab2 - tab1 - 1);
    characters[*code_point].insert_or_assign(std::string(field), std::string(line.substr(tab2 + 1)));
  }
  return characters;
}

}  // namespace vantrell::pinyin_gen
