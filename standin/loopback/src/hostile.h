#pragma once
// The hostile zone server: what a broken or malicious zone server could send a pilot after a valid login. Every
// message is well formed, of any kind, its fields filled from their declared field lists with hostile values: NaN
// and infinities, ids of 0, 2^63 and 2^64-1, unknown definition ids, invalid UTF-8 (which costs the client that
// frame), control characters and markup, the same object spawned or removed twice, zone data again mid-flight,
// docking and undocking out of order. Now and then a burst of 10,000 messages goes out in one tick, and a link is
// dropped. Everything follows from one seed.
//
// When its time is up (counted while a pilot is linked), each linked pilot gets the zone's normal entry again and
// one chat line that says the stream is over; from then on the zone is a normal one, and each later entry ends
// with the same line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "def/registry.h"
#include "protocol/server_msg.h"

namespace ov::loopback {

class Link;
class Zone;

struct HostileOptions {
    std::uint64_t seed = 1;
    float seconds = 5.0F;  // how long the stream lasts, counted while a pilot is linked
};

// The line that ends the stream; the seed follows it.
inline constexpr std::string_view kHostileOverLine = "The hostile stream is over; the zone is normal again. Seed ";

inline constexpr std::size_t kHostileBurst = 10000;

// Seeded hostile messages for one pilot.
class HostileMessages {
public:
    HostileMessages(std::uint64_t seed, std::uint64_t pilot, std::string pilot_name, const Registry& registry,
                    std::string zone_url);

    // One message of that kind (the variant index of ServerMsg).
    ServerMsg make(std::size_t kind);
    // One message of any kind but a zone transfer, which the stream sends only where it drops a link; now and
    // then the message before it once more.
    ServerMsg next();
    // A zone transfer of the pilot to a link that will not take it.
    ServerMsg transfer();

    std::mt19937_64& rng() noexcept { return rng_; }

    struct Filler;

private:
    std::mt19937_64 rng_;
    std::uint64_t pilot_;
    std::string pilot_name_;
    std::vector<std::uint64_t> ids_;  // a few ids that come back again and again
    std::vector<std::string> defs_;   // every definition id the registry knows
    std::vector<std::string> urls_;   // none leaves this machine
    std::optional<ServerMsg> last_;
};

// The stream over every linked pilot, stepped with the zones.
class HostileStream {
public:
    HostileStream(HostileOptions options, const Registry& registry, std::string zone_url);
    ~HostileStream();

    // A pilot's link has entered a zone (after its normal entry).
    void entered(const std::shared_ptr<Link>& link, std::uint64_t pilot, Zone& zone);
    // The link is gone.
    void left(const Link* link);
    void step(float dt);
    bool over() const noexcept { return over_; }
    std::uint64_t seed() const noexcept { return options_.seed; }

private:
    struct Linked;

    void end_stream();

    HostileOptions options_;
    const Registry& registry_;
    std::string zone_url_;
    std::mt19937_64 schedule_;
    std::vector<std::unique_ptr<Linked>> linked_;
    float elapsed_ = 0.0F;
    float next_burst_ = 0.0F;
    float next_drop_ = 0.0F;
    std::uint64_t entries_ = 0;
    std::uint64_t sent_ = 0;
    bool over_ = false;
};

}  // namespace ov::loopback
