// A doubly linked list whose nodes can be unlinked and linked into another list without
// making anything new: the pools move their objects between two lists this way.
#pragma once

#include <cstdint>
#include <memory>

#include "rt/core.h"
#include "utils/linkedlist/LLNode.h"

namespace utils::linkedlist {

template <class T>
class LinkedList {
 public:
  using Node = LLNode<T>;
  using NodePtr = std::shared_ptr<Node>;

  LinkedList() { clear(); }
  ~LinkedList() { clear(); }
  LinkedList(const LinkedList&) = delete;
  LinkedList& operator=(const LinkedList&) = delete;

  const NodePtr& first() const { return _first; }
  const NodePtr& last() const { return _last; }
  bool only1() const { return _first != nullptr && _first == _last; }
  bool empty() const { return _first == nullptr; }
  uint32_t length() const { return _len; }

  // Links `node` in after `after`; into an empty list it goes as the only node.
  NodePtr injectAfter(const NodePtr& after, NodePtr node) {
    if (!node || node->_list) throw rt::Error("LinkedList.injectAfter(): node is already linked");
    if (empty()) {
      node->prev = nullptr;
      node->next = nullptr;
      _first = node;
      _last = node;
    } else {
      if (!after || after->_list != this)
        throw rt::Error("LinkedList.injectAfter(): node is not in this list");
      node->prev = after.get();
      node->next = after->next;
      if (after->next) after->next->prev = node.get();
      after->next = node;
      if (after == _last) _last = node;
    }
    node->_list = this;
    ++_len;
    return node;
  }

  NodePtr remove(const T& data) {
    NodePtr node = findNode(data);
    if (!node) return nullptr;
    return extract(node);
  }

  NodePtr extract(NodePtr node) {
    if (empty()) throw rt::Error("LinkedList.extract(): list is empty");
    if (!node || node->_list != this)
      throw rt::Error("LinkedList.extract(): node is not in this list");
    if (only1()) {
      _first = nullptr;
      _last = nullptr;
    } else if (node == _first) {
      _first = node->next;
      _first->prev = nullptr;
    } else if (node == _last) {
      _last = owner(node->prev);
      _last->next = nullptr;
    } else {
      node->next->prev = node->prev;
      node->prev->next = node->next;
    }
    node->prev = nullptr;
    node->next = nullptr;
    node->_list = nullptr;
    --_len;
    return node;
  }

  // Searches from the last node backwards, so of equal values the one nearer the end is found.
  NodePtr findNode(const T& data) const {
    for (Node* n = _last.get(); n; n = n->prev)
      if (n->data == data) return owner(n);
    return nullptr;
  }

  NodePtr push(T data) { return injectAfter(_last, std::make_shared<Node>(std::move(data))); }

  T unshift(T data) {
    auto node = std::make_shared<Node>(data, nullptr, _first);
    if (_first) _first->prev = node.get();
    _first = node;
    if (!_last) _last = node;
    node->_list = this;
    ++_len;
    return data;
  }

  T pop() { return extract(_last)->data; }
  T shift() { return extract(_first)->data; }

  void clear() {
    // Unlink iteratively: a long chain of owning links must not unwind recursively.
    NodePtr n = std::move(_first);
    while (n) {
      n->_list = nullptr;
      n->prev = nullptr;
      NodePtr next = std::move(n->next);
      n = std::move(next);
    }
    _first = nullptr;
    _last = nullptr;
    _len = 0;
  }

 private:
  // The owning pointer of a node of this list.
  NodePtr owner(Node* n) const { return n->prev ? n->prev->next : _first; }

  NodePtr _first;
  NodePtr _last;
  uint32_t _len = 0;
};

}  // namespace utils::linkedlist
