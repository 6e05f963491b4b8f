// Time per stage of the deserialise command on one message, through the
// in-memory window: hex decode of the input box, parse, presentation (items
// added and expanded). Median of five runs each.
//
// usage: protobuf_stages FILE      (FILE: the raw message, e.g. from gen_protobuf.py)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/memory_window.h"
#include "convert/bytes_helper.h"
#include "protobuf/protobuf_decoder.h"
#include "protobuf/tree_presentation.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: protobuf_stages FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const wirekit::Bytes message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const wirekit::Text hex = wirekit::SharedBytesHelper().HexEncodeSpaced(message);

  std::vector<double> decode_ms, parse_ms, show_ms;
  std::size_t items = 0;
  for (int run = 0; run < 5; ++run) {
    wirekit::MemoryWindow window;
    const auto t0 = Clock::now();
    const wirekit::Bytes bytes = wirekit::SharedBytesHelper().HexDecode(hex);
    const auto t1 = Clock::now();
    wirekit::ProtobufDecoder decoder;
    decoder.Parse(bytes);
    const auto t2 = Clock::now();
    window.TreeClear();
    wirekit::ShowInTree(decoder, window).ForEach([&window](int item) { window.TreeExpand(item); });
    const auto t3 = Clock::now();
    decode_ms.push_back(Ms(t0, t1));
    parse_ms.push_back(Ms(t1, t2));
    show_ms.push_back(Ms(t2, t3));
    items = static_cast<std::size_t>(window.TreeItemCount());
  }
  std::printf("message %zu bytes, hex text %zu bytes, %zu items\n", message.size(), hex.size(), items);
  std::printf("hex decode   %8.1f ms\nparse        %8.1f ms\npresentation %8.1f ms\n", Median(decode_ms),
              Median(parse_ms), Median(show_ms));
  return 0;
}
