// The MD5 digest: RFC 1321's test suite, block boundaries, one byte per UTF-16 unit, the padded
// words, the word helpers and the log line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MD5.h"
#include "com/adobe/utils/IntUtil.h"
#include "rt/runtime.h"

namespace {

using com::adobe::utils::IntUtil;

TEST(MD5, DigestsOfTheRfcSuiteAndBlockBoundaries) {
  struct Case {
    std::string text;
    const char* digest;
  };
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // The length fits in the first block up to 55 bytes; from 56 on it takes a second one.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
      {std::string(65, 'a'), "c743a45e0d2e6a95cb859adae0248435"},
  };
  for (const auto& c : cases) EXPECT_EQ(MD5::digest(c.text), c.digest) << c.text.size();
}

TEST(MD5, EachCharacterIsTheLowByteOfItsCode) {
  // U+20AC keeps only 0xAC, so it digests as U+00AC does, and as the single byte 0xAC.
  const std::string euro = "x\u20ACy", notSign = "x\u00ACy";
  EXPECT_EQ(MD5::digest(euro), "c86ae9726f1872e26f0412b835325076");
  EXPECT_EQ(MD5::digest(notSign), MD5::digest(euro));
  EXPECT_EQ(MD5::digest(std::u16string(u"x\u20ACy")), MD5::digest(euro));
}

TEST(MD5, PaddedWords) {
  // The empty text: one block with only the padding bit and a length of 0.
  std::vector<int32_t> empty(16, 0);
  empty[0] = 0x80;
  EXPECT_EQ(MD5::createBlocks(u""), empty);

  // "abc": bytes little-endian in word 0, the bit after them, 24 bits in word 14.
  auto abc = MD5::createBlocks(u"abc");
  ASSERT_EQ(abc.size(), 16u);
  EXPECT_EQ(static_cast<uint32_t>(abc[0]), 0x80636261u);
  EXPECT_EQ(abc[14], 24);
  EXPECT_EQ(abc[15], 0);

  // 56 bytes: the padding bit in word 14 of the first block, the length in the second.
  auto two = MD5::createBlocks(std::u16string(56, u'a'));
  ASSERT_EQ(two.size(), 32u);
  EXPECT_EQ(two[14], 0x80);
  EXPECT_EQ(two[30], 448);
}

TEST(MD5, WordHelpers) {
  EXPECT_EQ(IntUtil::toHex(0x12345678), "78563412");
  EXPECT_EQ(IntUtil::toHex(0x12345678, true), "12345678");
  EXPECT_EQ(IntUtil::toHex(-1), "ffffffff");
  EXPECT_EQ(IntUtil::toHex(0x0A), "0a000000");
  EXPECT_EQ(IntUtil::rol(static_cast<int32_t>(0x80000001u), 1), 3);
  EXPECT_EQ(IntUtil::rol(0x12345678, 36), IntUtil::rol(0x12345678, 4));
  EXPECT_EQ(IntUtil::rol(0x12345678, 0), 0x12345678);
  EXPECT_EQ(static_cast<uint32_t>(IntUtil::ror(1, 1)), 0x80000000u);
  EXPECT_EQ(IntUtil::ror(IntUtil::rol(0x0F0F1234, 13), 13), 0x0F0F1234);
}

TEST(MD5, ConstructionLogsTheDigest) {
  rt::Runtime runtime(std::make_shared<rt::ManualClock>());
  runtime.install();
  MD5 md5("abc");
  EXPECT_EQ(md5.init(), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(md5._hash, md5.init());
  EXPECT_EQ(runtime.log().lines(),
            std::vector<std::string>{"_hash: 900150983cd24fb0d6963f7d28e17f72"});
}

}  // namespace
