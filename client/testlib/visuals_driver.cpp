/*
 * Lets a test script call operations and set fields on ship, station and news nodes that it passes
 * in. Each method first casts the node to the expected visual class and throws invalid_argument if
 * it is something else, so a wrong node fails at the call instead of doing nothing. Most calls
 * forward to one operation. The station calls for destruction, capture and sync write several
 * fields in a set order and share the is_destroyed flag, which decides whether the picture has to
 * change.
 */
#include "visuals_driver.h"

#include <stdexcept>

#include "entities/ship_visual.h"
#include "entities/station_visual.h"
#include "ui/news_panel.h"

namespace ov::testlib {

OV_CLASS(VisualsDriver);

namespace {

OvShipVisual& ship_of(const engine::Node& node) {
    auto* ship = engine::cast<OvShipVisual>(node);
    if (ship == nullptr) throw std::invalid_argument("not a ship visual");
    return *ship;
}

OvStationVisual& station_of(const engine::Node& node) {
    auto* station = engine::cast<OvStationVisual>(node);
    if (station == nullptr) throw std::invalid_argument("not a station visual");
    return *station;
}

OvNewsPanel& news_of(const engine::Node& node) {
    auto* panel = engine::cast<OvNewsPanel>(node);
    if (panel == nullptr) throw std::invalid_argument("not a news panel");
    return *panel;
}

}  // namespace

void VisualsDriver::bind(engine::Class<VisualsDriver>& c) {
    c.method<&VisualsDriver::update_cloak>("update_cloak", "ship");
    c.method<&VisualsDriver::rebuild_sprite>("rebuild_sprite", "ship", "hull");
    c.method<&VisualsDriver::reappear>("reappear", "ship", "x", "y");
    c.method<&VisualsDriver::special_refired>("special_refired", "ship", "kind");
    c.method<&VisualsDriver::server_marker>("server_marker", "ship", "shown", "at");
    c.method<&VisualsDriver::spark_life>("spark_life", "ship", "index");
    c.method<&VisualsDriver::station_shield_hit>("station_shield_hit", "station");
    c.method<&VisualsDriver::station_destroyed>("station_destroyed", "station");
    c.method<&VisualsDriver::station_captured>("station_captured", "station", "team");
    c.method<&VisualsDriver::station_synced>("station_synced", "station", "team", "down");
    c.method<&VisualsDriver::recolour>("recolour", "station");
    c.method<&VisualsDriver::news_push>("news_push", "panel", "text", "with_icon");
    c.method<&VisualsDriver::news_tick>("news_tick", "panel", "dt");
}

void VisualsDriver::update_cloak(const engine::Node& ship) { ship_of(ship).update_cloak_visual(); }

void VisualsDriver::rebuild_sprite(const engine::Node& ship, const std::string& hull) {
    auto& visual = ship_of(ship);
    // The hull id is written before the rebuild because rebuild_sprite takes no argument and so
    // can learn of the new hull only from the visual itself.
    visual.ship_def_id = hull;
    visual.rebuild_sprite();
}

void VisualsDriver::reappear(const engine::Node& ship, float x, float y) { ship_of(ship).reappear_at(x, y); }

void VisualsDriver::special_refired(const engine::Node& ship, const std::string& kind) {
    ship_of(ship).on_special_refired(kind);
}

void VisualsDriver::server_marker(const engine::Node& ship, bool shown, engine::Vector2 at) {
    auto& visual = ship_of(ship);
    visual.show_server_marker = shown;
    visual.server_position = at;
}

double VisualsDriver::spark_life(const engine::Node& ship, std::int64_t index) {
    // An index that is negative or past the last spark makes at() throw.
    return ship_of(ship).spark_lifetimes.at(static_cast<std::size_t>(index));
}

void VisualsDriver::station_shield_hit(const engine::Node& station) { station_of(station).shield_flash_timer = 0.3F; }

void VisualsDriver::station_destroyed(const engine::Node& station) {
    auto& visual = station_of(station);
    // A station already down is left untouched, so a repeated call does not play the explosion
    // again or swap the picture twice.
    if (visual.is_destroyed) return;
    visual.play_explosion();
    visual.team = 255;
    visual.structure_hp = visual.shield_hp = 0.0F;
    // Team, hit points and flag are all written before the swap, so swap_to_ruined_visual runs on
    // a station whose state is already that of a ruin.
    visual.is_destroyed = true;
    visual.swap_to_ruined_visual();
}

void VisualsDriver::station_captured(const engine::Node& station, std::int64_t team) {
    auto& visual = station_of(station);
    visual.team = team;
    // A capture refills the structure to its maximum but writes no shield value. If the station
    // was a ruin, the flag is cleared before rebuild_visual so that the rebuild sees a standing
    // station.
    visual.structure_hp = visual.max_structure;
    if (visual.is_destroyed) {
        visual.is_destroyed = false;
        visual.rebuild_visual();
    }
    visual.color_refresh_counter = 9;
}

void VisualsDriver::station_synced(const engine::Node& station, std::int64_t team, bool down) {
    auto& visual = station_of(station);
    visual.team = team;
    // The picture changes only when `down` differs from the flag. Syncing a ruin with down = true,
    // for example, just writes the team and the counter. Unlike station_destroyed this plays no
    // explosion, and it writes no hit points.
    if (down && !visual.is_destroyed) {
        visual.is_destroyed = true;
        visual.swap_to_ruined_visual();
    } else if (!down && visual.is_destroyed) {
        visual.is_destroyed = false;
        visual.rebuild_visual();
    }
    visual.color_refresh_counter = 9;
}

void VisualsDriver::recolour(const engine::Node& station) { station_of(station).update_relationship_color(); }

void VisualsDriver::news_push(const engine::Node& panel, const std::string& text, bool with_icon) {
    news_of(panel).push_item(text, with_icon);
}

void VisualsDriver::news_tick(const engine::Node& panel, double dt) { news_of(panel).tick(static_cast<float>(dt)); }

}  // namespace ov::testlib
