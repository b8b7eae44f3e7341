#include "core/store/projection_sql.h"

#include <array>
#include <span>

#include "core/base/text.h"

namespace vantrell {

namespace {

enum class StatementKind { Index, TableInfoPragma, Other };

// The relational tables that become cache tables of the projection.
constexpr std::array<std::string_view, 3> kCachedTables = {"clip_item", "favor_item", "usage_info"};
// The store's other objects, kept in the file under the prefix "vantrell_".
constexpr std::array<std::string_view, 9> kFileObjects = {
    "kv",      "lan_peer",        "text_action",       "lan_message",        "collect_draft",
    "explorer_record", "lan_conversation", "process_icon_meta", "idx_explorer_update"};

bool is_identifier_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_identifier_part(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

// The end of the lexical unit that starts at `at` when it is a quoted token
// or a comment; `at` itself otherwise. Unterminated units run to the end.
std::size_t skip_quoted_or_comment(std::string_view sql, std::size_t at) {
  const char c = sql[at];
  if (c == '\'' || c == '"' || c == '`' || c == '[') {
    const char closer = c == '[' ? ']' : c;
    std::size_t i = at + 1;
    while (i < sql.size()) {
      if (sql[i] == closer) {
        // The closer written twice belongs to the token.
        if (i + 1 < sql.size() && sql[i + 1] == closer) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    return sql.size();
  }
  if (c == '-' && at + 1 < sql.size() && sql[at + 1] == '-') {
    const std::size_t line_end = sql.find('\n', at + 2);
    return line_end == std::string_view::npos ? sql.size() : line_end + 1;
  }
  if (c == '/' && at + 1 < sql.size() && sql[at + 1] == '*') {
    const std::size_t close = sql.find("*/", at + 2);
    return close == std::string_view::npos ? sql.size() : close + 2;
  }
  return at;
}

StatementKind statement_kind(std::string_view statement) {
  const std::string_view text = text::trim_start(statement);
  if (text::starts_with_ascii_ci(text, "create index") || text::starts_with_ascii_ci(text, "create unique index")) {
    return StatementKind::Index;
  }
  if (text::starts_with_ascii_ci(text, "pragma table_info(")) return StatementKind::TableInfoPragma;
  return StatementKind::Other;
}

bool is_one_of(std::string_view lower, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (lower == name) return true;
  }
  return false;
}

// Appends the identifier, renamed when the statement kind allows it.
void append_identifier(std::string& out, std::string_view identifier, StatementKind kind) {
  const std::string lower = text::ascii_lower(identifier);
  if (is_one_of(lower, kCachedTables)) {
    if (kind == StatementKind::Other) out += "korv.";
    out += "vantrell_cache_";
    out += lower;
    return;
  }
  if (kind == StatementKind::Index && lower.starts_with("idx_clip_")) {
    out += "korv.vantrell_";
    out += lower;
    return;
  }
  if (is_one_of(lower, kFileObjects)) {
    out += "vantrell_";
    out += lower;
    return;
  }
  if (kind == StatementKind::TableInfoPragma && lower == "table_info") {
    out += "korv.table_info";
    return;
  }
  out += identifier;
}

void rewrite_statement(std::string& out, std::string_view statement) {
  const StatementKind kind = statement_kind(statement);
  std::size_t i = 0;
  while (i < statement.size()) {
    const std::size_t skipped = skip_quoted_or_comment(statement, i);
    if (skipped != i) {
      out += statement.substr(i, skipped - i);
      i = skipped;
      continue;
    }
    if (is_identifier_start(statement[i])) {
      std::size_t end = i + 1;
      while (end < statement.size() && is_identifier_part(statement[end])) ++end;
      append_identifier(out, statement.substr(i, end - i), kind);
      i = end;
      continue;
    }
    out += statement[i];
    ++i;
  }
}

}  // namespace

std::string rewrite_projection_sql(bool document_mode, std::string_view sql) {
  if (!document_mode) return std::string(sql);
  std::string out;
  out.reserve(sql.size() + 64);
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < sql.size()) {
    const std::size_t skipped = skip_quoted_or_comment(sql, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (sql[i] == ';') {
      rewrite_statement(out, sql.substr(start, i + 1 - start));
      start = i + 1;
    }
    ++i;
  }
  if (start < sql.size()) rewrite_statement(out, sql.substr(start));
  return out;
}

}  // namespace vantrell
