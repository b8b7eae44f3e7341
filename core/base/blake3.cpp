#include "core/base/blake3.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/base/blake3_impl.h"
#include "core/base/hex.h"

namespace vantrell {

using namespace blake3_detail;

namespace {

// Whole subtrees of up to this many chunks are hashed in one go, chunks and
// parent levels in parallel; bigger ones are joined through the stack.
constexpr std::size_t kMaxSubtreeChunks = 64;

using Words = std::array<std::uint32_t, 8>;

HashManyFn hash_many_for(Blake3Backend backend) {
  switch (backend) {
    case Blake3Backend::Avx2: return hash_many_avx2;
    case Blake3Backend::Sse41: return hash_many_sse41;
    case Blake3Backend::Portable: return hash_many_portable;
  }
  return hash_many_portable;
}

// The input of one compression whose result is not yet known to be a
// chaining value or (with kRoot) output bytes.
struct Output {
  Words input_cv;
  std::array<std::uint8_t, 64> block;
  std::uint8_t block_len;
  std::uint64_t counter;
  std::uint8_t flags;

  Words chaining_value() const {
    std::uint32_t words[16];
    compress(input_cv.data(), block.data(), block_len, counter, flags, words);
    Words cv;
    std::copy_n(words, 8, cv.begin());
    return cv;
  }

  void root_bytes(std::span<std::uint8_t> out) const {
    std::uint64_t output_block = 0;
    while (!out.empty()) {
      std::uint32_t words[16];
      compress(input_cv.data(), block.data(), block_len, output_block, flags | kRoot, words);
      std::uint8_t bytes[64];
      for (int i = 0; i < 16; ++i) store_le32(bytes + 4 * i, words[i]);
      const std::size_t take = std::min(out.size(), sizeof bytes);
      std::memcpy(out.data(), bytes, take);
      out = out.subspan(take);
      ++output_block;
    }
  }
};

Output parent_output(const Words& left, const Words& right, const Words& key) {
  Output out{key, {}, kBlockLen, 0, kParent};
  for (int i = 0; i < 8; ++i) {
    store_le32(out.block.data() + 4 * i, left[i]);
    store_le32(out.block.data() + 32 + 4 * i, right[i]);
  }
  return out;
}

Words load_words(const std::uint8_t* bytes) {
  Words w;
  for (int i = 0; i < 8; ++i) w[i] = load_le32(bytes + 4 * i);
  return w;
}

}  // namespace

struct Blake3Internals {
  static std::size_t chunk_len(const Blake3Hasher& h) { return kBlockLen * h.blocks_compressed_ + h.block_len_; }

  static std::uint8_t start_flag(const Blake3Hasher& h) { return h.blocks_compressed_ == 0 ? kChunkStart : 0; }

  static Output chunk_output(const Blake3Hasher& h) {
    return {h.chunk_cv_, h.block_, h.block_len_, h.chunk_counter_,
            static_cast<std::uint8_t>(start_flag(h) | kChunkEnd)};
  }

  static void start_chunk(Blake3Hasher& h) {
    h.chunk_cv_ = h.key_;
    h.block_.fill(0);
    h.block_len_ = 0;
    h.blocks_compressed_ = 0;
  }

  // Adds the chaining value of a subtree of 2^level chunks that ends where
  // chunk_counter_ now stands, joining it with every finished neighbour.
  static void push_cv(Blake3Hasher& h, Words cv, unsigned level) {
    std::uint64_t total = h.chunk_counter_ >> level;
    while ((total & 1) == 0) {
      cv = parent_output(h.cv_stack_[--h.cv_stack_len_], cv, h.key_).chaining_value();
      total >>= 1;
    }
    h.cv_stack_[h.cv_stack_len_++] = cv;
  }

  static void absorb_into_chunk(Blake3Hasher& h, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
      if (h.block_len_ == kBlockLen) {
        std::uint32_t words[16];
        compress(h.chunk_cv_.data(), h.block_.data(), kBlockLen, h.chunk_counter_, start_flag(h), words);
        std::copy_n(words, 8, h.chunk_cv_.begin());
        ++h.blocks_compressed_;
        h.block_len_ = 0;
        h.block_.fill(0);
      }
      const std::size_t take = std::min(kBlockLen - h.block_len_, bytes.size());
      std::memcpy(h.block_.data() + h.block_len_, bytes.data(), take);
      h.block_len_ = static_cast<std::uint8_t>(h.block_len_ + take);
      bytes = bytes.subspan(take);
    }
  }

  // `chunks` (a power of two) whole chunks starting at chunk_counter_: hashes
  // all chunks, then each parent level, several inputs at a time.
  static Words subtree_cv(const Blake3Hasher& h, const std::uint8_t* input, std::size_t chunks) {
    const HashManyFn hash_many = hash_many_for(h.backend_);
    const std::uint8_t* inputs[kMaxSubtreeChunks] = {};
    std::uint8_t cvs[2][kMaxSubtreeChunks * 32];
    for (std::size_t i = 0; i < chunks; ++i) inputs[i] = input + i * kChunkLen;
    hash_many(inputs, chunks, kChunkLen / kBlockLen, h.key_.data(), h.chunk_counter_, true, 0, kChunkStart, kChunkEnd,
              cvs[0]);
    int current = 0;
    for (std::size_t n = chunks; n > 1; n /= 2) {
      // Two neighbouring chaining values are exactly one parent block.
      for (std::size_t i = 0; i < n / 2; ++i) inputs[i] = cvs[current] + i * 64;
      hash_many(inputs, n / 2, 1, h.key_.data(), 0, false, kParent, 0, 0, cvs[1 - current]);
      current = 1 - current;
    }
    return load_words(cvs[current]);
  }

  static void update(Blake3Hasher& h, std::span<const std::uint8_t> input) {
    while (!input.empty()) {
      const std::size_t filled = chunk_len(h);
      if (filled == kChunkLen) {
        // More input follows, so this full chunk is not the root.
        const Words cv = chunk_output(h).chaining_value();
        ++h.chunk_counter_;
        push_cv(h, cv, 0);
        start_chunk(h);
        continue;
      }
      if (filled == 0 && input.size() > kChunkLen) {
        // The biggest aligned subtree that leaves at least one byte behind it
        // (the last chunk must wait for finalisation).
        std::size_t chunks = std::bit_floor(std::min(kMaxSubtreeChunks, (input.size() - 1) / kChunkLen));
        if (h.chunk_counter_ != 0) {
          chunks = std::min<std::size_t>(chunks, std::uint64_t{1} << std::countr_zero(h.chunk_counter_));
        }
        const Words cv = subtree_cv(h, input.data(), chunks);
        h.chunk_counter_ += chunks;
        push_cv(h, cv, static_cast<unsigned>(std::countr_zero(chunks)));
        input = input.subspan(chunks * kChunkLen);
        continue;
      }
      const std::size_t take = std::min(kChunkLen - filled, input.size());
      absorb_into_chunk(h, input.first(take));
      input = input.subspan(take);
    }
  }

  static void finalize(const Blake3Hasher& h, std::span<std::uint8_t> out) {
    Output output = chunk_output(h);
    for (std::size_t i = h.cv_stack_len_; i-- > 0;) {
      output = parent_output(h.cv_stack_[i], output.chaining_value(), h.key_);
    }
    output.root_bytes(out);
  }
};

bool blake3_backend_supported(Blake3Backend backend) {
  switch (backend) {
    case Blake3Backend::Portable: return true;
    case Blake3Backend::Sse41: return __builtin_cpu_supports("sse4.1");
    case Blake3Backend::Avx2: return __builtin_cpu_supports("avx2");
  }
  return false;
}

Blake3Backend blake3_best_backend() {
  static const Blake3Backend best = [] {
    if (blake3_backend_supported(Blake3Backend::Avx2)) return Blake3Backend::Avx2;
    if (blake3_backend_supported(Blake3Backend::Sse41)) return Blake3Backend::Sse41;
    return Blake3Backend::Portable;
  }();
  return best;
}

Blake3Hasher::Blake3Hasher(Blake3Backend backend)
    : backend_(blake3_backend_supported(backend) ? backend : Blake3Backend::Portable),
      key_{kIv[0], kIv[1], kIv[2], kIv[3], kIv[4], kIv[5], kIv[6], kIv[7]},
      chunk_cv_(key_) {}

void Blake3Hasher::update(std::span<const std::uint8_t> bytes) { Blake3Internals::update(*this, bytes); }

void Blake3Hasher::update(std::string_view bytes) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Blake3Digest Blake3Hasher::finalize() const {
  Blake3Digest digest;
  finalize(digest);
  return digest;
}

void Blake3Hasher::finalize(std::span<std::uint8_t> out) const { Blake3Internals::finalize(*this, out); }

Blake3Digest blake3(std::span<const std::uint8_t> bytes) {
  Blake3Hasher hasher;
  hasher.update(bytes);
  return hasher.finalize();
}

std::string blake3_hex(std::span<const std::uint8_t> bytes) { return to_hex(blake3(bytes)); }

std::string blake3_hex(std::string_view bytes) {
  return blake3_hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vantrell
