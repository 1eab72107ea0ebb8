// One node of a doubly linked list. A list owns its nodes forward (each node owns the next);
// the back link is plain. A node moves between lists without being copied.
#pragma once

#include <memory>

namespace utils::linkedlist {

template <class T>
class LinkedList;

template <class T>
class LLNode {
 public:
  explicit LLNode(T data_, LLNode* prev_ = nullptr, std::shared_ptr<LLNode> next_ = nullptr)
      : data(std::move(data_)), prev(prev_), next(std::move(next_)) {}
  LLNode(const LLNode&) = delete;
  LLNode& operator=(const LLNode&) = delete;

  T data;
  LLNode* prev;
  std::shared_ptr<LLNode> next;

 private:
  friend class LinkedList<T>;
  // The list this node is linked into, so that a node of another list is refused.
  const LinkedList<T>* _list = nullptr;
};

}  // namespace utils::linkedlist
