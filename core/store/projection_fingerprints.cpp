#include "core/store/projection_fingerprints.h"

#include <sqlite3.h>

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
  sqlite3_stmt* row = statement.raw();
  switch (sqlite3_column_type(row, column)) {
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
      const SqlType type = sqlite3_column_type(row, column) == SQLITE_TEXT ? SqlType::Text : SqlType::Blob;
      const void* bytes = sqlite3_column_blob(row, column);
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, column));
      return typed_fingerprint(type, std::string_view(bytes == nullptr ? "" : static_cast<const char*>(bytes), size),
                               seed);
    }
    case SQLITE_INTEGER: {
      const sqlite3_int64 value = sqlite3_column_int64(row, column);
      return typed_fingerprint(SqlType::Integer,
                               std::string_view(reinterpret_cast<const char*>(&value), sizeof value), seed);
    }
    case SQLITE_FLOAT:
      return typed_fingerprint(SqlType::Real, {}, seed);
    default:
      return typed_fingerprint(SqlType::Null, {}, seed);
  }
}

namespace {

// Called by SQLite inside the statement that changes the row: it must not
// use the connection.
void note_document_write(void* context, int, const char* database, const char* table, sqlite3_int64 rowid) {
  if (database == nullptr || table == nullptr || std::string_view(database) != "main") return;
  auto& writes = *static_cast<DocumentWrites*>(context);
  for (std::size_t i = 0; i < kProjectedTables.size(); ++i) {
    if (text::equals_ascii_ci(table, kProjectedTables[i].document)) writes.rowids[i].push_back(rowid);
  }
}

}  // namespace

void watch_document_writes(SqlConnection& connection, ProjectionFingerprints& fingerprints) {
  sqlite3_update_hook(connection.raw(), note_document_write, fingerprints.writes.get());
}

}  // namespace vantrell
