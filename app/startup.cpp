/*
 * Owns the process-wide objects in one file-level struct. StartUp creates the bytes helper and
 * registers it as the shared one, builds the input font and creates the signature buffer; TearDown
 * releases them. IsStartedUp looks only at the bytes helper, so it also keeps StartUp from running
 * twice.
 */
#include "app/startup.h"

#include <cassert>
#include <memory>

#include "window/control_names.h"
#include "window/window_description.h"
#include "convert/bytes_helper.h"
#include "rsa/signature_buffer.h"

namespace wirekit {
namespace {

struct ProcessObjects {
  std::unique_ptr<BytesHelper> bytes_helper;
  std::unique_ptr<InputFont> input_font;
};

ProcessObjects g_objects;

}  // namespace

void StartUp() {
  if (IsStartedUp()) return;
  g_objects.bytes_helper = std::make_unique<BytesHelper>();
  SetSharedBytesHelper(g_objects.bytes_helper.get());
  g_objects.input_font = std::make_unique<InputFont>(InputFont{
      .face = "\xCB\xCE\xCC\xE5",  // 宋体 in GBK
      .size_points = 9,
      .offset_points = 0,
      .effects = 0,
      .colour = kAutoColour,
  });
  CreateSignatureBuffer();
}

void TearDown() {
  if (g_objects.bytes_helper) {
    // The shared pointer is cleared before the helper is freed, so it never names a destroyed
    // object.
    g_objects.bytes_helper->Destroy();
    SetSharedBytesHelper(nullptr);
    g_objects.bytes_helper.reset();
  }
  g_objects.input_font.reset();
  ReleaseSignatureBuffer();
}

bool IsStartedUp() { return g_objects.bytes_helper != nullptr; }

const InputFont& GetInputFont() {
  assert(g_objects.input_font);
  return *g_objects.input_font;
}

void ApplyInputFont(Window& window) {
  // Only the low five bits of effects are passed on: effects 0x25 is applied as 0x05.
  const InputFont& font = GetInputFont();
  // Every field is applied, none left unchanged: the five effect bits, the
  // size, the colour (automatic here), the face and the baseline offset.
  window.SetCharFormat(kInputBox, CharFormat{
                                      .face = font.face,
                                      .size_points = font.size_points,
                                      .offset_points = font.offset_points,
                                      .effects = font.effects & 0x1F,
                                      .colour = font.colour,
                                  });
}

}  // namespace wirekit
