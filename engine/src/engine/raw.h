#pragma once
// Engine values in their plain forms, for interface calls that take a pointer to one, and the binding's caches of
// engine values and engine function pointers. Internal to the binding.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/interface.h"
#include "engine/variant.h"

namespace ov::engine::detail {

gd::Constructor ptr_constructor(Type type, std::int32_t index);
gd::Destructor ptr_destructor(Type type);
gd::FromType from_type(Type type);
gd::ToType to_type(Type type);

// A String or StringName in the engine's plain 8-byte form.
template <Type T>
class Raw {
public:
    explicit Raw(std::string_view text);
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    ~Raw() { ptr_destructor(T)(storage_); }
    void* get() { return storage_; }
    const void* get() const { return storage_; }

private:
    alignas(8) unsigned char storage_[8]{};
};
using RawString = Raw<Type::String>;
using RawName = Raw<Type::StringName>;

std::string utf8_of_string(const void* string);
std::string utf8_of_name(const void* name);

// A StringName made once and kept until the engine shuts the library down.
const RawName& interned(std::string_view text);

// Work for the end of the engine session: `release` destroys cached engine values (run at the Scene-level
// shutdown, after the registered shutdown work); `forget` drops cached function pointers (run when the library is
// entered again and at the Core-level shutdown).
struct CacheHooks {
    CacheHooks(void (*release)(), void (*forget)());
};
void release_engine_values();
void forget_engine();

}  // namespace ov::engine::detail
