#include "cli/rsa_cli.h"

#include <optional>
#include <string_view>

#include "app/event_table.h"
#include "cli/cli_io.h"
#include "rsa/signature_buffer.h"

namespace wirekit::cli {
namespace {

constexpr std::string_view kContent = "编辑框_rsa1内容";
constexpr std::string_view kKey = "编辑框_rsa1_key";
constexpr std::string_view kResult = "编辑框_rsa1_结果";
constexpr std::string_view kSignature = "编辑框_验签sign";
constexpr std::string_view kVerifiedText = "\xD1\xE9\xD6\xA4\xCD\xA8\xB9\xFD";  // 验证通过 (GBK)

// Puts the content (main input) and the key file into their boxes.
bool FillContentAndKey(Invocation& inv) {
  if (!inv.Has("--key")) {
    PrintError(inv.command + " needs --key FILE");
    return false;
  }
  auto content = inv.MainInput();
  if (!content) return false;
  auto key = inv.OptionFileText("--key");
  if (!key) return false;
  inv.window.SetText(kContent, *content);
  inv.window.SetText(kKey, *key);
  return true;
}

// The signature text as the box would hold it: --signature TEXT is used as it
// stands (UTF-8 unless --raw), --signature-file is read like the main input.
std::optional<Text> SignatureText(Invocation& inv) {
  const bool inline_text = inv.Has("--signature");
  if (inline_text == inv.Has("--signature-file")) {
    PrintError("verify needs exactly one of --signature TEXT and --signature-file FILE");
    return std::nullopt;
  }
  if (!inline_text) return inv.OptionFileText("--signature-file");
  const std::string& text = inv.options.find("--signature")->second;
  if (inv.raw) return text;
  InputError error;
  auto converted = EditBoxTextFromUtf8(text, /*from_stream=*/false, &error);
  if (!converted) PrintError("--signature: " + error.message);
  return converted;
}

}  // namespace

int RunSign(Invocation& inv) {
  if (!FillContentAndKey(inv)) return kExitUsage;
  Dispatch(inv.window, "按钮12", Event::kClicked);
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.GetText(kResult));
  return SignatureBuffer().empty() ? kExitFailed : kExitOk;
}

int RunVerify(Invocation& inv) {
  auto signature = SignatureText(inv);
  if (!signature || !FillContentAndKey(inv)) return kExitUsage;
  inv.window.SetText(kSignature, *signature);
  Dispatch(inv.window, "按钮11", Event::kClicked);
  inv.PrintMessageBoxes();
  const Text result = inv.window.GetText(kResult);
  inv.PrintText(result);
  return result == kVerifiedText ? kExitOk : kExitFailed;
}

}  // namespace wirekit::cli
