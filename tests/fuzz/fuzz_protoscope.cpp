// The protoscope language both ways. The input as message bytes: its text
// from the disassembler assembles back to exactly those bytes. The input as
// text: the assembler never crashes or reads out of bounds; an error points
// inside the text and leaves no bytes; and a text that assembles gives, inside
// braces, its own length followed by the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "convert/varint.h"
#include "protoscope/assembler.h"
#include "protoscope/disassembler.h"

using namespace wirekit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0) {
    const std::span<const std::uint8_t> bytes(data, size);
    const Assembly back = Assemble(DisassembleMessage(bytes));
    if (back.error || !std::ranges::equal(back.bytes, bytes)) std::abort();
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Assembly alone = Assemble(text);
  if (alone.error) {
    const AssemblyError& at = *alone.error;
    if (!alone.bytes.empty() || at.offset > size || at.line < 1 || at.column < 1 || at.what.empty()) std::abort();
    return 0;
  }
  const Assembly wrapped = Assemble("{\n" + std::string(text) + "\n}");
  if (wrapped.error) std::abort();
  Bytes expected;
  AppendVarint(expected, alone.bytes.size());
  expected.insert(expected.end(), alone.bytes.begin(), alone.bytes.end());
  if (wrapped.bytes != expected) std::abort();
  return 0;
}
