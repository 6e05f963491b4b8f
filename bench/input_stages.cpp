// Time per stage of reading a message in the input forms, on one message:
// the file read whole (read(2) into a ByteBuffer, against mapping it with
// MAP_POPULATE as decode --binary once did), base64 decoding, gzip inflation,
// and the parse of the result for scale. CPU time, median of nine runs each.
//
// usage: input_stages FILE      (FILE: the raw message, e.g. from gen_protobuf.py)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_bytes.h"
#include "platform/gzip_inflater.h"
#include "tests/support/gzip_data.h"
#include "protobuf/input_forms.h"
#include "protobuf/protobuf_decoder.h"

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double MedianMs(const std::function<void()>& run) {
  std::vector<double> v;
  for (int i = 0; i < 9; ++i) {
    const double start = CpuMs();
    run();
    v.push_back(CpuMs() - start);
  }
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = bytes[i] << 16;
    if (i + 1 < bytes.size()) v |= bytes[i + 1] << 8;
    if (i + 2 < bytes.size()) v |= bytes[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
  }
  return out;
}

std::string Gzip(std::span<const std::uint8_t> data) {
  return wirekit::testing::Gzip(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                Z_DEFAULT_COMPRESSION);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: input_stages FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  // The first read of the process is the one decode --binary makes: its
  // pages are new to the process and fault in as the read fills them.
  const double first_start = CpuMs();
  const wirekit::FileBytes file = wirekit::ReadFileBytes(path);
  const double first_read = CpuMs() - first_start;
  if (!file.ok()) {
    std::fprintf(stderr, "%s\n", file.error.c_str());
    return 2;
  }
  const auto message = file.bytes.bytes();
  const std::string base64 = Base64(message);
  const std::string gzip = Gzip(message);
  const auto as_bytes = [](const std::string& s) {
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  };

  const double read = MedianMs([&] { wirekit::ReadFileBytes(path); });
  const double mapped = MedianMs([&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat info {};
    ::fstat(fd, &info);
    void* data = ::mmap(nullptr, info.st_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    ::munmap(data, info.st_size);
  });
  const double from_base64 = MedianMs([&] { wirekit::ReadInputForm(base64, wirekit::InputForm::kBase64); });
  const double inflate = MedianMs([&] { wirekit::GunzipBytes(as_bytes(gzip)); });
  const double parse = MedianMs([&] {
    wirekit::ProtobufDecoder decoder;
    decoder.ParseInPlace(message);
  });
  std::printf("message %zu bytes, base64 %zu, gzip %zu\n", message.size(), base64.size(), gzip.size());
  std::printf("read whole file, first time    %7.2f ms\n", first_read);
  std::printf("read whole file (read(2))      %7.2f ms\n", read);
  std::printf("map file (MAP_POPULATE)        %7.2f ms\n", mapped);
  std::printf("base64 decode                  %7.2f ms\n", from_base64);
  std::printf("gzip inflate                   %7.2f ms\n", inflate);
  std::printf("parse (for scale)              %7.2f ms\n", parse);
  return 0;
}
