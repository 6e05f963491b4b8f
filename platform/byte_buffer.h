// ByteBuffer: a growable byte buffer for large inputs (a file read whole, the
// output of inflating gzip data).
//
// Unlike Bytes it does not zero what it reserves: reading a 10 MB file into it
// touches each page once, by the read itself. It grows with realloc, which
// for large blocks moves pages instead of copying them, so growing to a size
// never holds the old and the new block at once: the memory a buffer costs is
// about its size, which is what lets the inflater stop at its cap without
// ever holding twice the cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

namespace wirekit {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer() { std::free(data_); }
  ByteBuffer(ByteBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
  }
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Makes room for at least `capacity` bytes; the content stays. False when
  // the memory cannot be had (the buffer is then unchanged).
  bool Reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    void* grown = std::realloc(data_, capacity);
    if (grown == nullptr) return false;
    data_ = static_cast<std::uint8_t*>(grown);
    capacity_ = capacity;
    return true;
  }
  // REQUIRES: size <= capacity(). Bytes past the old size are whatever was
  // written there through data().
  void set_size(std::size_t size) { size_ = size; }

  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace wirekit
