// Start-up and tear-down of the process-wide objects: the shared BytesHelper,
// the input font and the signature buffer. Independent of any toolkit, so that
// the tests, wirekit-cli and the desktop program run the same steps.
#pragma once

#include <cstdint>

#include "window/window.h"
#include "platform/text.h"

namespace wirekit {

// The font applied to the input box when the window is created.
struct InputFont {
  Text face;                  // GBK
  int size_points = 0;
  int offset_points = 0;      // baseline offset
  int effects = 0;            // kEffect* bits of window.h
  std::uint32_t colour = 0;   // kAutoColour: the system's default text colour
};

// Creates the process-wide objects. Calling it again while they exist does
// nothing.
void StartUp();
// Releases them; a no-op when they do not exist.
void TearDown();
bool IsStartedUp();

// REQUIRES: StartUp() has run.
const InputFont& GetInputFont();

// The command of MainWindow's created event: sets the character format of the
// input box's current selection (its empty insertion point at this moment)
// from the input font, so that everything typed later takes it.
void ApplyInputFont(Window& window);

}  // namespace wirekit
