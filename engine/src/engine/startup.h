#pragma once
// Entering the library: what the exported entry function does. Call it from the entry function, passing the
// engine's three arguments through:
//   extern "C" OV_ENGINE_EXPORT std::uint8_t my_entry(void* lookup, void* library, void* initialization) {
//       return ov::engine::enter(lookup, library, initialization);
//   }
#include <cstdint>

#define OV_ENGINE_EXPORT __attribute__((visibility("default")))

namespace ov::engine {

// Binds the engine's interface, refuses an engine older than 4.5, and fills the engine's initialization record
// (minimum level Scene, our initialize and deinitialize callbacks). True when the library may load.
std::uint8_t enter(void* lookup, void* library, void* initialization);

}  // namespace ov::engine
