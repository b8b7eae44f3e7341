#include "core/base/blake3.h"

#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/hex.h"

namespace vantrell {
namespace {

struct Vector {
  std::size_t input_len;
  std::string hash;  // extended output, hexadecimal
};

// The published vectors; only the plain hash mode is used here. The file's
// shape is fixed, so a scan for the two keys is enough.
std::vector<Vector> load_vectors() {
  std::ifstream file("testdata/blake3_test_vectors.json");
  std::stringstream text;
  text << file.rdbuf();
  const std::string json = text.str();
  std::vector<Vector> out;
  std::size_t pos = 0;
  while ((pos = json.find("\"input_len\":", pos)) != std::string::npos) {
    pos += 12;
    const std::size_t len = std::stoul(json.substr(pos, 20));
    const std::size_t key = json.find("\"hash\": \"", pos);
    const std::size_t start = key + 9;
    const std::size_t end = json.find('"', start);
    out.push_back({len, json.substr(start, end - start)});
    pos = end;
  }
  return out;
}

std::vector<std::uint8_t> vector_input(std::size_t len) {
  std::vector<std::uint8_t> input(len);
  for (std::size_t i = 0; i < len; ++i) input[i] = static_cast<std::uint8_t>(i % 251);
  return input;
}

std::vector<Blake3Backend> supported_backends() {
  std::vector<Blake3Backend> out;
  for (auto b : {Blake3Backend::Portable, Blake3Backend::Sse41, Blake3Backend::Avx2}) {
    if (blake3_backend_supported(b)) out.push_back(b);
  }
  return out;
}

std::string extended_hex(const Blake3Hasher& hasher, std::size_t bytes) {
  std::vector<std::uint8_t> out(bytes);
  hasher.finalize(out);
  return to_hex(out);
}

TEST(Blake3, MatchesEveryPublishedVectorOnEveryBackend) {
  const auto vectors = load_vectors();
  ASSERT_EQ(vectors.size(), 35u) << "testdata/blake3_test_vectors.json not found or changed";
  for (Blake3Backend backend : supported_backends()) {
    for (const Vector& v : vectors) {
      const auto input = vector_input(v.input_len);
      Blake3Hasher hasher(backend);
      hasher.update(input);
      SCOPED_TRACE(::testing::Message() << "backend " << static_cast<int>(backend) << ", length " << v.input_len);
      EXPECT_EQ(extended_hex(hasher, v.hash.size() / 2), v.hash);
      EXPECT_EQ(to_hex(hasher.finalize()), v.hash.substr(0, 64));
    }
  }
}

TEST(Blake3, FeedingInPartsGivesTheSameDigest) {
  // Splits that land inside blocks, on block and chunk edges and across
  // whole subtrees, on inputs up to a few subtrees long.
  const std::size_t lengths[] = {1025, 2048, 4097, 65536, 65537, 200'000};
  const std::size_t steps[] = {1, 63, 64, 65, 1023, 1024, 1025, 4096, 70'000};
  for (std::size_t len : lengths) {
    const auto input = vector_input(len);
    const std::string whole = blake3_hex(input);
    for (std::size_t step : steps) {
      if (step == 1 && len > 5000) continue;
      Blake3Hasher hasher;
      for (std::size_t at = 0; at < len; at += step) {
        hasher.update(std::span(input).subspan(at, std::min(step, len - at)));
      }
      EXPECT_EQ(to_hex(hasher.finalize()), whole) << len << " in steps of " << step;
    }
  }
}

TEST(Blake3, BackendsAgreeOnLargeUnevenInputs) {
  const auto input = vector_input(3 * 1024 * 1024 + 777);
  const std::string portable = [&] {
    Blake3Hasher h(Blake3Backend::Portable);
    h.update(input);
    return extended_hex(h, 131);
  }();
  for (Blake3Backend backend : supported_backends()) {
    Blake3Hasher h(backend);
    h.update(input);
    EXPECT_EQ(extended_hex(h, 131), portable) << static_cast<int>(backend);
  }
}

TEST(Blake3, FinalizeLeavesTheHasherUsable) {
  Blake3Hasher hasher;
  hasher.update(std::string_view("abc"));
  EXPECT_EQ(to_hex(hasher.finalize()), blake3_hex(std::string_view("abc")));
  hasher.update(std::string_view("def"));
  EXPECT_EQ(to_hex(hasher.finalize()), blake3_hex(std::string_view("abcdef")));
  EXPECT_EQ(blake3_hex(std::string_view("")),
            "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
}

}  // namespace
}  // namespace vantrell
