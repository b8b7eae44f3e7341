// Builds the pinyin lookup tables of the clip model from the Unihan readings
// file: vantrell_pinyin_gen <Unihan_Readings.txt[.bz2]> <header> <source> <header include>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "syllables.h"
#include "table_writer.h"
#include "unihan_readings.h"

namespace {

using namespace vantrell;
using namespace vantrell::pinyin_gen;

// Writes through a temporary file so that a failed run never leaves a
// half-written table behind.
Status write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) return fail(Error::io("cannot write " + temporary));
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) return fail(Error::io("cannot rename " + temporary + ": " + ec.message()));
  return {};
}

Status run(const std::string& readings_path, const std::string& header_path,
           const std::string& source_path, const std::string& header_include) {
  if (!std::is_sorted(kSyllables.begin(), kSyllables.end()) ||
      std::adjacent_find(kSyllables.begin(), kSyllables.end()) != kSyllables.end()) {
    return fail(Error::other("syllable list is not strictly alphabetical"));
  }
  const auto text = load_unihan_text(readings_path);
  if (!text) return fail(text.error());
  const auto characters = parse_unihan_lines(*text, kFirstCodePoint, kLastCodePoint);
  if (!characters) return fail(Error::other(readings_path + ": " + characters.error().message));
  const auto tables = build_pinyin_tables(*characters);
  if (!tables) return fail(tables.error());
  if (tables->polyphones.empty() ||
      std::count(tables->characters.begin(), tables->characters.end(), kNoReading) ==
          static_cast<std::ptrdiff_t>(tables->characters.size())) {
    return fail(Error::other("no pinyin readings found in " + readings_path));
  }
  if (auto status = write_file(header_path, render_tables_header(*tables)); !status) return status;
  return write_file(source_path, render_tables_source(*tables, header_include));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <Unihan_Readings.txt[.bz2]> <header> <source> <header include>\n",
                 argc > 0 ? argv[0] : "vantrell_pinyin_gen");
    return 2;
  }
  const auto status = run(argv[1], argv[2], argv[3], argv[4]);
  if (!status) {
    std::fprintf(stderr, "vantrell_pinyin_gen: %s\n", status.error().to_string().c_str());
    return 1;
  }
  return 0;
}
