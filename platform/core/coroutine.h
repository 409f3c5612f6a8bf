#pragma once
// The coroutine types under their standard names. A C++ library without <coroutine> (the one
// emscripten 3.1 ships) still has them in <experimental/coroutine>, which its compiler accepts
// in C++20 when they are named in std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
