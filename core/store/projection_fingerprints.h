#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/sqlite/sqlite_connection.h"

// What the projection last saw of every document row, in the order of the
// document table's rowids: 64-bit fingerprints of its `Id` and of its `Data`
// and row token. A refresh after another program's commit walks the document
// table once, side by side with this list, and hands on only the rows that
// are new, changed, gone or isolated; the exact comparison with the cache
// row, the decoding and the upsert then run on those few rows instead of on
// the whole history. The fingerprints only narrow the search: whether a row
// is reloaded is still decided by comparing its cells with the cache row, and
// the write-back triggers compare the document text itself before they
// write.
namespace vantrell {

struct RowFingerprint {
  std::int64_t rowid = 0;
  std::uint64_t id = 0;       // the Id cell
  std::uint64_t content = 0;  // the Data and token cells
  bool reload = false;        // isolated (or an Id that is not text): reloaded at every refresh
  std::string id_text;        // the Id when it is text
};

struct TableFingerprints {
  std::vector<RowFingerprint> rows;  // ascending rowids
  bool by_rowid = true;              // false for a table without rowids: compared inside SQLite
};

// The document rows this connection itself wrote since the last rebuild
// (through the write-back triggers or directly), by rowid: SQLite reports
// them, and a refresh compares them with their cache rows whatever their
// fingerprints say, since the store's own writes leave the data version as
// it was.
struct DocumentWrites {
  std::array<std::vector<std::int64_t>, 3> rowids;
};

// One list per projected table, in the order of kProjectedTables.
struct ProjectionFingerprints {
  std::array<TableFingerprints, 3> tables;
  std::unique_ptr<DocumentWrites> writes = std::make_unique<DocumentWrites>();
};

// Has SQLite report every row this connection changes in the document tables
// of the file to `fingerprints.writes`, for as long as the connection lives.
void watch_document_writes(SqlConnection& connection, ProjectionFingerprints& fingerprints);

// The fingerprint of a column of the statement's current row, its storage
// class included.
std::uint64_t cell_fingerprint(const SqlStatement& statement, int column, std::uint64_t seed = 0);

// A fast 64-bit hash of bytes (not cryptographic).
std::uint64_t fingerprint_bytes(std::string_view bytes, std::uint64_t seed);

}  // namespace vantrell
