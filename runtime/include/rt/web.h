// The web page bridge. A desktop program has no hosting page: ExternalInterface is unavailable
// and its calls raise Error (tests may install a stand-in page). navigateToURL records every
// request and opens one only when a page opener is installed, and then only an https address.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "rt/core.h"

namespace rt {

class ExternalInterface {
 public:
  static bool available();
  // Raises Error when there is no page to call into (always, outside tests).
  template <class... Args>
  static std::string call(const std::string& functionName, Args&&...) {
    return callFunction(functionName);
  }

 private:
  static std::string callFunction(const std::string& functionName);
};

// Name/value pairs sent with a request, in the order they were first set.
class URLVariables {
 public:
  URLVariables() = default;
  // Reads "a=1&b=two" (form encoding).
  explicit URLVariables(std::string_view encoded) { decode(encoded); }
  void decode(std::string_view encoded);
  void set(const std::string& name, const std::string& value);
  // "" when absent.
  std::string get(const std::string& name) const;
  bool has(const std::string& name) const;
  const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
  // Form encoding: "a=1&b=two%20words".
  std::string toString() const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};

struct URLRequest {
  std::string url;
  std::string method = "GET";
  std::variant<std::monostate, std::string, URLVariables> data;
  URLRequest() = default;
  explicit URLRequest(std::string url_) : url(std::move(url_)) {}
  // The address with GET data appended as a query.
  std::string resolvedUrl() const;
};

struct Navigation {
  std::string url;  // as resolved
  std::string window;
  bool opened = false;
};

void navigateToURL(const URLRequest& request, const std::string& window = "_blank");

namespace web {
// Installs the page that can open addresses (none by default).
void setPageOpener(std::function<void(const std::string& url)> opener);
// Every request navigateToURL received, opened or not.
const std::vector<Navigation>& navigations();
void clearNavigations();
// Tests: a stand-in hosting page that answers calls by function name (it may raise for one it
// does not know). Null removes it.
void setHostingPage(std::function<std::string(const std::string& functionName)> page);
}  // namespace web

}  // namespace rt
