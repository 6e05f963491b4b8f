// RSA signing and verification in process, to set beside `openssl speed
// rsa2048` (bench/rsa_vs_openssl.sh): SignData and VerifySignature on a key
// record imported once, as `openssl speed` signs and verifies with a key set
// up once. The whole clicks (the key text parsed and imported anew, the
// base64 written) are measured apart.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/event_table.h"
#include "app/memory_window.h"
#include "app/startup.h"
#include "rsa/base64_codec.h"
#include "rsa/rsa_commands.h"
#include "rsa/rsa_key_record.h"
#include "rsa/rsa_signature.h"
#include "window/control_names.h"

namespace wirekit {
namespace {

std::string KeyText(int bits) {
  const std::string path = std::string(WIREKIT_RSA_FIXTURES) + "/rsa" + std::to_string(bits) + "_pkcs8.pem";
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A short content, as typed into the box: hashing is a small part of the cost.
const Bytes kData = ToBytes("{\"user\":\"wirekit\",\"ts\":1700000000}");

void Sign(benchmark::State& state) {
  const auto record = ImportRsaKey(ToBytes(KeyText(static_cast<int>(state.range(0)))), kKeyFormText);
  if (!record) return state.SkipWithError("key did not import");
  for (auto _ : state) benchmark::DoNotOptimize(SignData(record.get(), kData, kHashSha512));
  state.SetItemsProcessed(state.iterations());
}

void Verify(benchmark::State& state) {
  const auto record = ImportRsaKey(ToBytes(KeyText(static_cast<int>(state.range(0)))), kKeyFormText);
  if (!record) return state.SkipWithError("key did not import");
  const Bytes signature = SignData(record.get(), kData, kHashSha512);
  for (auto _ : state) {
    if (VerifySignature(record.get(), kData, signature, kHashSha512) != kSignatureValid) {
      return state.SkipWithError("signature did not verify");
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// One click of rsa签名 / rsa验签 through the in-memory window.
void Click(benchmark::State& state, std::string_view button) {
  StartUp();
  MemoryWindow window;
  window.SetText(kRsaContentBox, AsView(kData));
  window.SetText(kRsaKeyBox, KeyText(static_cast<int>(state.range(0))));
  Dispatch(window, kRsaSignButton, Event::kClicked);
  window.SetText(kRsaSignatureBox, window.GetText(kRsaResultBox));
  for (auto _ : state) Dispatch(window, button, Event::kClicked);
  state.SetItemsProcessed(state.iterations());
  ReleaseCurrentRsaKey();
  TearDown();
}

void SignClick(benchmark::State& state) { Click(state, kRsaSignButton); }
void VerifyClick(benchmark::State& state) { Click(state, kRsaVerifyButton); }

BENCHMARK(Sign)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(Verify)->Arg(1024)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(SignClick)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(VerifyClick)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wirekit

BENCHMARK_MAIN();
