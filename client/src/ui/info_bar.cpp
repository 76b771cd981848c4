/*
 * Formats connection and frame figures into a left, a centre and a right label. The setters for
 * latency, frame rate and colour store the value and refresh at once, while the rx and tx fields
 * are plain members that show at the next update_display. Text and colour are refreshed
 * separately, and ready does both once the node is in the tree.
 */
#include "ui/info_bar.h"

#include "ui/number_text.h"
#include "ui/widget_support.h"

namespace ov {

OV_CLASS(OvInfoBar);

void OvInfoBar::bind(engine::Class<OvInfoBar>& c) {
    c.describe("Latency / FPS info bar at screen edge.");
    c.method<&OvInfoBar::set_latency>("set_latency", "value");
    c.method<&OvInfoBar::set_frame_rate>("set_frame_rate", "value");
    c.method<&OvInfoBar::set_text_color>("set_text_color", "value");
    c.method<&OvInfoBar::update_color, engine::not_const>("update_color");
    c.method<&OvInfoBar::update_display, engine::not_const>("update_display");
    c.exported<&OvInfoBar::latency, &OvInfoBar::set_latency>("latency", "value");
    c.exported<&OvInfoBar::frame_rate, &OvInfoBar::set_frame_rate>("frame_rate", "value");
    c.exported<&OvInfoBar::text_color, &OvInfoBar::set_text_color>("text_color", "value");
    c.callback<&OvInfoBar::ready>("_ready");
}

void OvInfoBar::set_latency(float value) {
    latency = value;
    update_display();
}
void OvInfoBar::set_frame_rate(float value) {
    frame_rate = value;
    update_display();
}
void OvInfoBar::set_text_color(engine::Color value) {
    text_color = value;
    update_color();
}

void OvInfoBar::update_display() const {
    // A setter may run before the labels can be reached; the value is kept and ready shows it.
    if (!is_inside_tree()) return;
    // Latency is stored in seconds and shown in milliseconds: 0.013 becomes 13.0.
    const float ms = latency * 1000.0F;
    ui::require<engine::Label>(*this, "%Left").set_text("Ping: " + format_fixed(ms, 1) + " ms Current");
    // The centre label is optional, unlike the two outer ones, which are fetched with require.
    // Whoever writes the link fields must call update_display, or a setter that does, for them to
    // appear.
    if (auto center = find<engine::Label>("%Center")) {
        center.set_text("Rx: " + format_fixed(rx_pps, 0) + " pkt/s " + format_fixed(rx_kbps, 1) +
                        " kbps | Tx: " + format_fixed(tx_pps, 0) + " pkt/s " + format_fixed(tx_kbps, 1) +
                        " kbps | Flush: " + format_fixed(tx_fps, 0) + "/s (" + format_fixed(tx_batch_avg, 1) +
                        " msg/flush)");
    }
    ui::require<engine::Label>(*this, "%Right").set_text("FPS: " + format_fixed(frame_rate, 0));
}

void OvInfoBar::update_color() const {
    if (!is_inside_tree()) return;
    ui::set_font_color(ui::require<engine::Label>(*this, "%Left"), text_color);
    ui::set_font_color(ui::require<engine::Label>(*this, "%Right"), text_color);
    // Skipped when the scene has no centre label, as in update_display.
    if (auto center = find<engine::Label>("%Center")) ui::set_font_color(center, text_color);
}

void OvInfoBar::ready() {
    update_color();
    update_display();
}

}  // namespace ov
