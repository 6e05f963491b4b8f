#include "rsa/rsa_key_parser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "rsa/base64_codec.h"

namespace wirekit {
namespace {

constexpr std::string_view kPemDashes = "-----";
constexpr std::string_view kBegin = "BEGIN";
constexpr std::string_view kEnd = "END";
constexpr std::uint8_t kSequenceTag = 0x30;
constexpr std::uint8_t kIntegerTag = 0x02;
constexpr std::uint8_t kLastSimpleTag = 0x06;  // tags 00..06 cover INTEGER, OCTET STRING, NULL, OID
constexpr std::uint8_t kLongestShortLength = 0x80;
constexpr std::uint8_t kOneLengthByte = 0x81;
constexpr std::uint8_t kTwoLengthBytes = 0x82;
// Offset, in the outer SEQUENCE's content, of the tag after the version
// INTEGER 02 01 00: the modulus INTEGER (PKCS#1) or the AlgorithmIdentifier
// SEQUENCE (PKCS#8).
constexpr std::size_t kFormTagOffset = 3;
constexpr std::size_t kShortestKeySequence = 5;

constexpr std::array<std::uint8_t, 12> kBlobHeader = {0x07, 0x02, 0x00, 0x00, 0x00, 0xA4,
                                                      0x00, 0x00, 'R',  'S',  'A',  '2'};
constexpr std::size_t kBlobBitLengthOffset = 12;
constexpr std::size_t kBlobExponentOffset = 16;
constexpr std::size_t kBlobValuesOffset = 20;

std::string WithoutLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\n') out.push_back(c);
  }
  return out;
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

using ByteView = std::span<const std::uint8_t>;

struct DerView {
  ByteView content;
  ByteView rest;
  bool ok = false;
};

DerView ReadDerView(ByteView der) {
  if (der.size() < 2) return {};
  const std::uint8_t tag = der[0];
  if (tag > kLastSimpleTag && tag != kSequenceTag) return {};
  std::size_t length = 0;
  std::size_t header = 0;
  const std::uint8_t length_byte = der[1];
  if (length_byte <= kLongestShortLength) {
    length = length_byte;
    header = 2;
  } else if (length_byte == kOneLengthByte) {
    if (der.size() < 3) return {};
    length = der[2];
    header = 3;
  } else if (length_byte == kTwoLengthBytes) {
    if (der.size() < 4) return {};
    length = static_cast<std::size_t>(der[2]) * 256 + der[3];
    header = 4;
  } else {
    return {};
  }
  if (der.size() < header + length) return {};
  return {der.subspan(header, length), der.subspan(header + length), true};
}

// One step of the walk: the element must exist with non-empty content, and
// when `more_expected`, something must follow it.
bool Step(ByteView der, bool more_expected, DerView* element) {
  *element = ReadDerView(der);
  return element->ok && !element->content.empty() && (!more_expected || !element->rest.empty());
}

// The bytes after the version of the RSAPrivateKey: the eight INTEGERs.
bool FindIntegers(ByteView key_sequence, ByteView* integers) {
  DerView version;
  if (key_sequence[kFormTagOffset] == kIntegerTag) {  // PKCS#1 RSAPrivateKey
    if (!Step(key_sequence, true, &version)) return false;
    *integers = version.rest;
    return true;
  }
  if (key_sequence[kFormTagOffset] != kSequenceTag) return false;
  // PKCS#8 PrivateKeyInfo: version, AlgorithmIdentifier (not checked),
  // OCTET STRING holding the RSAPrivateKey SEQUENCE.
  DerView algorithm, octets, inner, inner_version;
  if (!Step(key_sequence, true, &version) || !Step(version.rest, true, &algorithm) ||
      !Step(algorithm.rest, false, &octets) || !Step(octets.content, false, &inner) ||
      !Step(inner.content, true, &inner_version)) {
    return false;
  }
  *integers = inner_version.rest;
  return true;
}

Bytes DropOneLeadingZero(ByteView content) {
  if (!content.empty() && content.front() == 0) content = content.subspan(1);
  return Bytes(content.begin(), content.end());
}

std::uint32_t LowFourBytes(ByteView content) {
  std::uint32_t value = 0;
  const std::size_t from = content.size() > 4 ? content.size() - 4 : 0;
  for (std::size_t i = from; i < content.size(); ++i) value = (value << 8) | content[i];
  return value;
}

bool WalkKey(ByteView der, RsaKeyValues* values) {
  const DerView outer = ReadDerView(der);
  if (!outer.ok || outer.content.size() < kShortestKeySequence) return false;
  ByteView cursor;
  if (!FindIntegers(outer.content, &cursor)) return false;

  // DER order: modulus, public exponent, private exponent, prime 1, prime 2,
  // exponent 1, exponent 2, coefficient.
  Bytes* const targets[] = {&values->modulus,   nullptr,          &values->private_exponent, &values->prime1,
                            &values->prime2,    &values->exponent1, &values->exponent2,      &values->coefficient};
  constexpr std::size_t kCount = std::size(targets);
  for (std::size_t i = 0; i < kCount; ++i) {
    DerView element;
    if (!Step(cursor, i + 1 < kCount, &element)) return false;
    if (targets[i] == nullptr) {
      values->public_exponent = LowFourBytes(element.content);
    } else {
      *targets[i] = DropOneLeadingZero(element.content);
    }
    cursor = element.rest;
  }
  return values->public_exponent != 0 && !values->modulus.empty() && !values->private_exponent.empty() &&
         !values->prime1.empty() && !values->prime2.empty() && !values->exponent1.empty() &&
         !values->exponent2.empty() && !values->coefficient.empty();
}

// Appends `value` least significant byte first, zero-filled to `width`.
void AppendReversed(const Bytes& value, std::size_t width, Bytes* out) {
  out->insert(out->end(), value.rbegin(), value.rend());
  out->insert(out->end(), width - value.size(), 0);
}

void AppendLittleEndian32(std::uint32_t value, Bytes* out) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t ReadLittleEndian32(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The field read back most significant byte first, without leading zeros.
Bytes ReadReversed(const Bytes& blob, std::size_t at, std::size_t width) {
  Bytes value(blob.rend() - static_cast<std::ptrdiff_t>(at + width), blob.rend() - static_cast<std::ptrdiff_t>(at));
  const auto first = std::find_if(value.begin(), value.end(), [](std::uint8_t b) { return b != 0; });
  value.erase(value.begin(), first);
  return value;
}

}  // namespace

Text TextBetween(std::string_view text, std::string_view start, std::string_view end) {
  const std::size_t start_at = text.find(start);
  if (start_at == std::string_view::npos) return {};
  const std::size_t body_at = start_at + start.size();
  const std::size_t end_at = text.find(end, body_at);
  if (end_at == std::string_view::npos) return {};
  return Text(text.substr(body_at, end_at - body_at));
}

Bytes KeyTextToDer(const Bytes& key_text) {
  const std::string_view text = AsView(key_text);
  if (text.find(kPemDashes) == std::string_view::npos) {
    Bytes der = Base64Decode(WithoutLf(text), false);
    if (der.empty() || der.front() != kSequenceTag) return {};
    return der;
  }
  const Text label = TextBetween(text, kPemDashes, kPemDashes);
  const Text begin_marker = Text(kPemDashes) + label + Text(kPemDashes);
  const Text end_marker = ReplaceAll(begin_marker, kBegin, kEnd);
  return Base64Decode(WithoutLf(TextBetween(text, begin_marker, end_marker)), false);
}

DerElement ReadDerElement(const Bytes& der) {
  const DerView view = ReadDerView(der);
  if (!view.ok) return {};
  return {Bytes(view.content.begin(), view.content.end()), Bytes(view.rest.begin(), view.rest.end())};
}

bool ParseRsaPrivateKey(const Bytes& key_text, RsaKeyValues* values) {
  return ParseRsaPrivateKeyDer(KeyTextToDer(key_text), values);
}

bool ParseRsaPrivateKeyDer(const Bytes& der, RsaKeyValues* values) {
  *values = {};
  if (WalkKey(der, values)) return true;
  *values = {};
  return false;
}

Bytes BuildPrivateKeyBlob(const RsaKeyValues& v) {
  const std::size_t k = v.modulus.size();
  const std::size_t h = k / 2;
  const std::pair<const Bytes*, std::size_t> fields[] = {
      {&v.modulus, k},   {&v.prime1, h},      {&v.prime2, h},      {&v.exponent1, h},
      {&v.exponent2, h}, {&v.coefficient, h}, {&v.private_exponent, k},
  };
  for (const auto& [value, width] : fields) {
    if (value->size() > width) return {};
  }
  Bytes blob(kBlobHeader.begin(), kBlobHeader.end());
  blob.reserve(kBlobValuesOffset + 2 * k + 5 * h);
  AppendLittleEndian32(static_cast<std::uint32_t>(8 * k), &blob);
  AppendLittleEndian32(v.public_exponent, &blob);
  for (const auto& [value, width] : fields) AppendReversed(*value, width, &blob);
  return blob;
}

bool ReadPrivateKeyBlob(const Bytes& blob, RsaKeyValues* values) {
  *values = {};
  if (blob.size() < kBlobValuesOffset || !std::equal(kBlobHeader.begin(), kBlobHeader.end(), blob.begin())) {
    return false;
  }
  const std::uint32_t bits = ReadLittleEndian32(blob, kBlobBitLengthOffset);
  if (bits == 0 || bits % 8 != 0) return false;
  const std::size_t k = bits / 8;
  const std::size_t h = k / 2;
  if (blob.size() != kBlobValuesOffset + 2 * k + 5 * h) return false;
  values->public_exponent = ReadLittleEndian32(blob, kBlobExponentOffset);
  Bytes* const fields[] = {&values->modulus,   &values->prime1,      &values->prime2,          &values->exponent1,
                           &values->exponent2, &values->coefficient, &values->private_exponent};
  std::size_t at = kBlobValuesOffset;
  for (Bytes* field : fields) {
    const std::size_t width = (field == &values->modulus || field == &values->private_exponent) ? k : h;
    *field = ReadReversed(blob, at, width);
    at += width;
  }
  return true;
}

}  // namespace wirekit
