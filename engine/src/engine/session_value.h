#pragma once
// Values that live for one engine session, in statics that have nothing to destroy at exit.
// Used by the binding and by the library alike.

namespace ov::engine {

// A value that lives for one engine session: made on its first use, destroyed by `reset` from that session's
// shutdown work. A static of this type has nothing to destroy at exit, so engine values held in one never outlive the
// engine, and shutdown work never touches a static that the process's exit has already destroyed (a library's
// statics made after its host registered its own exit work go first). For the main thread only.
template <class T>
class SessionValue {
public:
    constexpr SessionValue() = default;
    SessionValue(const SessionValue&) = delete;
    SessionValue& operator=(const SessionValue&) = delete;

    bool made() const { return value_ != nullptr; }
    T& get() {
        if (value_ == nullptr) value_ = new T();
        return *value_;
    }
    void reset() {
        T* value = value_;
        value_ = nullptr;
        delete value;
    }

private:
    T* value_ = nullptr;
};

}  // namespace ov::engine
