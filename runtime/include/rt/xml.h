// XML documents of the art pack (the game's data documents) on top of pugixml, with these value
// rules: comments and processing instructions are ignored, texts lose their blanks at both ends,
// numbers convert as the scripting language converts them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace rt {

// One parsed document, kept with its text so that errors can name a line.
class XmlDocument {
 public:
  // Raises Error naming the document and the line when the text is not well-formed XML or has
  // no root element.
  XmlDocument(std::string_view text, std::string name);
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  const std::string& name() const { return name_; }
  // The root element.
  pugi::xml_node root() const { return doc_.document_element(); }
  // Element children of the root in document order: one record each.
  std::vector<pugi::xml_node> records() const;
  // 1-based line of a node in the text; 0 when unknown.
  int lineOf(const pugi::xml_node& node) const;
  // Raises Error "<name>:<line>: <message>".
  [[noreturn]] void fail(const pugi::xml_node& at, const std::string& message) const;

 private:
  std::string name_;
  std::string text_;
  std::vector<size_t> lineStarts_;
  pugi::xml_document doc_;
};

// Element children of a node in document order, all of them or those with the given name.
std::vector<pugi::xml_node> xmlElements(const pugi::xml_node& parent, const char* name = nullptr);
// The text of an element: its text and CDATA children, each without the blanks (space, tab, CR,
// LF) at its ends, joined; "" for a null node.
std::string xmlText(const pugi::xml_node& element);
// Text of the first child element with that name; "" when there is none.
std::string xmlChildText(const pugi::xml_node& parent, const char* name);
// Value of an attribute, untrimmed; "" when missing.
std::string xmlAttribute(const pugi::xml_node& element, const char* name);

// Integer rule: the text as a number, truncated to 32 bits; "", missing or no number give 0.
int32_t xmlInt(std::string_view text);
// Real rule: the text as a number; "" or missing give 0, no number gives NaN.
double xmlReal(std::string_view text);
// List rule: the text split at every ",", entries untrimmed; "" gives one empty entry.
std::vector<std::string> xmlList(std::string_view text);
// Whether a text reads as a number (not NaN) under the real rule and is not empty.
bool xmlIsNumber(std::string_view text);

}  // namespace rt
