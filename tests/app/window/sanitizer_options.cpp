// SDL's offscreen video loads Mesa's EGL driver and unloads it at SDL_Quit, before the leak
// check, so its leaks come from an unknown library and no suppression can name them. The
// window tests keep the address and undefined-behaviour checks, without the leak check.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_WITH_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QV_WITH_ASAN)
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif
