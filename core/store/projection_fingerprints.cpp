#include "core/store/projection_fingerprints.h"

#include <cstring>

#include "core/base/text.h"
#include "core/store/projection_columns.h"

namespace vantrell {

namespace {

__extension__ using Wide = unsigned __int128;

// Odd constants without structure of their own (fractional parts of square
// roots of primes).
constexpr std::uint64_t kMix0 = 0x6a09e667f3bcc909ULL;
constexpr std::uint64_t kMix1 = 0xbb67ae8584caa73bULL;
constexpr std::uint64_t kMix2 = 0x3c6ef372fe94f82bULL;
constexpr std::uint64_t kMix3 = 0xa54ff53a5f1d36f1ULL;

inline std::uint64_t fold_multiply(std::uint64_t a, std::uint64_t b) {
  const Wide product = static_cast<Wide>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline std::uint64_t load64(const char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

// Texts and blobs count by their bytes, integers by their value; a real
// only by its storage class (such cells make a row isolated, and isolated
// rows are reloaded whatever their fingerprint).
std::uint64_t typed_fingerprint(SqlType type, std::string_view bytes, std::uint64_t seed) {
  return fingerprint_bytes(bytes, seed ^ (static_cast<std::uint64_t>(type) + 1) * kMix3);
}

}  // namespace

std::uint64_t fingerprint_bytes(std::string_view bytes, std::uint64_t seed) {
  const char* p = bytes.data();
  std::size_t n = bytes.size();
  std::uint64_t state = fold_multiply(seed ^ kMix0, static_cast<std::uint64_t>(n) ^ kMix1);
  if (n > 32) {
    // Two independent lanes keep the multipliers busy.
    std::uint64_t other = state ^ kMix2;
    while (n > 32) {
      state = fold_multiply(load64(p) ^ kMix1, load64(p + 8) ^ state);
      other = fold_multiply(load64(p + 16) ^ kMix2, load64(p + 24) ^ other);
      p += 32;
      n -= 32;
    }
    state ^= other;
  }
  while (n > 16) {
    state = fold_multiply(load64(p) ^ kMix1, load64(p + 8) ^ state);
    p += 16;
    n -= 16;
  }
  char tail[16] = {};
  if (n > 0) std::memcpy(tail, p, n);
  state = fold_multiply(load64(tail) ^ kMix2, load64(tail + 8) ^ state);
  return fold_multiply(state ^ kMix3, static_cast<std::uint64_t>(bytes.size()) ^ kMix0);
}

std::uint64_t cell_fingerprint(const SqlStatement& statement, int column, std::uint64_t seed) {
  // Straight from the row: this runs for every document at every refresh.
  const SqlType type = statement.column_type(column);
  switch (type) {
    case SqlType::Text:
    case SqlType::Blob:
      return typed_fingerprint(type, statement.raw_text(column).value_or(std::string_view()), seed);
    case SqlType::Integer: {
      const std::int64_t value = statement.raw_int64(column);
      return typed_fingerprint(type, std::string_view(reinterpret_cast<const char*>(&value), sizeof value), seed);
    }
    case SqlType::Real:
    case SqlType::Null:
      return typed_fingerprint(type, {}, seed);
  }
  return typed_fingerprint(SqlType::Null, {}, seed);
}

namespace {

// Called inside the statement that changes the row: it must not use the
// connection.
void note_document_write(DocumentWrites& writes, std::string_view database, std::string_view table,
                         std::int64_t rowid) {
  if (database != "main") return;
  for (std::size_t i = 0; i < kProjectedTables.size(); ++i) {
    if (text::equals_ascii_ci(table, kProjectedTables[i].document)) writes.rowids[i].push_back(rowid);
  }
}

}  // namespace

void watch_document_writes(SqlConnection& connection, ProjectionFingerprints& fingerprints) {
  connection.set_update_hook([writes = fingerprints.writes.get()](std::string_view database, std::string_view table,
                                                                  std::int64_t rowid) {
    note_document_write(*writes, database, table, rowid);
  });
}

}  // namespace vantrell
