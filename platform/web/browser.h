#pragma once
// Everything the browser back-end provides: the page's canvas as the window (touch and mouse as
// fingers), Web Audio, stb_truetype text, fetch, and the record in IndexedDB. Only app/
// includes this; only this wing sees emscripten.
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/content_source.h"
#include "platform/core/input.h"
#include "platform/services/net.h"
#include "platform/services/window.h"
#include "platform/ui/text.h"

namespace qv {

// ---- storage and services -------------------------------------------------------------------

// Mounts `folder` on IndexedDB and reads back what the browser kept, then calls `ready`
// (later, from the browser's event loop). When IndexedDB is refused the folder stays in memory:
// `persistent` is false and the reason is logged. `lost` runs once if a later write-back fails
// (the store evicted or full); the folder then lives on in memory.
void MountBrowserStorage(const std::string& folder, std::function<void(bool persistent)> ready,
                         std::function<void()> lost);
// Whether the mounted folder reaches IndexedDB (false after a refusal or a failed write-back).
bool BrowserStoragePersistent();
// Starts writing the folder back to IndexedDB. The files are already written when it returns, so
// a page closing right after still hands the browser the transaction.
void SyncBrowserStorage();

// The preferences file in `folder` written back to IndexedDB on every flush, the browser's
// device (language, memory, a device id in `folder`, reachability) and fetch for HTTP.
void InstallBrowserServices(const std::string& folder);

// fetch(): timeouts through an abort signal; the body cap is checked before it is kept.
std::unique_ptr<HttpClient> MakeFetchHttp();

// The level subscenes that stay on the page's server until a level needs them, as the content
// file `manifest` (written by web.sh) lists them in packs; each pack is fetched whole, checked
// against the sizes listed and written into the page's file system. Without the manifest every
// file is in the page. Throws ContentError naming the manifest when it is malformed.
std::unique_ptr<ContentSource> MakeFetchedContent(const std::string& manifest);

// ---- page, sound and text ---------------------------------------------------------------------

// The page's <canvas id="canvas"> at width x height frame pixels. Touches (each finger its own),
// the mouse (finger 0) and its wheel on it go to the current input system.
std::unique_ptr<Window> CreateCanvasWindow(int width, int height);

// Runs `frame(seconds since the last one)` once per browser frame from now on; returns at once
// (the browser drives the loop, main() has nothing more to do).
void RunBrowserLoop(std::function<void(double)> frame);

// Web Audio through a script processor pulling the mix; the context starts on the first touch,
// click or key, as browsers allow sound only after one.
std::unique_ptr<AudioDevice> OpenWebAudioDevice();

// stb_truetype: unhinted glyphs, kerning from the font's kern table.
std::unique_ptr<TextRasterizer> CreateStbRasterizer();

// Runs `handler(hidden)` inside the browser's visibilitychange and pagehide handlers, before they
// return (a save there reaches the browser before the page may go).
void OnPageVisibility(std::function<void(bool hidden)> handler);

// A parameter of the page's address (?autoplay=10&lang=de); empty when absent.
std::string PageParameter(const std::string& name);

// Posts a finger event as a touch on the canvas (a TouchEvent dispatched to it), so that it comes
// back in through the canvas's own handlers: InputInjector::SetRoute(PostTouchOnCanvas).
void PostTouchOnCanvas(const InputEvent& e);

// A line under the canvas for things the player should know (the record kept only in memory).
void ShowPageNotice(const std::string& text);

}  // namespace qv
