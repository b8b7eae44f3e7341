#include "core/base/sha256.h"

#include <openssl/evp.h>

#include "core/base/fatal.h"
#include "core/base/hex.h"

namespace vantrell {

namespace {

// The digest fetched once: letting OpenSSL look it up on every start takes a
// process-wide lock that parallel hashing threads contend on.
const EVP_MD* sha256_digest() {
  static EVP_MD* const digest = [] {
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (md == nullptr) fatal_error("sha256: the digest is not available");
    return md;
  }();
  return digest;
}

}  // namespace

// OpenSSL fails these calls only when it cannot allocate, which leaves no
// digest to return: treated like any other out-of-memory condition.
struct Sha256Hasher::Context {
  EVP_MD_CTX* ctx = nullptr;

  Context() : ctx(EVP_MD_CTX_new()) {
    if (ctx == nullptr) fatal_error("sha256: could not allocate a digest context");
    start();
  }
  ~Context() { EVP_MD_CTX_free(ctx); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  void start() {
    if (EVP_DigestInit_ex(ctx, sha256_digest(), nullptr) != 1) fatal_error("sha256: could not start a digest");
  }
};

Sha256Hasher::Sha256Hasher() : context_(std::make_unique<Context>()) {}
Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::update(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(context_->ctx, bytes.data(), bytes.size()) != 1) fatal_error("sha256: digest update failed");
}

void Sha256Hasher::update(std::string_view bytes) {
  update(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

Sha256Digest Sha256Hasher::finalize() {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_->ctx, digest.data(), &length) != 1 || length != digest.size()) {
    fatal_error("sha256: digest finalisation failed");
  }
  context_->start();
  return digest;
}

Sha256Digest sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, sha256_digest(), nullptr) != 1 ||
      length != digest.size()) {
    fatal_error("sha256: digest failed");
  }
  return digest;
}

std::string sha256_hex(std::span<const std::uint8_t> bytes) { return to_hex(sha256(bytes)); }

std::string sha256_hex(std::string_view bytes) {
  return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace vantrell
