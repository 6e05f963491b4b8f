/*
 * Keeps linked lists of integers in one vector of elements. A list is named by its header element,
 * whose next and previous links point to the first and last elements and whose value holds the
 * count. Release pushes a freed element onto the chain that starts at free_, linking it through
 * next.
 */
#include "protobuf/node_list_pool.h"

namespace wirekit {

void NodeListPool::Release(std::int32_t element) {
  elements_[element].next = free_;
  free_ = element;
}

NodeList NodeListPool::NewList() {
  const std::int32_t header = Take();
  // The header's links point to itself, so the new list is empty with a count of zero.
  elements_[header] = Element{header, header, 0};
  return header;
}

std::int32_t NodeListPool::ElementAt(NodeList list, std::int32_t i) const {
  if (ListCount(list) == 0) return 0;
  const std::int32_t count = elements_[list].value;
  // Any position at or past the count gives the last value, reached directly; an empty list gives
  // 0.
  if (i >= count) return elements_[elements_[list].previous].value;
  std::int32_t element = elements_[list].next;
  // Walks from the first element: with i = 2 it takes one step and returns the second value, and i
  // = 0 or 1 give the first.
  for (std::int32_t k = 1; k < i; ++k) element = elements_[element].next;
  return elements_[element].value;
}

std::int32_t NodeListPool::PopLast(NodeList list) {
  if (ListCount(list) == 0) return 0;
  Element& header = elements_[list];
  const std::int32_t last = header.previous;
  const std::int32_t value = elements_[last].value;
  // The element before the last becomes the new last, and its next link returns to the header.
  const std::int32_t before = elements_[last].previous;
  elements_[before].next = list;
  header.previous = before;
  --header.value;
  Release(last);
  return value;
}

std::int32_t NodeListPool::LastValue(NodeList list) const {
  if (ListCount(list) == 0) return 0;
  return elements_[elements_[list].previous].value;
}

void NodeListPool::FreeList(NodeList list) {
  if (!IsList(list)) return;
  // Walks back from the last element to the header, releasing each element, then releases the
  // header itself.
  std::int32_t element = elements_[list].previous;
  while (element != list) {
    const std::int32_t before = elements_[element].previous;
    Release(element);
    element = before;
  }
  Release(list);
}

void NodeListPool::Clear() {
  // Swapping with an empty vector frees the capacity as well as the elements.
  std::vector<Element>().swap(elements_);
  free_ = kNoElement;
}

}  // namespace wirekit
