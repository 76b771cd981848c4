#pragma once
// Entering the library: what the exported entry function does. Call it from the entry function, declared with the
// interface's own types, passing the engine's three arguments through:
//   extern "C" OV_ENGINE_EXPORT std::uint8_t my_entry(ov::abi::GetProcAddress lookup, void* library,
//                                                     ov::abi::Initialization* initialization) {
//       return ov::engine::enter(lookup, library, initialization);
//   }
#include <cstdint>

#define OV_ENGINE_EXPORT __attribute__((visibility("default")))

namespace ov::abi {
struct Initialization;
using GetProcAddress = void (*(*)(const char* name))();
}  // namespace ov::abi

namespace ov::engine {

// Binds the engine's interface, refuses an engine older than 4.5, and fills the engine's initialization record
// (minimum level Scene, our initialize and deinitialize callbacks). True when the library may load.
std::uint8_t enter(abi::GetProcAddress lookup, void* library, abi::Initialization* initialization);

}  // namespace ov::engine
