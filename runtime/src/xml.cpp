#include "rt/xml.h"

#include <algorithm>
#include <cmath>

#include "rt/core.h"
#include "rt/numbers.h"

namespace rt {

namespace {

// Where each line of a text starts, so a line is found by search instead of by counting from
// the top: a document with many warnings would otherwise take time in its length squared.
std::vector<size_t> lineStartsOf(std::string_view text) {
  std::vector<size_t> starts{0};
  for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
    starts.push_back(i + 1);
  return starts;
}

int lineAt(const std::vector<size_t>& lineStarts, ptrdiff_t offset) {
  if (offset < 0) return 0;
  // The line of a byte is the number of line starts at or before it.
  return static_cast<int>(
      std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<size_t>(offset)) -
      lineStarts.begin());
}

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

XmlDocument::XmlDocument(std::string_view text, std::string name)
    : name_(std::move(name)), text_(text), lineStarts_(lineStartsOf(text_)) {
  // The default options leave out comments and processing instructions.
  pugi::xml_parse_result result =
      doc_.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!result) {
    throw Error(name_ + ":" + std::to_string(lineAt(lineStarts_, result.offset)) +
                ": not well-formed XML (" + result.description() + ")");
  }
  std::vector<pugi::xml_node> roots = xmlElements(doc_);
  if (roots.empty()) throw Error(name_ + ":1: the document has no root element");
  // pugixml reads a second top-level element without complaint; XML does not allow one.
  if (roots.size() > 1)
    throw Error(name_ + ":" + std::to_string(lineOf(roots[1])) + ": a second root element");
}

std::vector<pugi::xml_node> XmlDocument::records() const {
  return xmlElements(root());
}

int XmlDocument::lineOf(const pugi::xml_node& node) const {
  return node ? lineAt(lineStarts_, node.offset_debug()) : 0;
}

void XmlDocument::fail(const pugi::xml_node& at, const std::string& message) const {
  throw Error(name_ + ":" + std::to_string(lineOf(at)) + ": " + message);
}

std::vector<pugi::xml_node> xmlElements(const pugi::xml_node& parent, const char* name) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    if (name && std::string_view(child.name()) != name) continue;
    out.push_back(child);
  }
  return out;
}

std::string xmlText(const pugi::xml_node& element) {
  // Each text piece loses its own blanks at both ends, so a comment between two pieces leaves
  // them joined without the blanks around it.
  std::string text;
  for (pugi::xml_node child : element.children()) {
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) continue;
    std::string_view piece = child.value();
    size_t begin = 0;
    size_t end = piece.size();
    while (begin < end && isBlank(piece[begin])) ++begin;
    while (end > begin && isBlank(piece[end - 1])) --end;
    text.append(piece.substr(begin, end - begin));
  }
  return text;
}

std::string xmlChildText(const pugi::xml_node& parent, const char* name) {
  return xmlText(parent.child(name));
}

std::string xmlAttribute(const pugi::xml_node& element, const char* name) {
  return element.attribute(name).value();
}

int32_t xmlInt(std::string_view text) {
  return toInt32(toNumber(text));
}

double xmlReal(std::string_view text) {
  return toNumber(text);
}

std::vector<std::string> xmlList(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

bool xmlIsNumber(std::string_view text) {
  return !text.empty() && !std::isnan(toNumber(text));
}

}  // namespace rt
