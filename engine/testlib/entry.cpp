/*
 * Exports the C entry point, which passes its arguments unchanged to engine::enter and returns its
 * result.
 */
#include <cstdint>

#include "engine/startup.h"

extern "C" OV_ENGINE_EXPORT std::uint8_t ov_test_init(ov::abi::GetProcAddress lookup, void* library,
                                                      ov::abi::Initialization* initialization) {
    return ov::engine::enter(lookup, library, initialization);
}
