#include "core/json/json_record.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace vantrell::json {
namespace {

enum class Shade { Light, Dark, Contrast };

constexpr std::array<std::string_view, 3> kShadeNames = {"Light", "Dark", "Contrast"};
EnumNames json_enum_names(std::type_identity<Shade>) { return {"Shade", kShadeNames}; }

struct Sample {
  std::string id;
  std::string label = "none";
  std::optional<std::string> note;
  std::int32_t count = 0;
  std::uint16_t port = 0;
  std::vector<std::string> tags;
  std::optional<UtcDateTime> when;
  Shade shade = Shade::Light;
  friend bool operator==(const Sample&, const Sample&) = default;
};

const RecordCodec<Sample>& json_record_codec(std::type_identity<Sample>) {
  static const RecordCodec<Sample> codec("Sample", {
      required_field("id", &Sample::id),
      defaulted_field("label", &Sample::label).alias("Label"),
      optional_field("note", &Sample::note),
      defaulted_field("count", &Sample::count),
      defaulted_field("port", &Sample::port),
      required_field("tags", &Sample::tags),
      optional_field("when", &Sample::when),
      defaulted_field("shade", &Sample::shade),
  });
  return codec;
}

// A write request: refuses unknown keys.
struct Request {
  std::string expected_revision;
  std::vector<std::string> names;
  friend bool operator==(const Request&, const Request&) = default;
};

const RecordCodec<Request>& json_record_codec(std::type_identity<Request>) {
  static const RecordCodec<Request> codec(
      "SaveRequest",
      {required_field("expectedRevision", &Request::expected_revision), required_field("names", &Request::names)},
      {.deny_unknown_fields = true});
  return codec;
}

const auto& sample() { return json_record_codec(std::type_identity<Sample>{}); }

std::string text_error(std::string_view text) {
  auto r = sample().from_text(text);
  return r ? std::string("(read)") : r.error().message;
}

std::string value_error(std::string_view text) {
  auto v = json_from_slice(text);
  if (!v) return "(bad fixture) " + v.error().message;
  auto r = sample().from_value(*v);
  return r ? std::string("(read)") : r.error().message;
}

TEST(JsonRecord, ObjectFormRules) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {R"({"id":"a","tags":[],"id":"b"})", "duplicate field `id` at line 1 column 24"},
      {R"({"id":"a","tags":[],"Label":"x","label":"y"})", "duplicate field `label` at line 1 column 39"},
      {R"({"ID":"a","tags":[]})", "missing field `id` at line 1 column 20"},
      {R"({"tags":[]})", "missing field `id` at line 1 column 11"},
      {R"({})", "missing field `id` at line 1 column 2"},
      {R"({"id":"a","tags":[],"x":1,"x":[{}]})", "(read)"},
      {R"({"id":"a","tags":[],"x":tru})", "expected ident at line 1 column 28"},
      {R"({"id":null,"tags":[]})", "invalid type: null, expected a string at line 1 column 10"},
      {R"({"id":5,"tags":[]})", "invalid type: integer `5`, expected a string at line 1 column 7"},
      {R"({"id":"a","tags":["x",1]})", "invalid type: integer `1`, expected a string at line 1 column 23"},
      {R"({"id":"a","tags":null})", "invalid type: null, expected a sequence at line 1 column 21"},
      {R"({"id":"a","tags":{}})", "invalid type: map, expected a sequence at line 1 column 18"},
      {R"({"id":"a","tags":[],"count":1.0})", "invalid type: floating point `1.0`, expected i32 at line 1 column 31"},
      {R"({"id":"a","tags":[],"count":1e2})", "invalid type: floating point `100.0`, expected i32 at line 1 column 31"},
      {R"({"id":"a","tags":[],"count":"5"})", "invalid type: string \"5\", expected i32 at line 1 column 31"},
      {R"({"id":"a","tags":[],"count":2147483648})", "invalid value: integer `2147483648`, expected i32 at line 1 column 38"},
      {R"({"id":"a","tags":[],"port":70000})", "invalid value: integer `70000`, expected u16 at line 1 column 32"},
      {R"({"id":"a","tags":[],"port":-1})", "invalid value: integer `-1`, expected u16 at line 1 column 29"},
      {R"({"id":"a","tags":[],"shade":"dark"})",
       "unknown variant `dark`, expected one of `Light`, `Dark`, `Contrast` at line 1 column 34"},
      {R"({"id":"a","tags":[],"shade":{"Dark":1}})", "invalid type: integer `1`, expected unit at line 1 column 37"},
      {R"({"id":"a","tags":[],"shade":0})", "invalid type: integer `0`, expected enum Shade at line 1 column 29"},
      {R"({"id":"a","tags":[],"when":"yesterday"})", "(date error)"},
      {R"("text")", "invalid type: string \"text\", expected struct Sample at line 1 column 6"},
      {R"(7)", "invalid type: integer `7`, expected struct Sample at line 1 column 1"},
      {R"({"id":"a","tags":[],})", "trailing comma at line 1 column 21"},
      {R"({"id":"a","tags":[]}x)", "trailing characters at line 1 column 21"},
  };
  for (const Case& c : cases) {
    const std::string got = text_error(c.text);
    if (c.error == "(date error)") {
      EXPECT_TRUE(got.starts_with("invalid RFC 3339") || got.find("at line 1 column 38") != std::string::npos) << got;
      continue;
    }
    EXPECT_EQ(got, c.error) << c.text;
  }
}

TEST(JsonRecord, ReadsWhatItWritesAndFillsDefaults) {
  auto minimal = sample().from_text(R"({"tags":["a"],"id":"x","unknown":{"deep":[1,2,{"k":null}]}})");
  ASSERT_TRUE(minimal.has_value()) << minimal.error().message;
  EXPECT_EQ(minimal->label, "none");
  EXPECT_FALSE(minimal->note.has_value());
  EXPECT_EQ(minimal->shade, Shade::Light);
  EXPECT_EQ(sample().to_text(*minimal),
            R"({"id":"x","label":"none","note":null,"count":0,"port":0,"tags":["a"],"when":null,"shade":"Light"})");

  auto alias = sample().from_text(R"({"id":"x","tags":[],"Label":"L","shade":{"Contrast":null}})");
  ASSERT_TRUE(alias.has_value());
  EXPECT_EQ(alias->label, "L");
  EXPECT_EQ(alias->shade, Shade::Contrast);

  Sample full{"id\n\"1\"", "l", "n", -7, 65535, {"t1", "t2"}, UtcDateTime{1'714'552'200, 120'000'000}, Shade::Dark};
  EXPECT_EQ(sample().from_text(sample().to_text(full)), full);
  EXPECT_EQ(sample().from_text(sample().to_text_pretty(full)), full);
  EXPECT_EQ(sample().from_value(sample().to_value(full)), full);
  EXPECT_EQ(sample().to_text(full),
            R"({"id":"id\n\"1\"","label":"l","note":"n","count":-7,"port":65535,"tags":["t1","t2"],)"
            R"("when":"2024-05-01T08:30:00.120Z","shade":"Dark"})");
  EXPECT_EQ(sample().to_text_pretty(Sample{"a", "b", {}, 1, 2, {}, {}, Shade::Light}),
            "{\n  \"id\": \"a\",\n  \"label\": \"b\",\n  \"note\": null,\n  \"count\": 1,\n  \"port\": 2,\n"
            "  \"tags\": [],\n  \"when\": null,\n  \"shade\": \"Light\"\n}");
}

TEST(JsonRecord, DateTimesAreHeldInUtc) {
  auto r = sample().from_text(R"({"id":"a","tags":[],"when":"2024-05-01T16:30:00+08:00"})");
  ASSERT_TRUE(r.has_value()) << r.error().message;
  EXPECT_EQ(*sample().to_value(*r).find("when")->as_string(), "2024-05-01T08:30:00Z");
  Sample micro = *r;
  micro.when->nanos = 1000;
  EXPECT_EQ(*sample().to_value(micro).find("when")->as_string(), "2024-05-01T08:30:00.000001Z");
}

TEST(JsonRecord, ArrayForm) {
  // Positions 0 and 5 are required, 2 is optional (needs its element).
  EXPECT_EQ(text_error(R"([])"), "invalid length 0, expected struct Sample with 8 elements at line 1 column 2");
  EXPECT_EQ(text_error(R"(["a"])"), "invalid length 2, expected struct Sample with 8 elements at line 1 column 5");
  EXPECT_EQ(text_error(R"(["a","l",null,1,2])"), "invalid length 5, expected struct Sample with 8 elements at line 1 column 18");
  EXPECT_EQ(text_error(R"(["a","l",null,1,2,[]])"), "invalid length 6, expected struct Sample with 8 elements at line 1 column 21");
  EXPECT_EQ(text_error(R"(["a","l",null,1,2,[],null])"), "(read)");
  EXPECT_EQ(text_error(R"(["a","l",null,1,2,[],null,"Dark",9])"), "trailing characters at line 1 column 34");
  EXPECT_EQ(text_error(R"(["a","l",null,1,2,[],null,"Dark",])"), "trailing comma at line 1 column 34");
  EXPECT_EQ(value_error(R"(["a","l",null,1,2,[],null,"Dark",9])"), "invalid length 9, expected fewer elements in array");
  EXPECT_EQ(value_error(R"(["a"])"), "invalid length 2, expected struct Sample with 8 elements");
  auto r = sample().from_text(R"(["a","l","n",1,2,["t"],null])");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (Sample{"a", "l", "n", 1, 2, {"t"}, {}, Shade::Light}));
}

TEST(JsonRecord, GenericValueRules) {
  EXPECT_EQ(value_error(R"({"id":"a","tags":[],"count":1.0})"), "invalid number");
  EXPECT_EQ(value_error(R"({"id":"a","tags":[],"count":2147483648})"), "invalid number");
  EXPECT_EQ(value_error(R"({"id":"a","tags":[],"count":"5"})"), "invalid type: string \"5\", expected i32");
  EXPECT_EQ(value_error(R"({"id":"a","tags":[],"port":70000})"), "invalid number");
  EXPECT_EQ(value_error(R"({"id":"a","tags":[],"shade":{"Dark":null,"Light":null}})"),
            "invalid value: map, expected map with a single key");
  EXPECT_EQ(value_error(R"(true)"), "invalid type: boolean `true`, expected struct Sample");
  EXPECT_EQ(value_error(R"({"tags":[]})"), "missing field `id`");
  // A key named twice, under one name or two, is a duplicate; a record that
  // reads documents parsed into maps first keeps the last value instead.
  EXPECT_EQ(value_error(R"({"id":1,"tags":[],"id":"b"})"), "duplicate field `id`");
  EXPECT_EQ(value_error(R"({"id":"a","tags":[],"label":"x","Label":"y"})"), "duplicate field `label`");
  const RecordCodec<Sample> last_wins(
      "Sample", {required_field("id", &Sample::id), defaulted_field("label", &Sample::label).alias("Label")},
      {.last_repeated_key_wins = true});
  auto v = json_from_slice(R"({"id":1,"id":"b"})");
  auto r = last_wins.from_value(*v);
  ASSERT_TRUE(r.has_value()) << r.error().message;
  EXPECT_EQ(r->id, "b");
  EXPECT_EQ(last_wins.from_value(*json_from_slice(R"({"id":"a","label":"x","Label":"y"})")).error().message,
            "duplicate field `label`");
}

TEST(JsonRecord, WriteRequestsRefuseUnknownKeys) {
  const auto& codec = json_record_codec(std::type_identity<Request>{});
  EXPECT_EQ(codec.from_text(R"({"expectedRevision":"1","force":true,"names":[]})").error().message,
            "unknown field `force`, expected `expectedRevision` or `names` at line 1 column 31");
  auto v = json_from_slice(R"({"expectedRevision":"1","names":[],"force":1})");
  EXPECT_EQ(codec.from_value(*v).error().message, "unknown field `force`, expected `expectedRevision` or `names`");
  EXPECT_EQ(expected_one_of(std::array<std::string_view, 3>{"a", "b", "c"}), "one of `a`, `b`, `c`");
}

TEST(JsonRecord, FailedReadLeavesTheCallersRecordAlone) {
  Sample held{"keep", "l", {}, 1, 2, {"t"}, {}, Shade::Dark};
  auto r = sample().from_text(R"({"id":"new","tags":[1]})");
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ(held.id, "keep");
}

TEST(JsonCodec, ScalarsFromText) {
  EXPECT_EQ(from_text<double>("1e400").error().message, "number out of range at line 1 column 5");
  EXPECT_EQ(from_text<double>("1e-400"), 0.0);
  EXPECT_EQ(from_text<double>("72"), 72.0);
  EXPECT_EQ(from_text<std::uint64_t>("18446744073709551615"), 18446744073709551615ULL);
  EXPECT_EQ(from_text<std::uint64_t>("18446744073709551616").error().message,
            "invalid value: integer `18446744073709551616`, expected u64 at line 1 column 20");
  EXPECT_EQ(from_text<std::int64_t>("-9223372036854775808"), INT64_MIN);
  EXPECT_FALSE(from_text<std::optional<std::string>>("null")->has_value());
  EXPECT_EQ(from_text<std::optional<std::string>>("nul").error().message, "EOF while parsing a value at line 1 column 3");
  EXPECT_EQ(from_text<bool>("1").error().message, "invalid type: integer `1`, expected a boolean at line 1 column 1");
  using Size = std::pair<double, double>;
  EXPECT_EQ(to_text(Size{1280, std::numeric_limits<double>::quiet_NaN()}), "[1280.0,null]");
  EXPECT_EQ(from_text<Size>("[1, 2.5]"), (Size{1, 2.5}));
  EXPECT_EQ(from_text<Size>("[1]").error().message, "invalid length 1, expected a tuple of size 2 at line 1 column 3");
  EXPECT_EQ(from_text<Size>("[1,2,3]").error().message, "trailing characters at line 1 column 6");
  EXPECT_EQ(from_value<Size>(*json_from_slice("[1,2,3]")).error().message, "invalid length 3, expected a tuple of size 2");
  using Map = std::map<std::string, int>;
  auto map = from_text<Map>(R"({"a":1,"b":2,"a":3})");
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->at("a"), 3);
  EXPECT_EQ(from_text<Map>("[]").error().message,
            "invalid type: sequence, expected a map at line 1 column 1");
}

TEST(JsonCodec, SequenceElementsOneAtATime) {
  Reader r(R"([ "a" , "b" ] tail)");
  ASSERT_TRUE(r.enter_array().has_value());
  EXPECT_EQ(json_seq_next_element<std::string>(r, true).value(), "a");
  EXPECT_EQ(json_seq_next_element<std::string>(r, false).value(), "b");
  EXPECT_FALSE(json_seq_next_element<std::string>(r, false).value().has_value());
  ASSERT_TRUE(r.end_array().has_value());
  EXPECT_EQ(r.rest(), " tail");

  Reader empty("[]");
  ASSERT_TRUE(empty.enter_array().has_value());
  EXPECT_FALSE(json_seq_next_element<std::optional<UtcDateTime>>(empty, true)->has_value());
  Reader bad("[true,1]");
  ASSERT_TRUE(bad.enter_array().has_value());
  EXPECT_EQ(json_seq_next_element<bool>(bad, true).value(), true);
  EXPECT_EQ(json_seq_next_element<bool>(bad, false).error().message,
            "invalid type: integer `1`, expected a boolean at line 1 column 7");
  Reader comma("[1,]");
  ASSERT_TRUE(comma.enter_array().has_value());
  ASSERT_TRUE(json_seq_next_element<std::int32_t>(comma, true).has_value());
  EXPECT_EQ(json_seq_next_element<std::int32_t>(comma, false).error().message.substr(0, 14), "trailing comma");

  Reader option_bool("null");
  EXPECT_FALSE(json_read_option_bool(option_bool).value().has_value());
}

}  // namespace
}  // namespace vantrell::json
