#pragma once

// The one place that picks the coroutine header. g++ ships <coroutine>; the libc++ of the
// browser toolchain still has only <experimental/coroutine>, with the same names one namespace
// further in. Everything else says engine::coro::...
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
