// ByteBuffer: a growable byte buffer for large inputs (a file read whole, the
// output of inflating gzip data).
//
// Unlike Bytes it does not zero what it reserves, and its memory comes
// straight from the system (mmap), asking for transparent huge pages: filling
// 10 MB then costs five page faults instead of 2500, which on this kind of
// machine is the difference between 3 ms and 35 ms for reading a 10 MB file.
// It grows with mremap, which moves pages instead of copying them, so growing
// never holds the old and the new block at once: the memory a buffer costs is
// about its size, which is what lets the inflater stop at its cap without
// ever holding twice the cap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace wirekit {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ~ByteBuffer();
  ByteBuffer(ByteBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  // Makes room for at least `capacity` bytes; the content stays. False when
  // the memory cannot be had (the buffer is then unchanged).
  bool Reserve(std::size_t capacity);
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
