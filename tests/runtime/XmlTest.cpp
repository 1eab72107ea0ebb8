/*
 * Feeds short literal texts to the runtime's XML helpers and checks what comes back. The first
 * test covers the conversions that need no document: text to integer, to real and to list. The
 * other two parse whole documents held in memory, so no file is read, and follow a record from the
 * root's children to its texts, attributes and line number, or to the error that names file and
 * line.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rt/core.h"
#include "rt/xml.h"

namespace {

TEST(Xml, ValueRules) {
  struct Row {
    const char* text;
    int32_t integer;
    double real;  // NaN where the text is no number
  };
  // The integer drops the fraction towards zero (-3.7 gives -3) and wraps at 32 bits: 4294967297
  // is 2^32 + 1, so it gives 1. Empty text is 0 for both, while "abc" is 0 as an integer but NaN
  // as a real.
  const Row rows[] = {
      {"12", 12, 12},
      {"12.9", 12, 12.9},
      {"-3.7", -3, -3.7},
      {"", 0, 0},
      {"abc", 0, NAN},
      {"0x10", 16, 16},
      {"4294967297", 1, 4294967297.0},
      {"1e3", 1000, 1000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(rt::xmlInt(row.text), row.integer);
    // NaN is unequal even to itself, so EXPECT_EQ could not check this row.
    if (std::isnan(row.real)) {
      EXPECT_TRUE(std::isnan(rt::xmlReal(row.text)));
    } else {
      EXPECT_EQ(rt::xmlReal(row.text), row.real);
    }
  }
  EXPECT_EQ(rt::xmlList(""), std::vector<std::string>{""});
  EXPECT_EQ(rt::xmlList("MEAT, BONES"), (std::vector<std::string>{"MEAT", " BONES"}));
  // Each comma splits and nothing is trimmed or dropped, so three commas give four entries.
  EXPECT_EQ(rt::xmlList(",a,,"), (std::vector<std::string>{"", "a", "", ""}));
}

TEST(Xml, TextsAreTrimmedAndCommentsIgnored) {
  rt::XmlDocument doc(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<root>\n"
      "  <!-- not a record -->\n"
      "  <?note not a record either?>\n"
      "  <r id=\"1\">\n"
      "    <name>\n"
      "      Ribeye Steak\n"
      "    </name>\n"
      "    <split>Rib<!-- c --> eye</split>\n"
      "    <cdata><![CDATA[ a<b ]]></cdata>\n"
      "  </r>\n"
      "  <r id=\" 2 \"/>\n"
      "</root>\n",
      "test.xml");
  std::vector<pugi::xml_node> records = doc.records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(rt::xmlChildText(records[0], "name"), "Ribeye Steak");
  EXPECT_EQ(rt::xmlChildText(records[0], "split"), "Ribeye");
  EXPECT_EQ(rt::xmlChildText(records[0], "cdata"), "a<b");
  EXPECT_EQ(rt::xmlChildText(records[0], "missing"), "");
  // Element texts are trimmed but attributes keep their spaces; the integer conversion copes with
  // them.
  EXPECT_EQ(rt::xmlAttribute(records[1], "id"), " 2 ");
  EXPECT_EQ(rt::xmlInt(rt::xmlAttribute(records[1], "id")), 2);
  EXPECT_EQ(doc.lineOf(records[1]), 12);
}

TEST(Xml, MalformedDocumentsNameTheFileAndLine) {
  struct Row {
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {"<a>\n<b>\n</a>", "dishes.xml:3:"},
      {"", "dishes.xml:1:"},
      {"<!-- only a comment -->", "dishes.xml:1:"},
      {"<a></a><b></b>", "dishes.xml:1:"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    try {
      rt::XmlDocument doc(row.text, "dishes.xml");
      ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
      // rfind from position 0 is a prefix test: the file and line are fixed, the parser's wording
      // after them is free.
      EXPECT_EQ(std::string(e.what()).rfind(row.expected, 0), 0u) << e.what();
    }
  }
  rt::XmlDocument doc("<a>\n\n<b/></a>", "x.xml");
  try {
    doc.fail(doc.records()[0], "bad field");
    ADD_FAILURE() << "no error";
  } catch (const rt::Error& e) {
    EXPECT_STREQ(e.what(), "x.xml:3: bad field");
  }
}

}  // namespace
