/*
 * Connects the program to a hosting web page: it calls the page's functions by name, reads and
 * writes form-style variables, and opens addresses. A URLRequest folds its data into a query
 * string, navigateToURL passes the result to the installed opener, and the navigation is recorded
 * whether it was opened or not. The opener, the page callback and the record share one
 * process-wide state, so a callback stays in force until another replaces it.
 */
#include "rt/web.h"

#include <cctype>

namespace rt {

namespace {

struct WebState {
  std::function<void(const std::string&)> opener;
  std::function<std::string(const std::string&)> page;
  std::vector<Navigation> navigations;
};
WebState& state() {
  static WebState s;
  return s;
}

// The bytes are taken as unsigned so that one above 0x7F is a valid argument for isalnum and a
// valid table index: byte 0x2F becomes %2F.
std::string encode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A percent sign without two hex digits after it stays as it is: "100%" comes back unchanged,
// while "%41+b" becomes "A b".
std::string decodeComponent(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 &&
               hexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool isHttps(const std::string& url) {
  if (url.size() < 8) return false;
  std::string scheme = url.substr(0, 8);
  for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}

}  // namespace

bool ExternalInterface::available() {
  return static_cast<bool>(state().page);
}

std::string ExternalInterface::callFunction(const std::string& functionName) {
  if (state().page) return state().page(functionName);
  throw Error("ExternalInterface is not available in this container (call to " + functionName +
              ")");
}

void URLVariables::decode(std::string_view encoded) {
  size_t start = 0;
  while (start <= encoded.size()) {
    size_t end = encoded.find('&', start);
    if (end == std::string_view::npos) end = encoded.size();
    std::string_view part = encoded.substr(start, end - start);
    if (!part.empty()) {
      // The split is at the first "=" and comes before decoding, so "a=b=c" gives a the value
      // "b=c", and an encoded "=" never splits a pair.
      const size_t eq = part.find('=');
      if (eq == std::string_view::npos)
        set(decodeComponent(part), "");
      else
        set(decodeComponent(part.substr(0, eq)), decodeComponent(part.substr(eq + 1)));
    }
    start = end + 1;
  }
}

// Replacing in place keeps each name unique and in its first position, which is the order toString
// writes.
void URLVariables::set(const std::string& name, const std::string& value) {
  for (auto& [n, v] : pairs_)
    if (n == name) {
      v = value;
      return;
    }
  pairs_.emplace_back(name, value);
}

// An unknown name and an empty value both give ""; has() tells them apart.
std::string URLVariables::get(const std::string& name) const {
  for (const auto& [n, v] : pairs_)
    if (n == name) return v;
  return "";
}

bool URLVariables::has(const std::string& name) const {
  for (const auto& [n, v] : pairs_)
    if (n == name) return true;
  return false;
}

std::string URLVariables::toString() const {
  std::string out;
  for (const auto& [n, v] : pairs_) {
    if (!out.empty()) out += '&';
    out += encode(n) + "=" + encode(v);
  }
  return out;
}

// "page?x=1" with the data "y=2" becomes "page?x=1&y=2". Other methods than GET leave the address
// without the data.
std::string URLRequest::resolvedUrl() const {
  if (method != "GET") return url;
  std::string query;
  if (auto s = std::get_if<std::string>(&data)) query = *s;
  if (auto v = std::get_if<URLVariables>(&data)) query = v->toString();
  if (query.empty()) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + query;
}

void navigateToURL(const URLRequest& request, const std::string& window) {
  Navigation n{request.resolvedUrl(), window, false};
  // Only a hosting page can navigate, and only to a secure address.
  if (state().opener && isHttps(request.url)) {
    state().opener(n.url);
    n.opened = true;
  }
  state().navigations.push_back(std::move(n));
}

namespace web {
void setPageOpener(std::function<void(const std::string&)> opener) {
  state().opener = std::move(opener);
}
const std::vector<Navigation>& navigations() {
  return state().navigations;
}
void clearNavigations() {
  state().navigations.clear();
}
void setHostingPage(std::function<std::string(const std::string&)> page) {
  state().page = std::move(page);
}
}  // namespace web

}  // namespace rt
