#include "core/store/projection_sql.h"

#include <gtest/gtest.h>

#include "core/store/store_schema.h"

namespace vantrell {
namespace {

struct RewriteCase {
  const char* name;
  const char* input;
  const char* output;
};

class ProjectionSqlTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(ProjectionSqlTest, RewritesForDocumentMode) {
  const RewriteCase& example = GetParam();
  EXPECT_EQ(rewrite_projection_sql(true, example.input), example.output);
  // Relational mode returns the text byte for byte.
  EXPECT_EQ(rewrite_projection_sql(false, example.input), example.input);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, ProjectionSqlTest,
    ::testing::Values(
        RewriteCase{"Select", "SELECT extra_json FROM clip_item WHERE id = ?1",
                    "SELECT extra_json FROM korv.vantrell_cache_clip_item WHERE id = ?1"},
        RewriteCase{"CacheIndex", "CREATE INDEX IF NOT EXISTS idx_clip_create ON clip_item(create_time DESC)",
                    "CREATE INDEX IF NOT EXISTS korv.vantrell_idx_clip_create ON vantrell_cache_clip_item(create_time "
                    "DESC)"},
        RewriteCase{"FileIndex", "CREATE INDEX IF NOT EXISTS idx_explorer_update ON explorer_record(update_time DESC)",
                    "CREATE INDEX IF NOT EXISTS vantrell_idx_explorer_update ON vantrell_explorer_record(update_time "
                    "DESC)"},
        RewriteCase{"UniqueIndexWithLeadingSpace", "  create unique index idx_clip_x ON usage_info(id)",
                    "  create unique index korv.vantrell_idx_clip_x ON vantrell_cache_usage_info(id)"},
        RewriteCase{"TableInfoPragma", "PRAGMA table_info(favor_item)",
                    "PRAGMA korv.table_info(vantrell_cache_favor_item)"},
        RewriteCase{"PragmaWithBlank", "PRAGMA table_info (favor_item)",
                    "PRAGMA table_info (korv.vantrell_cache_favor_item)"},
        RewriteCase{"Upsert",
                    "INSERT INTO kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
                    "INSERT INTO vantrell_kv(key,value) VALUES(?1,?2) ON CONFLICT(key) DO UPDATE SET "
                    "value=excluded.value"},
        RewriteCase{"QuotedDocumentTable", "SELECT Data FROM main.\"clip_item\" WHERE Id=?1",
                    "SELECT Data FROM main.\"clip_item\" WHERE Id=?1"},
        RewriteCase{"Capitals", "select * FROM CLIP_ITEM", "select * FROM korv.vantrell_cache_clip_item"},
        RewriteCase{"LiteralsAndComments",
                    "SELECT json_extract(x,'$.clip_item'), [kv], `kv`, 'it''s kv' -- kv\n/* kv */ FROM kv",
                    "SELECT json_extract(x,'$.clip_item'), [kv], `kv`, 'it''s kv' -- kv\n/* kv */ FROM vantrell_kv"},
        RewriteCase{"SemicolonInLiteral",
                    "SELECT ';' FROM kv; CREATE INDEX idx_clip_hash ON clip_item(content_hash)",
                    "SELECT ';' FROM vantrell_kv; CREATE INDEX korv.vantrell_idx_clip_hash ON "
                    "vantrell_cache_clip_item(content_hash)"},
        RewriteCase{"SemicolonInComment", "SELECT 1 /* ; */; CREATE INDEX idx_clip_a ON clip_item(a)",
                    "SELECT 1 /* ; */; CREATE INDEX korv.vantrell_idx_clip_a ON vantrell_cache_clip_item(a)"},
        RewriteCase{"KindPerStatement", "PRAGMA table_info(favor_item); SELECT * FROM favor_item",
                    "PRAGMA korv.table_info(vantrell_cache_favor_item); SELECT * FROM korv.vantrell_cache_favor_item"},
        RewriteCase{"IndexNameOutsideIndexStatement", "SELECT * FROM clip_item INDEXED BY idx_clip_hash",
                    "SELECT * FROM korv.vantrell_cache_clip_item INDEXED BY idx_clip_hash"},
        RewriteCase{"BlockCommentStarSlash", "SELECT 1 /*/ kv */ FROM kv", "SELECT 1 /*/ kv */ FROM vantrell_kv"},
        RewriteCase{"UnterminatedQuote", "SELECT 'kv FROM kv", "SELECT 'kv FROM kv"},
        RewriteCase{"LongerIdentifiers", "SELECT clip_item2, my_kv, kv_x FROM t",
                    "SELECT clip_item2, my_kv, kv_x FROM t"},
        RewriteCase{"QualifiedAndAliasNames", "SELECT main.kv, c.usage_info FROM t c",
                    "SELECT main.vantrell_kv, c.korv.vantrell_cache_usage_info FROM t c"},
        RewriteCase{"NonAsciiWord", "SELECT 表格 FROM kv", "SELECT 表格 FROM vantrell_kv"}),
    [](const ::testing::TestParamInfo<RewriteCase>& info) { return std::string(info.param.name); });

TEST(ProjectionSqlSchemaTest, SchemaLandsInTheProjectionAndTheFile) {
  const std::string schema = rewrite_projection_sql(true, kRelationalSchemaSql);
  for (const char* expected :
       {"CREATE TABLE IF NOT EXISTS korv.vantrell_cache_clip_item (",
        "CREATE INDEX IF NOT EXISTS korv.vantrell_idx_clip_top_create ON vantrell_cache_clip_item(is_top DESC",
        "CREATE TABLE IF NOT EXISTS korv.vantrell_cache_favor_item (", "CREATE TABLE IF NOT EXISTS vantrell_kv (",
        "CREATE INDEX IF NOT EXISTS vantrell_idx_explorer_update ON vantrell_explorer_record(",
        "CREATE TABLE IF NOT EXISTS korv.vantrell_cache_usage_info (",
        "CREATE TABLE IF NOT EXISTS vantrell_process_icon_meta ("}) {
    EXPECT_NE(schema.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace vantrell
