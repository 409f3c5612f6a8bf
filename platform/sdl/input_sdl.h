#pragma once
// Inside the SDL wing: the window hands each polled event to the input layer here.
#include <SDL.h>

#include "platform/services/window.h"

namespace qv {

// Mouse (left button and wheel) and finger events inside the shown frame become finger events of the
// current input system, in frame pixels; others are ignored. Returns whether the event was used.
bool HandleSdlInputEvent(const SDL_Event& e, const Window& window, int frameWidth, int frameHeight);

}  // namespace qv
