#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "ScriptedRuntime.h"
#include "utils/GUID.h"

using utils::GUID;

namespace {

// Upper-case hex digits in groups of 8, 4, 4, 4 and 12, joined by dashes.
bool usualForm(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')))
      return false;
  }
  return true;
}

TEST(GUID, Sha1PublishedVectors) {
  struct Row {
    std::string text;
    const char* digest;
  };
  const Row rows[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "a49b2446a02c645bf419f995b67091253a04a259"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      // Lengths around the block edge, where the length word moves to a block of its own.
      {std::string(55, 'x'), "cef734ba81a024479e09eb5a75b6ddae62e6abf1"},
      {std::string(56, 'x'), "901305367c259952f4e7af8323f480d59f81335b"},
      {std::string(64, 'x'), "bb2fa3ee7afb9f54c6dfb5d021f14b1ffe40c163"},
      // Characters above one byte lose their upper bits: é is hashed as 0xE9, € as 0xAC.
      {"\xC3\xA9", "1599e9fa41ec68c80230491902786bee889f5bcb"},
      {"caf\xC3\xA9 \xE2\x82\xAC"
       "5",
       "a36344e63dc65b6d0d997900981a746ca92e6544"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GUID::hex_sha1(row.text), row.digest) << row.text.substr(0, 60);
    EXPECT_EQ(GUID::calculate(row.text), row.digest);
  }
}

TEST(GUID, CreateGivesDistinctIdentifiersInTheUsualForm) {
  ScriptedRuntime runtime;
  runtime.script({0.5, 0.5});
  double before = GUID::counter;
  std::string first = GUID::create();
  std::string second = GUID::create();
  EXPECT_TRUE(usualForm(first)) << first;
  EXPECT_TRUE(usualForm(second)) << second;
  EXPECT_FALSE(usualForm("01234567A-BCD-EF01-2345-6789ABCDEF01")) << "dashes misplaced";
  EXPECT_FALSE(usualForm("0123abcd-CDEF-0123-4567-89ABCDEF0123")) << "lower case";
  // Same random draw, probably the same millisecond: the counter still tells them apart.
  EXPECT_NE(first, second);
  EXPECT_EQ(GUID::counter, before + 2);
}

}  // namespace
