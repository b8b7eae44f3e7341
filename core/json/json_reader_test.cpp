#include "core/json/json_reader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "core/json/json_writer.h"

// GCC 12 sees overlapping copies inside std::string's inlined code in this file (its bug 105329): false positives.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace vantrell::json {
namespace {

struct SyntaxCase {
  std::string text;
  std::string message;  // empty: the document reads
};

// Every syntax message of the reader with where it points.
TEST(JsonReader, SyntaxErrorsNameTheFaultAndItsPosition) {
  const SyntaxCase cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\":1,", "EOF while parsing a value at line 1 column 7"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"x", "expected value at line 1 column 1"},
      {"+1", "expected value at line 1 column 1"},
      {".5", "expected value at line 1 column 1"},
      {"[,1]", "expected value at line 1 column 2"},
      {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"trux", "expected ident at line 1 column 4"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulL", "expected ident at line 1 column 4"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"{,}", "key must be a string at line 1 column 2"},
      {"\"\\x\"", "invalid escape at line 1 column 3"},
      {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
      {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"\\ud800x\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
      {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"\\udc00\"", "invalid unicode code point at line 1 column 7"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xc0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.e5", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+x", "invalid number at line 1 column 4"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1, ]", "trailing comma at line 1 column 5"},
      {"{}x", "trailing characters at line 1 column 3"},
      {"{\"a\":[1,2]} x", "trailing characters at line 1 column 13"},
      {"[\n1\n] x", "trailing characters at line 3 column 3"},
      {"1 2", "trailing characters at line 1 column 3"},
      // Accepted documents.
      {"{} \n\t\r ", ""},
      {"-0", ""},
      {"0.5e-3", ""},
      {"\"\\u0000\\/\"", ""},
      {"\"\x7f\"", ""},
      {"[{\"a\":[]},{},null,true,false,-1.5E+3,\"\xe2\x82\xac\"]", ""},
  };
  for (const SyntaxCase& c : cases) {
    auto value = json_from_slice(c.text);
    if (c.message.empty()) {
      EXPECT_TRUE(value.has_value()) << c.text << ": " << (value ? "" : value.error().message);
      continue;
    }
    ASSERT_FALSE(value.has_value()) << c.text;
    EXPECT_EQ(value.error().message, c.message) << c.text;
    EXPECT_EQ(value.error().kind, ErrorKind::Json);
    EXPECT_EQ(value.error().to_string(), "json: " + c.message);
  }
}

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReader, NestingStopsAt127Levels) {
  EXPECT_TRUE(json_from_slice(nested_arrays(127)).has_value());
  auto too_deep = json_from_slice(nested_arrays(128));
  ASSERT_FALSE(too_deep.has_value());
  EXPECT_EQ(too_deep.error().message, "recursion limit exceeded at line 1 column 128");

  std::string objects;
  for (int i = 0; i < 128; ++i) objects += "{\"a\":";
  objects += "1" + std::string(128, '}');
  EXPECT_EQ(json_from_slice(objects).error().message, "recursion limit exceeded at line 1 column 636");

  // Skipping counts levels too.
  const std::string deep = nested_arrays(128);
  Reader r(deep);
  EXPECT_EQ(r.skip_value().error().message, "recursion limit exceeded at line 1 column 128");
  // The budget is restored once a level closes.
  EXPECT_TRUE(json_from_slice("[" + nested_arrays(126) + "," + nested_arrays(126) + "]").has_value());
}

TEST(JsonReader, NumbersKeepTheirLiteralText) {
  auto value = json_from_slice("{\"b\":1.50,\"a\":123456789012345678901234567890,\"c\":-0,\"d\":1E+2,\"e\":1e400}");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value->find("b")->number_text(), "1.50");
  EXPECT_EQ(*value->find("a")->number_text(), "123456789012345678901234567890");
  EXPECT_EQ(json_to_vec(*value), "{\"b\":1.50,\"a\":123456789012345678901234567890,\"c\":-0,\"d\":1E+2,\"e\":1e400}");
  EXPECT_FALSE(value->find("a")->as_i64().has_value());
  EXPECT_EQ(value->find("c")->as_i64(), 0);
  EXPECT_FALSE(value->find("d")->as_i64().has_value());
  EXPECT_EQ(value->find("d")->as_f64(), 100.0);
  EXPECT_FALSE(value->find("e")->as_f64().has_value());
}

TEST(JsonReader, ObjectsKeepOrderAndRepeatedKeys) {
  auto value = json_from_slice("{\"z\":1,\"a\":2,\"z\":3}");
  ASSERT_TRUE(value.has_value());
  const Object& object = *value->as_object();
  ASSERT_EQ(object.size(), 3u);
  EXPECT_EQ(object.members()[0].key, "z");
  EXPECT_EQ(object.members()[1].key, "a");
  EXPECT_EQ(object.count("z"), 2u);
  EXPECT_EQ(*object.find("z")->number_text(), "3");
  EXPECT_EQ(json_to_vec(*value), "{\"z\":1,\"a\":2,\"z\":3}");
}

TEST(JsonReader, StringsDecodeEscapesAndKeysCompareDecoded) {
  auto value = json_from_slice(R"({"\u0061":"\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"})");
  ASSERT_TRUE(value.has_value());
  const Value* a = value->find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(*a->as_string(), "\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80");

  // Long plain runs after an escape are read in blocks; none may be lost.
  auto path = json_from_slice(R"("C:\\Users\\tester\\AppData\\Local\\HalvorstenLisker")");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path->as_string(), "C:\\Users\\tester\\AppData\\Local\\HalvorstenLisker");
}

TEST(JsonReader, StopsAfterOneValueAndLeavesTheRest) {
  Reader r("  {\"a\":[1, 2]} tail");
  auto value = r.read_value();
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(r.rest(), " tail");
  EXPECT_EQ(r.finish().error().message, "trailing characters at line 1 column 16");

  Reader raw("{\"a\": [1, {\"b\": \"}\"}] , \"c\": 0}");
  ASSERT_EQ(raw.peek(), '{');
  ASSERT_TRUE(raw.enter_object().has_value());
  std::string scratch;
  auto key = raw.next_key(true, scratch);
  ASSERT_TRUE(key.has_value() && key->has_value());
  EXPECT_EQ(**key, "a");
  ASSERT_TRUE(raw.expect_colon().has_value());
  auto slice = raw.read_raw_value();
  ASSERT_TRUE(slice.has_value());
  EXPECT_EQ(*slice, "[1, {\"b\": \"}\"}]");
}

TEST(JsonWriter, EscapesExactlyTheRequiredCharacters) {
  EXPECT_EQ(json_quote_string("\x01"), "\"\\u0001\"");
  EXPECT_EQ(json_quote_string("\x1f"), "\"\\u001f\"");
  EXPECT_EQ(json_quote_string("\"\\\b\t\n\f\r"), "\"\\\"\\\\\\b\\t\\n\\f\\r\"");
  EXPECT_EQ(json_quote_string("/\x7f\xc3\xa9\xe2\x82\xac"), "\"/\x7f\xc3\xa9\xe2\x82\xac\"");
  EXPECT_EQ(json_quote_string(std::string("a\0b", 3)), "\"a\\u0000b\"");
  std::string out = "x";
  json_write_escaped(out, "a\"b");
  EXPECT_EQ(out, "xa\\\"b");
}

TEST(JsonWriter, IndentedLayout) {
  auto value = json_from_slice(R"({"a":[1,{"b":{}}],"c":[],"d":{"e":null,"f":"g"}})");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(json_to_vec_pretty(*value),
            "{\n"
            "  \"a\": [\n"
            "    1,\n"
            "    {\n"
            "      \"b\": {}\n"
            "    }\n"
            "  ],\n"
            "  \"c\": [],\n"
            "  \"d\": {\n"
            "    \"e\": null,\n"
            "    \"f\": \"g\"\n"
            "  }\n"
            "}");
  EXPECT_EQ(json_to_vec_pretty(Value(Object{})), "{}");
  EXPECT_EQ(json_to_vec_pretty(Value(Array{})), "[]");
  EXPECT_EQ(json_to_vec_pretty(Value("x")), "\"x\"");
  EXPECT_EQ(json_to_vec(*value), R"({"a":[1,{"b":{}}],"c":[],"d":{"e":null,"f":"g"}})");
}

TEST(JsonWriter, NumbersMadeByTheProgram) {
  EXPECT_EQ(json_to_vec(Value(60.0)), "60.0");
  EXPECT_EQ(json_to_vec(Value(0.1)), "0.1");
  EXPECT_EQ(json_to_vec(Value(-2.5)), "-2.5");
  EXPECT_EQ(json_to_vec(Value(1e300)), "1e+300");
  EXPECT_EQ(json_to_vec(Value(std::numeric_limits<double>::quiet_NaN())), "null");
  EXPECT_EQ(json_to_vec(Value(std::numeric_limits<double>::infinity())), "null");
  EXPECT_EQ(json_to_vec(Value(std::uint64_t{18446744073709551615ULL})), "18446744073709551615");
  EXPECT_EQ(json_to_vec(Value(std::int64_t{-9223372036854775807LL - 1})), "-9223372036854775808");
  // A double read back from its text is the same double.
  for (double d : {1.0 / 3, 1e-7, 123456789.125, 5e-324}) {
    EXPECT_EQ(json_from_slice(json_to_vec(Value(d)))->as_f64(), d);
  }
}

}  // namespace
}  // namespace vantrell::json

namespace vantrell::json {
namespace {

TEST(JsonReader, QuotedRandomTextsReadBackUnchanged) {
  // Texts mixing runs of plain bytes with characters that need escapes, so
  // every path of the string reader meets every other.
  const std::string alphabet[] = {"a", "bcdefghijk", "\"", "\\", "\n", "\x01", "/", "\xc3\xa9", "\xf0\x9f\x98\x80", "\x7f"};
  std::mt19937 random(20261217);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    const int pieces = static_cast<int>(random() % 24);
    for (int i = 0; i < pieces; ++i) text += alphabet[random() % std::size(alphabet)];
    auto read = json_from_slice(json_quote_string(text));
    ASSERT_TRUE(read.has_value()) << text;
    ASSERT_EQ(*read->as_string(), text);
  }
}

}  // namespace
}  // namespace vantrell::json
