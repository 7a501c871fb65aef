#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace dl {

// A routine is a C++20 coroutine a component starts with startRoutine():
//
//   Routine blink() {
//       for (;;) { co_await seconds(0.5f); flip(); }
//   }
//
// It runs at once up to its first wait, then resumes after the engine's
// update phase when its wait is over.
class Routine {
public:
    enum class Wait { None, Scaled, Real, Frames };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0; // game or real seconds, or frame number
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// Awaitables. Their waits are read by the engine's scheduler.
struct WaitSeconds {
    float seconds;
    Routine::Wait kind;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept {
        h.promise().wait = kind;
        h.promise().until = seconds; // relative; the scheduler makes it absolute
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(float s) { return {s, Routine::Wait::Scaled}; }
inline WaitSeconds realSeconds(float s) { return {s, Routine::Wait::Real}; }
inline WaitSeconds nextFrame() { return {1.0f, Routine::Wait::Frames}; }

} // namespace dl
