// NodeListPool: circular doubly linked lists of 32-bit values, kept in one
// flat vector.
//
// Nothing in the program calls it now: the decoder chains a message's fields
// through DecodedNode's first_child and next_sibling, and the node store keeps
// flat tables. It stays as the node list of the decoded tree's public
// interface, tested in tests/protobuf/node_store_test.cpp.
//
// Lists of 32-bit values (node ids or offsets). Each list has a header element
// whose `next` is the first element and whose `previous` is the last; an
// empty list's header points to itself both ways, and the header keeps the
// element count where the others keep their value (12 bytes an element).
// All elements of all lists of one pool live in one vector and link by index,
// so a tree of a million nodes costs a handful of allocations, and releasing a
// list recycles its elements for the next list instead of freeing them.
//
// A list is named by the index of its header (a NodeList); kNoList is "no
// list". Values are not owned: releasing a list releases only its elements.
// Element handles (for NextElement) are indices too and stay valid until
// their list is released.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wirekit {

using NodeList = std::int32_t;
inline constexpr NodeList kNoList = -1;

class NodeListPool {
 public:
  // A new, empty list.
  NodeList NewList();

  // Adds `value` as the new last element. With kNoList nothing is stored.
  void Append(NodeList list, std::int32_t value) {
    if (!IsList(list)) return;
    const std::int32_t element = Take();
    Element& header = elements_[list];
    const std::int32_t last = header.previous;
    elements_[element] = Element{last, list, value};
    elements_[last].next = element;
    header.previous = element;
    ++header.value;
  }

  // The number of elements; 0 for kNoList.
  std::int32_t ListCount(NodeList list) const { return IsList(list) ? elements_[list].value : 0; }

  // The value of the element after `element`, whose handle goes to `next`.
  // Starting from the list itself (its header) this yields the first element,
  // so ListCount repetitions visit the list in append order (one more would
  // yield the header's count).
  std::int32_t NextElement(std::int32_t element, std::int32_t& next) const {
    next = elements_[element].next;
    return elements_[next].value;
  }

  // The value of the i-th element counted from 1; an i beyond the count gives
  // the last element's value, i < 1 the first's, and an empty list 0. Walks
  // the list: O(i).
  std::int32_t ElementAt(NodeList list, std::int32_t i) const;

  // Removes the last element and answers its value; 0 for an empty list.
  std::int32_t PopLast(NodeList list);

  // The last element's value without removing it; 0 for an empty list.
  std::int32_t LastValue(NodeList list) const;

  // Releases every element from the last to the first, then the header. The
  // handle must not be used afterwards. kNoList is ignored.
  void FreeList(NodeList list);

  // Makes room for `elements` elements (headers included) without regrowing.
  void Reserve(std::size_t elements) { elements_.reserve(elements); }

  // Releases every list at once and the memory behind them.
  void Clear();

 private:
  struct Element {
    std::int32_t previous;
    std::int32_t next;
    std::int32_t value;  // in a header: the element count
  };
  static constexpr std::int32_t kNoElement = -1;

  std::int32_t Take() {
    if (free_ != kNoElement) {
      const std::int32_t element = free_;
      free_ = elements_[element].next;
      return element;
    }
    elements_.push_back(Element{});
    return static_cast<std::int32_t>(elements_.size() - 1);
  }
  void Release(std::int32_t element);
  bool IsList(NodeList list) const {
    return list >= 0 && list < static_cast<std::int32_t>(elements_.size());
  }

  std::vector<Element> elements_;
  std::int32_t free_ = kNoElement;  // released elements, chained through `next`
};

}  // namespace wirekit
