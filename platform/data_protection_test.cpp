#include "platform/data_protection.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/sim/temp_folder.h"

namespace vantrell::platform {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(DataProtectionTest, RoundTripsWithAFreshNonceEachTime) {
  sim::TempFolder temp;
  DataProtection protection(temp / "keys/data-protection.key");
  auto secret = bytes("peer token 0123");
  auto first = protection.protect(secret);
  auto second = protection.protect(secret);
  ASSERT_TRUE(first.has_value()) << first.error().describe();
  EXPECT_NE(*first, *second);
  EXPECT_EQ(protection.unprotect(*first).value(), secret);
  EXPECT_EQ(protection.unprotect(protection.protect({}).value()).value(), std::vector<std::uint8_t>{});

  struct stat st {};
  ASSERT_EQ(::stat((temp / "keys/data-protection.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((temp / "keys").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Another instance on the same key file reads it; another key does not.
  EXPECT_EQ(DataProtection(temp / "keys/data-protection.key").unprotect(*first).value(), secret);
  EXPECT_EQ(DataProtection(temp / "other/key").unprotect(*first).error().code, kErrorInvalidData);
}

TEST(DataProtectionTest, TamperedOrForeignDataFailsCleanly) {
  sim::TempFolder temp;
  DataProtection protection(temp / "keys/k");
  auto blob = protection.protect(bytes("secret")).value();
  for (std::size_t i = 0; i < blob.size(); ++i) {
    auto changed = blob;
    changed[i] ^= 0x01;
    auto result = protection.unprotect(changed);
    ASSERT_FALSE(result.has_value()) << "byte " << i;
    EXPECT_EQ(result.error().code, kErrorInvalidData);
  }
  for (std::size_t length : {std::size_t{0}, std::size_t{4}, blob.size() - 1}) {
    EXPECT_EQ(protection.unprotect(std::span(blob).first(length)).error().code, kErrorInvalidData);
  }
  EXPECT_EQ(protection.unprotect(bytes("plain text that was never protected")).error().code, kErrorInvalidData);
}

// Lengths of 2 GiB and more once reached OpenSSL as a negative int. The
// blobs are untouched anonymous pages: they cost address space, not memory.
TEST(DataProtectionTest, BlobsOfTwoGibibytesAndMoreAreRefusedWithoutDecrypting) {
  sim::TempFolder temp;
  DataProtection protection(temp / "keys/k");
  ASSERT_TRUE(protection.protect(bytes("x")).has_value());
  for (std::size_t size : {std::size_t{1} << 31, (std::size_t{1} << 31) + 4096, (std::size_t{1} << 32) + 33}) {
    void* map = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    std::memcpy(map, "VDP1", 4);
    auto result = protection.unprotect(std::span(static_cast<const std::uint8_t*>(map), size));
    ASSERT_FALSE(result.has_value()) << size;
    EXPECT_EQ(result.error().code, kErrorInvalidData);
    auto sealed = protection.protect(std::span(static_cast<const std::uint8_t*>(map), size));
    ASSERT_FALSE(sealed.has_value()) << size;
    EXPECT_EQ(sealed.error().code, kErrorInvalidParameter);
    ::munmap(map, size);
  }
}

TEST(DataProtectionTest, KeyReadableByOthersIsRefused) {
  sim::TempFolder temp;
  const std::string key = temp / "keys/k";
  ASSERT_TRUE(DataProtection(key).protect(bytes("x")).has_value());
  ::chmod(key.c_str(), 0644);
  auto result = DataProtection(key).protect(bytes("x"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error().code, kErrorAccessDenied);
}

}  // namespace
}  // namespace vantrell::platform
