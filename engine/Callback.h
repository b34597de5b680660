// A callback bound to a receiver object and one of its operations. An unset
// callback is skipped when called. Binding a virtual operation calls the
// receiver's own override.
#pragma once

#include <string_view>

template <class... Args>
class Callback {
public:
    Callback() = default;

    template <auto Operation, class Receiver>
    static Callback Bind(Receiver* receiver) {
        Callback callback;
        callback.receiver_ = receiver;
        callback.thunk_ = [](void* target, Args... args) { (static_cast<Receiver*>(target)->*Operation)(args...); };
        return callback;
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    void operator()(Args... args) const {
        if (thunk_) thunk_(receiver_, args...);
    }
    void Reset() { *this = Callback(); }

private:
    using Thunk = void (*)(void*, Args...);
    void* receiver_ = nullptr;
    Thunk thunk_ = nullptr;
};

// The sender of an element event: the validator passes itself, the default
// content handler passes null.
using TSender = void*;
using NotifyCallback = Callback<TSender>;
using TextCallback = Callback<std::string_view>;
