// The library's one exported symbol, named by game/ov_client.gdextension. The classes of the library record
// themselves from their own source files; the binding registers them when the engine reaches the Scene level.
#include <cstdint>

#include "engine/startup.h"

extern "C" OV_ENGINE_EXPORT std::uint8_t ov_library_init(ov::abi::GetProcAddress lookup, void* library,
                                                         ov::abi::Initialization* initialization) {
    return ov::engine::enter(lookup, library, initialization);
}
