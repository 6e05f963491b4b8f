#include "cli/rsa_cli.h"

#include <optional>
#include <string_view>

#include "app/event_table.h"
#include "cli/cli_io.h"
#include "rsa/signature_buffer.h"
#include "window/control_names.h"

namespace wirekit::cli {
namespace {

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
  inv.window.SetText(kRsaContentBox, *content);
  inv.window.SetText(kRsaKeyBox, *key);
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
  Dispatch(inv.window, kRsaSignButton, Event::kClicked);
  inv.PrintMessageBoxes();
  inv.PrintText(inv.window.GetText(kRsaResultBox));
  return SignatureBuffer().empty() ? kExitFailed : kExitOk;
}

int RunVerify(Invocation& inv) {
  auto signature = SignatureText(inv);
  if (!signature || !FillContentAndKey(inv)) return kExitUsage;
  inv.window.SetText(kRsaSignatureBox, *signature);
  Dispatch(inv.window, kRsaVerifyButton, Event::kClicked);
  inv.PrintMessageBoxes();
  const Text result = inv.window.GetText(kRsaResultBox);
  inv.PrintText(result);
  return result == kVerifiedText ? kExitOk : kExitFailed;
}

}  // namespace wirekit::cli
