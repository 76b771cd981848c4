#include <cstdint>

#include "engine/startup.h"

extern "C" OV_ENGINE_EXPORT std::uint8_t ov_test_init(void* lookup, void* library, void* initialization) {
    return ov::engine::enter(lookup, library, initialization);
}
