#pragma once
// The strip along the bottom of the flight display: ping, the game link's traffic and the frame rate.
#include "engine/engine.h"

namespace ov {

class OvInfoBar : public engine::Extension<engine::MarginContainer> {
public:
    static void bind(engine::Class<OvInfoBar>& c);

    engine::Color text_color{1.0F, 1.0F, 1.0F, 1.0F};
    // The link figures: written by the flight display from the network socket, not seen by the engine.
    float rx_kbps = 0.0F;
    float tx_kbps = 0.0F;
    float rx_pps = 0.0F;
    float tx_pps = 0.0F;
    float tx_fps = 0.0F;
    float tx_batch_avg = 0.0F;
    float latency = 0.013F;  // seconds
    float frame_rate = 120.0F;

    void set_latency(float value);
    void set_frame_rate(float value);
    void set_text_color(engine::Color value);
    void update_color() const;
    void update_display() const;
    void ready();
};

}  // namespace ov
