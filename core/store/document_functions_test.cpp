#include "core/store/document_functions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "core/base/sha256.h"
#include "core/json/json_reader.h"
#include "core/store/document_decoder.h"
#include "core/store/document_json.h"
#include "core/store/projection_rebuild.h"

namespace vantrell {
namespace {

using ::testing::HasSubstr;

constexpr std::string_view kImageFolder = "C:\\Data\\Image";

class DocumentFunctionsTest : public ::testing::Test {
 protected:
  DocumentFunctionsTest() {
    connection_ = std::move(*SqlConnection::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
    EXPECT_TRUE(register_document_functions(connection_, loading_, std::string(kImageFolder)).has_value());
  }

  // The single value of `sql` as text ("NULL" for NULL), or "error: <message>".
  std::string value_of(std::string_view sql, std::initializer_list<SqlParam> params = {}) {
    auto statement = connection_.prepare(sql);
    if (!statement) return "error: " + statement.error().message;
    if (auto bound = statement->bind(params); !bound) return "error: " + bound.error().message;
    auto row = statement->step();
    if (!row) return "error: " + row.error().message;
    return std::string(statement->raw_text(0).value_or("NULL"));
  }

  std::shared_ptr<std::atomic<bool>> loading_ = std::make_shared<std::atomic<bool>>(false);
  SqlConnection connection_;
};

TEST_F(DocumentFunctionsTest, TimestampMilliseconds) {
  EXPECT_EQ(value_of("SELECT vantrell_timestamp_ms(NULL)"), "NULL");
  EXPECT_EQ(value_of("SELECT vantrell_timestamp_ms('1970-01-01T00:00:01Z')"), "1000");
  EXPECT_EQ(value_of("SELECT vantrell_timestamp_ms('1970-01-01 00:00:00.999+01:00')"), "-3599001");
  EXPECT_EQ(value_of("SELECT vantrell_timestamp_ms('1970-01-01t00:00:00.0019z')"), "1");
  EXPECT_EQ(value_of("SELECT vantrell_timestamp_ms('1998-12-31T23:59:60Z')"), "915148800000");
  EXPECT_THAT(value_of("SELECT vantrell_timestamp_ms('2024-01-01')"), HasSubstr("error: "));
  EXPECT_THAT(value_of("SELECT vantrell_timestamp_ms('2024-02-30T00:00:00Z')"), HasSubstr("error: "));
  EXPECT_THAT(value_of("SELECT vantrell_timestamp_ms(5)"), HasSubstr("error: Invalid function parameter type"));
}

TEST_F(DocumentFunctionsTest, DocumentRevision) {
  const std::uint8_t bare[] = {0x00, '{', '}'};
  EXPECT_EQ(value_of("SELECT vantrell_document_revision('{}',NULL)"), sha256_hex(bare));
  EXPECT_EQ(value_of("SELECT vantrell_document_revision('{}','')"), sha256_hex(bare));
  const std::uint8_t tokened[] = {'a', 'b', 'c', 0x00, '{', '}'};
  EXPECT_EQ(value_of("SELECT vantrell_document_revision('{}','abc')"), sha256_hex(tokened));
  EXPECT_THAT(value_of("SELECT vantrell_document_revision(x'7b7d',NULL)"), HasSubstr("error: "));
}

TEST_F(DocumentFunctionsTest, CacheLoadingFollowsTheSharedFlag) {
  EXPECT_EQ(value_of("SELECT vantrell_cache_loading()"), "0");
  loading_->store(true);
  EXPECT_EQ(value_of("SELECT vantrell_cache_loading()"), "1");
}

TEST_F(DocumentFunctionsTest, UsageDocument) {
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('a',NULL,0,NULL)"),
            R"({"Id":"a","LastUseTime":"0001-01-01T00:00:00","UsageCount":0})");
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('a',1000,2,NULL)"),
            R"({"Id":"a","LastUseTime":"1970-01-01T00:00:01+00:00","UsageCount":2})");
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('a',1500,2,NULL)"),
            R"({"Id":"a","LastUseTime":"1970-01-01T00:00:01.500+00:00","UsageCount":2})");
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('a',NULL,1,NULL)"), "error: 使用统计 ID、次数或时间无效。");
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('  ',NULL,0,NULL)"), "error: 使用统计 ID、次数或时间无效。");
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('a',1000,-1,NULL)"), "error: 使用统计 ID、次数或时间无效。");
  EXPECT_EQ(value_of("SELECT vantrell_usage_document('a',1000,1,'[]')"), "error: 原 UsageInfo Data 必须是对象。");
  EXPECT_THAT(value_of("SELECT vantrell_usage_document('a',1000,4294967296,NULL)"), HasSubstr("out of range"));
  // The old document's own spelling and members survive.
  EXPECT_EQ(value_of(R"(SELECT vantrell_usage_document('a',NULL,0,'{"id":"b","x":1}'))"),
            "error: 不能改写不同 ID 的使用统计。");
  EXPECT_EQ(value_of(R"(SELECT vantrell_usage_document('b',NULL,0,'{"id":"b","x":1}'))"),
            R"({"id":"b","x":1,"LastUseTime":"0001-01-01T00:00:00","UsageCount":0})");
  EXPECT_EQ(value_of(R"(SELECT vantrell_usage_document('b',2000,3,'{"usagecount":1,"Id":"b"}'))"),
            R"({"usagecount":3,"Id":"b","LastUseTime":"1970-01-01T00:00:02+00:00"})");
}

constexpr std::string_view kImageDocument =
    R"({"Id":"i","Item":{"ObjType":3,"ImagePath":"shots\\a.png","Size":7},)"
    R"("CreateTime":"2024-05-23T05:25:27Z","Keep":1})";

TEST_F(DocumentFunctionsTest, ReadDocumentResolvesRelativeImagePaths) {
  const std::string form = value_of("SELECT vantrell_read_document('clip_item','i',?1)", {kImageDocument});
  EXPECT_THAT(form, HasSubstr(R"("imagePath":"C:\\Data\\Image\\shots\\a.png")"));
  EXPECT_EQ(value_of("SELECT vantrell_read_document('UsageInfo','u',?1)",
                     {R"({"Id":"u","LastUseTime":"2024-05-23T05:25:27Z","UsageCount":4})"}),
            R"({"lastUseTime":"2024-05-23T05:25:27+00:00","usageCount":4})");
  EXPECT_THAT(value_of("SELECT vantrell_read_document('favor_item','i','nope')"), HasSubstr("error: "));
}

TEST_F(DocumentFunctionsTest, WrittenDocumentKeepsTheRelativeImagePath) {
  const std::string form = value_of("SELECT vantrell_read_document('clip_item','i',?1)", {kImageDocument});
  const std::string written = value_of("SELECT vantrell_document('clip_item',?1,?2)", {form, kImageDocument});
  EXPECT_THAT(written, HasSubstr(R"("ImagePath":"shots\\a.png")"));
  EXPECT_THAT(written, HasSubstr(R"("Size":7)"));
  EXPECT_THAT(written, HasSubstr(R"("Keep":1)"));
  // A path moved elsewhere is written as given.
  json::Value moved = *json::json_from_slice(form);
  moved.as_object()->insert_or_assign("imagePath", json::Value("D:\\other.png"));
  EXPECT_THAT(value_of("SELECT vantrell_document('clip_item',?1,?2)", {document_json_text(moved), kImageDocument}),
              HasSubstr(R"("ImagePath":"D:\\other.png")"));
  // An old document that no longer reads is not written over.
  EXPECT_THAT(value_of("SELECT vantrell_document('clip_item',?1,'{}')", {form}), HasSubstr("error: "));
}

// ---- decoder ---------------------------------------------------------------------

constexpr std::string_view kTextDocument =
    R"({"Id":"t","Item":{"ObjType":1,"Text":"hi"},"CreateTime":"2024-05-23T05:25:27Z","IsTop":true})";

std::string_view reason_of(std::string_view table, DocumentRow row) {
  const std::vector<DecodedRow> outcomes = decode_document_rows(table, kImageFolder, std::span(&row, 1));
  return outcomes.front().reason;
}

TEST(DocumentDecoderTest, ReasonCodes) {
  EXPECT_EQ(reason_of("clip_item", {std::int64_t{7}, std::string("{}"), SqlNull{}}), kInvalidIdCell);
  EXPECT_EQ(reason_of("clip_item", {std::string("t"), SqlBlob{"{}"}, SqlNull{}}), kInvalidDocumentCell);
  EXPECT_EQ(reason_of("clip_item", {std::string("t"), std::string(kTextDocument), std::int64_t{1}}),
            kInvalidRevisionCell);
  EXPECT_EQ(reason_of("clip_item", {std::string("t"), std::string("not json"), SqlNull{}}), kInvalidHistoryDocument);
  EXPECT_EQ(reason_of("clip_item", {std::string("other"), std::string(kTextDocument), SqlNull{}}),
            kInvalidHistoryDocument);
  EXPECT_EQ(reason_of("favor_item", {std::string("t"), std::string("not json"), SqlNull{}}), kInvalidJson);
  EXPECT_EQ(reason_of("favor_item", {std::string("t"), std::string("{}"), SqlNull{}}), kInvalidFavoriteDocument);
  EXPECT_EQ(reason_of("usage_info", {std::string("u"), std::string("[1"), SqlNull{}}), kInvalidJson);
  EXPECT_EQ(reason_of("usage_info", {std::string("u"), std::string(R"({"Id":"u"})"), SqlNull{}}),
            kInvalidUsageDocument);
}

TEST(DocumentDecoderTest, HistoryRowValues) {
  const DocumentRow row{std::string("t"), std::string(kTextDocument), std::string("tok")};
  const std::vector<DecodedRow> outcomes = decode_document_rows("clip_item", kImageFolder, std::span(&row, 1));
  ASSERT_TRUE(outcomes.front().ok()) << outcomes.front().reason;
  const std::vector<SqlValue>& values = outcomes.front().values;
  ASSERT_EQ(values.size(), 16u);
  EXPECT_EQ(values[0], SqlValue(std::string("TextClipItem")));
  EXPECT_EQ(values[2], SqlValue(std::string("hi")));
  EXPECT_EQ(values[6], SqlValue(std::int64_t{1}));                   // is_top
  EXPECT_EQ(values[10], SqlValue(std::int64_t{1716441927000}));      // create_time
  EXPECT_EQ(values[12], SqlValue(SqlNull{}));                        // last_access
  EXPECT_EQ(values[13], SqlValue(std::string("t")));                 // id
  const std::string revision = document_revision(kTextDocument, "tok");
  EXPECT_EQ(values[15], SqlValue(revision));
  const auto extra = json::json_from_slice(std::get<std::string>(values[14]));
  ASSERT_TRUE(extra.has_value());
  EXPECT_EQ(*extra->find("storageRevision")->as_string(), revision);
}

TEST(DocumentDecoderTest, WorkerPlan) {
  EXPECT_EQ(decoder_worker_plan(300, 4).workers, 2u);
  EXPECT_EQ(decoder_worker_plan(300, 4).chunk, 150u);
  EXPECT_EQ(decoder_worker_plan(1, 4).workers, 1u);
  EXPECT_EQ(decoder_worker_plan(100'000, 16).workers, 16u);
  EXPECT_EQ(decoder_worker_plan(100'000, 16).chunk, 6250u);
  EXPECT_EQ(decoder_worker_plan(5000, 0).workers, 1u);
}

TEST(DocumentJsonTest, ResolvesOnlyRelativeImagePaths) {
  EXPECT_EQ(resolve_image_path(std::string("a.png"), kImageFolder), "C:\\Data\\Image\\a.png");
  EXPECT_EQ(resolve_image_path(std::string("C:\\x\\a.png"), kImageFolder), "C:\\x\\a.png");
  EXPECT_EQ(resolve_image_path(std::string("\\\\server\\share\\a.png"), kImageFolder), "\\\\server\\share\\a.png");
  EXPECT_EQ(resolve_image_path(std::nullopt, kImageFolder), std::nullopt);
  EXPECT_TRUE(same_path_components("C:\\Data\\Image\\a.png", "C:/Data//Image/./a.png"));
  EXPECT_FALSE(same_path_components("C:\\Data\\a.png", "C:\\Data\\b.png"));
}

}  // namespace
}  // namespace vantrell
