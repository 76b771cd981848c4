#include "common/seeded_hash.h"

#include <chrono>
#include <random>

#include "common/random.h"

namespace ov {

std::uint64_t fresh_hash_seed() noexcept {
    struct Generator {
        WyRand rng;
        Generator() {
            // Read once per thread; a system without an entropy source still has the clock and the address.
            std::uint64_t entropy = reinterpret_cast<std::uintptr_t>(this);
            try {
                std::random_device device;
                entropy ^= static_cast<std::uint64_t>(device()) << 32 ^ device();
            } catch (...) {
            }
            rng.state = mix64(entropy ^
                              static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
        }
    };
    thread_local Generator g;
    return g.rng.next();
}

}  // namespace ov
