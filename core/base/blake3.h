#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vantrell {

using Blake3Digest = std::array<std::uint8_t, 32>;

// Which compression code runs. Every backend gives the same digests; the
// vector ones hash several chunks at once.
enum class Blake3Backend { Portable, Sse41, Avx2 };

bool blake3_backend_supported(Blake3Backend backend);
// The fastest backend this processor runs.
Blake3Backend blake3_best_backend();

// BLAKE3 in its plain hash mode, fed in parts of any size, with an output of any
// length (the first 32 bytes are the digest).
class Blake3Hasher {
 public:
  explicit Blake3Hasher(Blake3Backend backend = blake3_best_backend());

  void update(std::span<const std::uint8_t> bytes);
  void update(std::string_view bytes);

  // Neither ends nor changes the hasher: more input may follow.
  Blake3Digest finalize() const;
  void finalize(std::span<std::uint8_t> out) const;

 private:
  friend struct Blake3Internals;
  using Words = std::array<std::uint32_t, 8>;

  Blake3Backend backend_;
  Words key_;
  // The chunk being filled: its chaining value so far and its last block,
  // kept back because it is compressed with different flags once it is known
  // to be the chunk's last.
  Words chunk_cv_;
  std::uint64_t chunk_counter_ = 0;
  std::array<std::uint8_t, 64> block_{};
  std::uint8_t block_len_ = 0;
  std::uint8_t blocks_compressed_ = 0;
  // Chaining values of finished subtrees, one per set bit of chunk_counter_;
  // 54 levels cover 2^64 bytes.
  std::array<Words, 54> cv_stack_{};
  std::uint8_t cv_stack_len_ = 0;
};

Blake3Digest blake3(std::span<const std::uint8_t> bytes);
// 64 lower-case hexadecimal digits.
std::string blake3_hex(std::span<const std::uint8_t> bytes);
std::string blake3_hex(std::string_view bytes);

}  // namespace vantrell
