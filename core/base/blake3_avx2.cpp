// Eight inputs at once: lane j of every vector belongs to input j.
#include <immintrin.h>

#include "core/base/blake3_impl.h"

// Every function here is compiled for avx2 (chosen at run time); clang
// knows no GCC target pragma, so each compiler gets its own form.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace vantrell::blake3_detail {

namespace {

using V = __m256i;

inline V add(V a, V b) { return _mm256_add_epi32(a, b); }
inline V xor_(V a, V b) { return _mm256_xor_si256(a, b); }
inline V splat(std::uint32_t x) { return _mm256_set1_epi32(static_cast<int>(x)); }

inline V rotr16(V x) {
  return _mm256_shuffle_epi8(x, _mm256_set_epi8(13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2,  //
                                                13, 12, 15, 14, 9, 8, 11, 10, 5, 4, 7, 6, 1, 0, 3, 2));
}
inline V rotr8(V x) {
  return _mm256_shuffle_epi8(x, _mm256_set_epi8(12, 15, 14, 13, 8, 11, 10, 9, 4, 7, 6, 5, 0, 3, 2, 1,  //
                                                12, 15, 14, 13, 8, 11, 10, 9, 4, 7, 6, 5, 0, 3, 2, 1));
}
inline V rotr12(V x) { return _mm256_or_si256(_mm256_srli_epi32(x, 12), _mm256_slli_epi32(x, 20)); }
inline V rotr7(V x) { return _mm256_or_si256(_mm256_srli_epi32(x, 7), _mm256_slli_epi32(x, 25)); }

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
  const V ab_0145 = _mm256_unpacklo_epi32(v[0], v[1]);
  const V ab_2367 = _mm256_unpackhi_epi32(v[0], v[1]);
  const V cd_0145 = _mm256_unpacklo_epi32(v[2], v[3]);
  const V cd_2367 = _mm256_unpackhi_epi32(v[2], v[3]);
  const V ef_0145 = _mm256_unpacklo_epi32(v[4], v[5]);
  const V ef_2367 = _mm256_unpackhi_epi32(v[4], v[5]);
  const V gh_0145 = _mm256_unpacklo_epi32(v[6], v[7]);
  const V gh_2367 = _mm256_unpackhi_epi32(v[6], v[7]);
  const V abcd_04 = _mm256_unpacklo_epi64(ab_0145, cd_0145);
  const V abcd_15 = _mm256_unpackhi_epi64(ab_0145, cd_0145);
  const V abcd_26 = _mm256_unpacklo_epi64(ab_2367, cd_2367);
  const V abcd_37 = _mm256_unpackhi_epi64(ab_2367, cd_2367);
  const V efgh_04 = _mm256_unpacklo_epi64(ef_0145, gh_0145);
  const V efgh_15 = _mm256_unpackhi_epi64(ef_0145, gh_0145);
  const V efgh_26 = _mm256_unpacklo_epi64(ef_2367, gh_2367);
  const V efgh_37 = _mm256_unpackhi_epi64(ef_2367, gh_2367);
  v[0] = _mm256_permute2x128_si256(abcd_04, efgh_04, 0x20);
  v[4] = _mm256_permute2x128_si256(abcd_04, efgh_04, 0x31);
  v[1] = _mm256_permute2x128_si256(abcd_15, efgh_15, 0x20);
  v[5] = _mm256_permute2x128_si256(abcd_15, efgh_15, 0x31);
  v[2] = _mm256_permute2x128_si256(abcd_26, efgh_26, 0x20);
  v[6] = _mm256_permute2x128_si256(abcd_26, efgh_26, 0x31);
  v[3] = _mm256_permute2x128_si256(abcd_37, efgh_37, 0x20);
  v[7] = _mm256_permute2x128_si256(abcd_37, efgh_37, 0x31);
}

inline void load_message(const std::uint8_t* const* inputs, std::size_t offset, V* m) {
  for (std::size_t half = 0; half < 2; ++half) {
    V* rows = m + 8 * half;
    for (int j = 0; j < 8; ++j) {
      rows[j] = _mm256_loadu_si256(reinterpret_cast<const V*>(inputs[j] + offset + 32 * half));
    }
    transpose(rows);
  }
}

void hash8(const std::uint8_t* const* inputs, std::size_t blocks, const std::uint32_t key[8],
           std::uint64_t counter, bool increment_counter, std::uint8_t flags, std::uint8_t flags_start,
           std::uint8_t flags_end, std::uint8_t* out) {
  alignas(32) std::uint32_t low[8];
  alignas(32) std::uint32_t high[8];
  for (int j = 0; j < 8; ++j) {
    const std::uint64_t c = counter + (increment_counter ? static_cast<std::uint64_t>(j) : 0);
    low[j] = static_cast<std::uint32_t>(c);
    high[j] = static_cast<std::uint32_t>(c >> 32);
  }
  const V counter_low = _mm256_load_si256(reinterpret_cast<const V*>(low));
  const V counter_high = _mm256_load_si256(reinterpret_cast<const V*>(high));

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
  transpose(h);
  for (int j = 0; j < 8; ++j) _mm256_storeu_si256(reinterpret_cast<V*>(out + 32 * j), h[j]);
}

}  // namespace

void hash_many_avx2(const std::uint8_t* const* inputs, std::size_t num_inputs, std::size_t blocks,
                    const std::uint32_t key[8], std::uint64_t counter, bool increment_counter, std::uint8_t flags,
                    std::uint8_t flags_start, std::uint8_t flags_end, std::uint8_t* out) {
  while (num_inputs >= 8) {
    hash8(inputs, blocks, key, counter, increment_counter, flags, flags_start, flags_end, out);
    if (increment_counter) counter += 8;
    inputs += 8;
    num_inputs -= 8;
    out += 8 * 32;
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
