// Four inputs at once: lane j of every vector belongs to input j.
#include <immintrin.h>

#include "core/base/blake3_impl.h"

// Every function here is compiled for sse4.1 (chosen at run time); clang
// knows no GCC target pragma, so each compiler gets its own form.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse4.1"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse4.1")
#endif

namespace vantrell::blake3_detail {

namespace {

using V = __m128i;

inline V add(V a, V b) { return _mm_add_epi32(a, b); }
inline V xor_(V a, V b) { return _mm_xor_si128(a, b); }
inline V splat(std::uint32_t x) { return _mm_set1_epi32(static_cast<int>(x)); }

inline V rotr16(V x) { return _mm_shuffle_epi8(x, _mm_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2)); }
inline V rotr8(V x) { return _mm_shuffle_epi8(x, _mm_set_epi8(12, 15, 14, 13, 8, 11, 10, 9, 4, 7, 6, 5, 0, 3, 2, 1)); }
inline V rotr12(V x) { return _mm_or_si128(_mm_srli_epi32(x, 12), _mm_slli_epi32(x, 20)); }
inline V rotr7(V x) { return _mm_or_si128(_mm_srli_epi32(x, 7), _mm_slli_epi32(x, 25)); }

inline void g(V* s, int a, int b, int c, int d, V x, V y) {
  s[a] = add(add(s[a], s[b]), x);
  s[d] = rotr16(xor_(s[d], s[a]));
  s[c] = add(s[c], s[d]);
  s[b] = rotr12(xor_(s[b], s[c]));
  s[a] = add(add(s[a], s[b]), y);
  s[d] = rotr8(xor_(s[d], s[a]));
  s[c] = add(s[c], s[d]);
  s[b] = rotr7(xor_(s[b], s[c]));
}

inline void mix_round(V* s, const V* m, const std::uint8_t* k) {
  g(s, 0, 4, 8, 12, m[k[0]], m[k[1]]);
  g(s, 1, 5, 9, 13, m[k[2]], m[k[3]]);
  g(s, 2, 6, 10, 14, m[k[4]], m[k[5]]);
  g(s, 3, 7, 11, 15, m[k[6]], m[k[7]]);
  g(s, 0, 5, 10, 15, m[k[8]], m[k[9]]);
  g(s, 1, 6, 11, 12, m[k[10]], m[k[11]]);
  g(s, 2, 7, 8, 13, m[k[12]], m[k[13]]);
  g(s, 3, 4, 9, 14, m[k[14]], m[k[15]]);
}

// Rows become columns: afterwards v[i] holds word i of each former row.
inline void transpose(V* v) {
  const V ab_01 = _mm_unpacklo_epi32(v[0], v[1]);
  const V ab_23 = _mm_unpackhi_epi32(v[0], v[1]);
  const V cd_01 = _mm_unpacklo_epi32(v[2], v[3]);
  const V cd_23 = _mm_unpackhi_epi32(v[2], v[3]);
  v[0] = _mm_unpacklo_epi64(ab_01, cd_01);
  v[1] = _mm_unpackhi_epi64(ab_01, cd_01);
  v[2] = _mm_unpacklo_epi64(ab_23, cd_23);
  v[3] = _mm_unpackhi_epi64(ab_23, cd_23);
}

inline void load_message(const std::uint8_t* const* inputs, std::size_t offset, V* m) {
  for (std::size_t quarter = 0; quarter < 4; ++quarter) {
    V* rows = m + 4 * quarter;
    for (int j = 0; j < 4; ++j) {
      rows[j] = _mm_loadu_si128(reinterpret_cast<const V*>(inputs[j] + offset + 16 * quarter));
    }
    transpose(rows);
  }
}

void hash4(const std::uint8_t* const* inputs, std::size_t blocks, const std::uint32_t key[8],
           std::uint64_t counter, bool increment_counter, std::uint8_t flags, std::uint8_t flags_start,
           std::uint8_t flags_end, std::uint8_t* out) {
  alignas(16) std::uint32_t low[4];
  alignas(16) std::uint32_t high[4];
  for (int j = 0; j < 4; ++j) {
    const std::uint64_t c = counter + (increment_counter ? static_cast<std::uint64_t>(j) : 0);
    low[j] = static_cast<std::uint32_t>(c);
    high[j] = static_cast<std::uint32_t>(c >> 32);
  }
  const V counter_low = _mm_load_si128(reinterpret_cast<const V*>(low));
  const V counter_high = _mm_load_si128(reinterpret_cast<const V*>(high));

  V h[8];
  for (int i = 0; i < 8; ++i) h[i] = splat(key[i]);
  std::uint8_t block_flags = flags | flags_start;
  for (std::size_t b = 0; b < blocks; ++b) {
    if (b + 1 == blocks) block_flags |= flags_end;
    V m[16];
    load_message(inputs, b * kBlockLen, m);
    V s[16] = {h[0],         h[1],         h[2],         h[3],        h[4],        h[5],
               h[6],         h[7],         splat(kIv[0]), splat(kIv[1]), splat(kIv[2]), splat(kIv[3]),
               counter_low,  counter_high, splat(kBlockLen), splat(block_flags)};
    for (int r = 0; r < kRounds; ++r) mix_round(s, m, kSchedule.word[r]);
    for (int i = 0; i < 8; ++i) h[i] = xor_(s[i], s[i + 8]);
    block_flags = flags;
  }
  // Words 0-3 and 4-7 of each chaining value, one input per vector.
  transpose(h);
  transpose(h + 4);
  for (int j = 0; j < 4; ++j) {
    _mm_storeu_si128(reinterpret_cast<V*>(out + 32 * j), h[j]);
    _mm_storeu_si128(reinterpret_cast<V*>(out + 32 * j + 16), h[4 + j]);
  }
}

}  // namespace

void hash_many_sse41(const std::uint8_t* const* inputs, std::size_t num_inputs, std::size_t blocks,
                     const std::uint32_t key[8], std::uint64_t counter, bool increment_counter, std::uint8_t flags,
                     std::uint8_t flags_start, std::uint8_t flags_end, std::uint8_t* out) {
  while (num_inputs >= 4) {
    hash4(inputs, blocks, key, counter, increment_counter, flags, flags_start, flags_end, out);
    if (increment_counter) counter += 4;
    inputs += 4;
    num_inputs -= 4;
    out += 4 * 32;
  }
  hash_many_portable(inputs, num_inputs, blocks, key, counter, increment_counter, flags, flags_start, flags_end,
                     out);
}

}  // namespace vantrell::blake3_detail

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
