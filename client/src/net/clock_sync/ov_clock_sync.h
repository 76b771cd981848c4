#pragma once
// The "ClockSync" autoload: pings the zone server every two seconds and keeps the estimate of its clock that the
// client world runs on.

#include <cstdint>

#include "engine/engine.h"
#include "net/clock_sync.h"

namespace ov {

class OvClockSync : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<OvClockSync>& c);
    void ready() {}
    void process(double delta);

    // One ping reply, stamped with our clock as it arrives.
    void add_sample(std::uint64_t sent, std::uint64_t server_time);

    // Server time minus the engine's millisecond counter.
    std::int64_t offset_ms() const { return sync.offset_ms; }
    double mean_rtt_ms() const { return sync.mean_rtt_ms; }
    double rtt_std_dev_ms() const { return sync.rtt_std_dev_ms; }

    ClockSync sync;
};

}  // namespace ov
