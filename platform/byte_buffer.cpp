/*
 * Manages a byte buffer mapped directly from the system. Reserve maps the first block and remaps
 * later growth, advising huge pages on large blocks, while the destructor and move assignment
 * unmap.
 */
#include "platform/byte_buffer.h"

#include <sys/mman.h>

namespace wirekit {
namespace {

constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Large buffers are whole huge pages, so that every page of them can be one.
std::size_t Rounded(std::size_t bytes) {
  // For example, 3 MB rounds to 4 MB and 5000 bytes to 8192.
  const std::size_t unit = bytes >= kHugePage ? kHugePage : kPage;
  return (bytes + unit - 1) / unit * unit;
}

void AskForHugePages(void* data, std::size_t bytes) {
  if (bytes >= kHugePage) ::madvise(data, bytes, MADV_HUGEPAGE);  // a hint: refused is fine
}

}  // namespace

ByteBuffer::~ByteBuffer() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    // The buffer's own block is released before taking the other's, or it would leak.
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

bool ByteBuffer::Reserve(std::size_t capacity) {
  // Reserve never shrinks a buffer.
  if (capacity <= capacity_) return true;
  const std::size_t bytes = Rounded(capacity);
  // Rounding near SIZE_MAX wraps to a small value, which is caught here.
  if (bytes < capacity) return false;  // overflow
  void* grown = data_ == nullptr
                    ? ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                    : ::mremap(data_, capacity_, bytes, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) return false;
  AskForHugePages(grown, bytes);
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = bytes;
  return true;
}

}  // namespace wirekit
