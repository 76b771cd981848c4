/*
 * Runs the flight interface: enter instances the shared game scene, finds its widgets by path and
 * adds a weapons panel built in code, and update steps the respawn and warp timers and copies
 * world state into the widgets. Bars, weapons and target are fed each frame while there is a local
 * ship, the radar about 15 times a second, and the info bar, player info and player list twice a
 * second. For a looked-up widget, an empty optional means the scene had no such node, and an empty
 * handle means the node has since gone.
 */
#include "ui/ui_controller/undocked_scene.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "net/clock_sync/ov_clock_sync.h"
#include "net/socket/network_socket.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {
namespace {

constexpr float kHudPeriod = 0.5F;
constexpr float kRadarPeriod = 0.06666667F;  // 15 a second

// The engine's own enum values as plain integers, which is how the setters below take them.
// Ignoring the mouse lets clicks pass through the display to what lies behind it.
constexpr std::int64_t kMouseIgnore = 2;
constexpr std::int64_t kShrinkBegin = 0;
constexpr std::int64_t kShrinkEnd = 8;
constexpr std::int64_t kAlignCentre = 1;

constexpr engine::Color kCaption{0.6F, 0.6F, 0.6F, 1.0F};
constexpr engine::Color kGreen{0.0F, 1.0F, 0.0F, 1.0F};
constexpr engine::Color kYellow{1.0F, 1.0F, 0.0F, 1.0F};
constexpr engine::Color kUnlit{0.1F, 0.1F, 0.1F, 1.0F};
constexpr engine::Color kEmptyGrey{0.5F, 0.5F, 0.5F, 1.0F};
constexpr engine::Color kActiveCyan{0.0F, 1.0F, 1.0F, 1.0F};
constexpr engine::Color kCoolingOrange{1.0F, 0.5F, 0.0F, 1.0F};
constexpr engine::Color kWarpGreen{0.25F, 0.85F, 0.45F, 1.0F};

// The rows are fixed in number and refresh walks the rows, so a fifth missile bank or a tenth
// special is not shown.
constexpr std::size_t kMissileRows = 4;
constexpr std::size_t kSpecialRows = 9;

template <class T>
std::optional<engine::Handle<T>> lookup(const engine::Node& root, std::string_view path) {
    // A missing node and a node of another class both come back empty. A handle is kept rather
    // than the node, since the tree can free the node while the phase still runs.
    auto found = root.find<T>(path);
    if (!found) return std::nullopt;
    return engine::Handle<T>(found);
}

// The autoload `name` under the tree's root, when it is there and of that class.
template <class T>
T* autoload(const OvWorld& world, std::string_view name) {
    // Tested first, because a node outside the tree has no tree to ask for the root.
    if (!world.is_inside_tree()) return nullptr;
    return engine::cast<T>(world.get_tree().get_root().get_node_or_null(name));
}

engine::Label caption_label(std::string_view text, engine::Color colour, bool centred) {
    auto label = engine::make<engine::Label>();
    // Serves for fixed headings and also for the missile and special rows, which start with empty
    // text and are filled in by show_row.
    label.set_text(text);
    label.add_theme_font_size_override("font_size", 9);
    label.add_theme_color_override("font_color", colour);
    if (centred) label.set_horizontal_alignment(kAlignCentre);
    label.set_mouse_filter(kMouseIgnore);
    return label;
}

engine::PanelContainer styled_panel(engine::Color colour) {
    auto panel = engine::make<engine::PanelContainer>();
    panel.add_theme_stylebox_override("panel", make_panel_style(colour));
    panel.set_mouse_filter(kMouseIgnore);
    return panel;
}

engine::VBoxContainer column(std::int64_t separation) {
    auto box = engine::make<engine::VBoxContainer>();
    box.add_theme_constant_override("separation", separation);
    box.set_mouse_filter(kMouseIgnore);
    return box;
}

engine::Color dot_colour(const std::vector<WeaponSlotEntry>& entries, std::size_t i) {
    // A mount with no entry, or with an unnamed one, stays dark. Four mounts with two named, ready
    // guns show two green dots and two dark ones.
    if (i >= entries.size() || entries[i].name.empty()) return kUnlit;
    return entries[i].ready ? kGreen : kYellow;
}

void colour_dots(const std::vector<engine::Handle<engine::ColorRect>>& dots,
                 const std::vector<WeaponSlotEntry>& entries) {
    // Dot and weapon are matched by index alone, so the dots must be stored in the order of the
    // hull's mounts.
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (auto dot = dots[i].get()) dot.set_color(dot_colour(entries, i));
}

// Shows `text` in `colour` on the row, or hides the row without an entry.
void show_row(const engine::Handle<engine::Label>& row,
              const std::optional<std::pair<std::string, engine::Color>>& line) {
    auto label = row.get();
    if (!label) return;
    if (!line) {
        label.hide();
        return;
    }
    label.set_text(line->first);
    label.add_theme_color_override("font_color", line->second);
    label.show();
}

std::pair<std::string, engine::Color> missile_line(const MissileBankEntry& bank) {
    std::string state;
    engine::Color colour;
    // Tested before ready, so a bank with nothing left reads EMPTY whether or not it is reloading.
    if (bank.quantity == 0) {
        state = "EMPTY";
        colour = kEmptyGrey;
    } else if (!bank.ready) {
        state = cooldown_text(bank.reload_remaining);
        colour = kYellow;
    } else {
        state = "RDY";
        colour = kGreen;
    }
    // A bank named A with 3 of 8 left and 2.1 seconds to reload gives "A 3/8 3s".
    return {fmt::format("{} {}/{} {}", bank.name, bank.quantity, bank.max_quantity, state), colour};
}

std::pair<std::string, engine::Color> special_line(const SpecialSlotEntry& special, std::size_t row) {
    std::string state;
    engine::Color colour;
    // Active wins over ready, and the cooldown is shown when neither holds.
    if (special.active) {
        state = "ACTIVE";
        colour = kActiveCyan;
    } else if (special.ready) {
        state = "READY";
        colour = kGreen;
    } else {
        state = cooldown_text(special.cooldown_remaining);
        colour = kCoolingOrange;
    }
    // A special without counted charges would carry -1 here and show none; nothing produces one yet.
    const auto max_count = static_cast<std::int64_t>(special.uses_max);
    const std::string charges = max_count == -1 ? "" : fmt::format(" {}/{}", special.uses_left, max_count);
    // Rows count from 0 and their labels from 1: a ready special named A in row 0 with 2 of 3
    // charges gives " [1] A 2/3 READY".
    return {fmt::format(" [{}] {}{} {}", row + 1, special.name, charges, state), colour};
}

void set_status_bar(const std::optional<engine::Handle<engine::Control>>& bar, float current, float max) {
    if (!bar) return;
    // The bar is known here just as a Control, so its method is called by name; the floats are
    // widened because the engine's own number type is a double.
    if (auto control = bar->get())
        control.call("set_values", static_cast<double>(current), static_cast<double>(max), false);
}

void clear_target(const std::optional<engine::Handle<engine::Control>>& panel) {
    if (!panel) return;
    if (auto control = panel->get()) control.call("clear_info");
}

}  // namespace

engine::Ref<engine::StyleBoxFlat> make_panel_style(engine::Color color) {
    // Each call makes a new style, so a later change to one panel's box does not reach the others.
    auto style = engine::make<engine::StyleBoxFlat>();
    style->set_bg_color(color);
    style->set_corner_radius_all(1);
    style->set_content_margin_all(2.0);
    return style;
}

std::string cooldown_text(float seconds) {
    // Rounded up, so that 0.2 seconds still reads "1s" and "0s" appears once nothing is left.
    const double up = std::ceil(static_cast<double>(seconds));
    std::uint32_t whole = 0;
    // The range is checked before the cast, because converting a double that does not fit the
    // integer is undefined. Larger values stop at the top of the range, and negative ones give 0.
    if (up >= 4294967295.0)
        whole = 4294967295U;
    else if (up > 0.0)  // NaN lands here as 0 too
        whole = static_cast<std::uint32_t>(up);
    return fmt::format("{}s", whole);
}

// ---- The weapons and tactical panel ----

WeaponsPanel WeaponsPanel::build(const engine::Control& top_ui) {
    // The nodes belong to the tree once added; what is returned holds handles to them and can be
    // moved about freely.
    WeaponsPanel out;
    auto panel = styled_panel({0.12F, 0.12F, 0.12F, 0.92F});
    panel.set_name("WeaponsTactical");
    // Keeps the panel at its content's size, at the right and top of the space its parent gives
    // it, instead of stretching it.
    panel.set_h_size_flags(kShrinkEnd);
    panel.set_v_size_flags(kShrinkBegin);

    auto outer = column(2);
    panel.add_child(outer);
    outer.add_child(caption_label("WEAPONS / TACTICAL", kCaption, true));
    auto pair = engine::make<engine::HBoxContainer>();
    pair.add_theme_constant_override("separation", 2);
    pair.set_mouse_filter(kMouseIgnore);
    outer.add_child(pair);

    auto missiles = styled_panel({0.15F, 0.12F, 0.08F, 0.95F});
    missiles.set_custom_minimum_size({68.0F, 0.0F});
    auto missile_column = column(0);
    missiles.add_child(missile_column);
    missile_column.add_child(caption_label("Missiles", kCaption, false));
    // The rows are made once and hidden. In flight, refresh just sets their text and shows or
    // hides them, with no nodes added or removed.
    for (std::size_t i = 0; i < kMissileRows; ++i) {
        auto row = caption_label("", kGreen, false);
        row.hide();
        missile_column.add_child(row);
        out.missile_rows.emplace_back(row);
    }
    pair.add_child(missiles);

    auto hardpoints = styled_panel({0.15F, 0.2F, 0.1F, 0.95F});
    hardpoints.set_custom_minimum_size({70.0F, 70.0F});
    auto hardpoint_column = column(0);
    hardpoints.add_child(hardpoint_column);
    hardpoint_column.add_child(caption_label("Hardpoints", kCaption, true));
    // A plain Control, not a container, so nothing lays its children out again and the dots stay
    // where rebuild_dots puts them.
    auto area = engine::make<engine::Control>();
    // Also the measure rebuild_dots scales the hull to, so a change here changes the spread of the
    // dots.
    area.set_custom_minimum_size({62.0F, 52.0F});
    area.set_mouse_filter(kMouseIgnore);
    hardpoint_column.add_child(area);
    pair.add_child(hardpoints);

    auto specials = styled_panel({0.08F, 0.12F, 0.18F, 0.95F});
    auto special_column = column(0);
    specials.add_child(special_column);
    special_column.add_child(caption_label("SPECIALS", kCaption, false));
    for (std::size_t i = 0; i < kSpecialRows; ++i) {
        auto row = caption_label("", kGreen, false);
        row.hide();
        special_column.add_child(row);
        out.special_rows.emplace_back(row);
    }
    outer.add_child(specials);

    top_ui.add_child(panel);
    out.panel = engine::Handle<engine::PanelContainer>(panel);
    out.hardpoint_area = engine::Handle<engine::Control>(area);
    return out;
}

void WeaponsPanel::rebuild_dots(const OvWorld& world, const std::string& hull_id) {
    // Recorded before the returns below, so a hull without mount lists is tried once and not again
    // each frame.
    dots_hull_id = hull_id;
    for (auto* dots : {&gun_dots, &turret_dots}) {
        for (const auto& dot : *dots)
            if (auto node = dot.get()) node.queue_free();
        // The old nodes live until the end of the frame, but their handles go now, so the new dots
        // start at index 0.
        dots->clear();
    }
    const auto mounts = world.ship_def_point_lists(hull_id);
    if (!mounts) return;
    auto area = hardpoint_area.get();
    if (!area) throw std::logic_error("the weapons panel's hardpoint area is gone");

    const engine::Vector2 size = area.get_custom_minimum_size();
    // Starting at 1 keeps the division below away from zero when there are no mounts or all sit at
    // the origin.
    float extent = 1.0F;
    for (const auto* list : {&mounts->first, &mounts->second})
        for (const auto& [x, y] : *list) {
            extent = std::max(extent, std::fabs(x));
            extent = std::max(extent, std::fabs(y));
        }
    const engine::Vector2 centre{size.x / 2.0F, size.y / 2.0F};
    // The farthest coordinate lands 10 pixels short of the edge on the shorter side. For an area
    // of 62 by 52 that leaves 16 pixels, so an extent of 8 gives a scale of 2, and a mount at (8,
    // -4) is centred on (47, 34). One scale for both axes keeps the hull's proportions.
    const float scale = (std::min(size.x, size.y) / 2.0F - 10.0F) / extent;

    auto place = [&](const MountPoints& points, float side, std::vector<engine::Handle<engine::ColorRect>>& into) {
        // A position is the dot's top left corner, so half its side is taken off to centre it on
        // the mount.
        const float half = side / 2.0F;
        for (const auto& [x, y] : points) {
            auto dot = engine::make<engine::ColorRect>();
            dot.set_custom_minimum_size({side, side});
            dot.set_size({side, side});
            // Mount y grows upward on screen.
            dot.set_position({centre.x + x * scale - half, centre.y - y * scale - half});
            dot.set_color(kUnlit);
            dot.set_mouse_filter(kMouseIgnore);
            area.add_child(dot);
            into.emplace_back(dot);
        }
    };
    // The first list holds the guns and the second the turrets, whose dots are a pixel larger.
    place(mounts->first, 5.0F, gun_dots);
    place(mounts->second, 6.0F, turret_dots);
}

void WeaponsPanel::refresh(const OvWorld& world) const {
    const auto snapshot = world.local_weapons_snapshot();
    // Without a snapshot the panel keeps what it last showed.
    if (!snapshot) return;
    colour_dots(gun_dots, snapshot->guns);
    colour_dots(turret_dots, snapshot->turrets);
    for (std::size_t i = 0; i < missile_rows.size(); ++i) {
        // Stays empty for a row past the end of the list, which makes show_row hide it; a bank
        // that has gone thus leaves no old text behind.
        std::optional<std::pair<std::string, engine::Color>> line;
        if (i < snapshot->missiles.size()) line = missile_line(snapshot->missiles[i]);
        show_row(missile_rows[i], line);
    }
    for (std::size_t i = 0; i < special_rows.size(); ++i) {
        std::optional<std::pair<std::string, engine::Color>> line;
        if (i < snapshot->specials.size()) line = special_line(snapshot->specials[i], i);
        show_row(special_rows[i], line);
    }
}

// ---- The flight phase ----

void UndockedScene::enter(engine::Node owner, OvWorld&) {
    engine::print("[UI] Entered undocked phase");
    auto layer = add_game_ui(owner);
    // With no scene the widget members stay empty. The later steps check for that, so update still
    // runs the world's timers and notices a docking.
    if (!layer) return;

    shield_bar = lookup<engine::Control>(layer, "Undocked/TopUI/TopCenter/StatusBarList/ShieldUI");
    energy_bar = lookup<engine::Control>(layer, "Undocked/TopUI/TopCenter/StatusBarList/EnergyUI");
    structure_bar = lookup<engine::Control>(layer, "Undocked/TopUI/TopCenter/StatusBarList/StructureUI");
    velocity_bar = lookup<engine::Control>(layer, "Undocked/TopUI/TopCenter/StatusBarList/VelocityUI");
    target_panel = lookup<engine::Control>(layer, "Undocked/BottomUI/TargetInfo");
    radar = lookup<OvRadar>(layer, "Undocked/BottomUI/Radar");  // a node of another class is never fed

    // The scene is shared between phases, so this one shows its own part and hides two others.
    if (auto node = layer.find<engine::Control>("Undocked")) node.show();
    if (auto node = layer.find<engine::Control>("MainMenu")) node.hide();
    if (auto node = layer.find<engine::Control>("ServerMessage")) node.hide();
    if (auto node = layer.find<engine::Control>("Undocked/TopUI/RightPadding")) node.queue_free();
    // Runs once TopUI is found; without it the phase has no weapons panel, and show_local_ship
    // skips it.
    if (auto top = layer.find<engine::Control>("Undocked/TopUI")) weapons_panel = WeaponsPanel::build(top);

    info_bar = lookup<OvInfoBar>(layer, "Undocked/BottomUI/InfoBar");
    current_info = lookup<OvCurrentInfo>(layer, "Undocked/TopUI/LeftSide/CurrentInfo");
    online_players = lookup<OvOnlinePlayers>(layer, "Undocked/TopUI/LeftSide/OnlinePlayers");
    root = engine::Handle<engine::CanvasLayer>(layer);
}

void UndockedScene::exit(engine::Node) {
    // This drops handles only. The panel's nodes lie under the layer and go with it.
    weapons_panel.reset();
    if (root) {
        if (auto layer = root->get()) layer.queue_free();
        root.reset();
    }
}

PhaseRequest UndockedScene::update(OvWorld& world, float dt) {
    // Station ids start at 0, so a negative value means in flight. Checking first keeps the timers
    // from stepping in a frame that begins docked.
    if (world.docked_at() >= 0) return PhaseRequest::Docked;
    world.tick_respawn(dt);
    world.tick_warp_gate_spinup(dt);
    // Comes after the tick, so the text shows this frame's remaining time.
    show_warp_countdown(world);

    hud_refresh_timer -= dt;
    if (hud_refresh_timer <= 0.0F) {
        // Set to the full period, not added to it: a timer at -0.09 goes to 0.5, not 0.41. A long
        // frame therefore causes one refresh and no catching up.
        hud_refresh_timer = kHudPeriod;
        refresh_hud(world);
    }

    // With no local ship the target panel is cleared, while the bars, the weapons and the radar
    // keep their last values.
    if (const Ship* ship = world.local_ship())
        show_local_ship(world, *ship, dt);
    else
        clear_target(target_panel);

    // Asked again because the steps above can change the world; a docking in this frame is then
    // answered without waiting for the next.
    return world.docked_at() >= 0 ? PhaseRequest::Docked : PhaseRequest::Stay;
}

void UndockedScene::show_warp_countdown(const OvWorld& world) {
    if (!world.is_warp_gate_spinning_up()) {
        // Hidden rather than freed, so the next spin-up can use the same label.
        if (warp_label)
            if (auto label = warp_label->get()) label.hide();
        return;
    }
    // The label is made at the first spin-up and hangs under the layer, which frees it on exit.
    // Without a layer there is no countdown, but the spin-up itself goes on.
    if (!warp_label && root) {
        if (auto layer = root->get()) {
            auto label = engine::make<engine::Label>();
            label.set_name("WarpCountdown");
            label.set_position({10.0F, 10.0F});
            label.add_theme_font_size_override("font_size", 24);
            label.add_theme_color_override("font_color", kWarpGreen);
            label.set_mouse_filter(kMouseIgnore);
            layer.add_child(label);
            warp_label = engine::Handle<engine::Label>(label);
        }
    }
    if (!warp_label) return;
    if (auto label = warp_label->get()) {
        // One decimal is shown, so 2.96 seconds reads "3.0s".
        label.set_text(fmt::format("Warp in {:.1f}s — F to cancel", world.warp_gate_spinup_remaining_secs()));
        label.show();
    }
}

void UndockedScene::refresh_hud(const OvWorld& world) const {
    if (info_bar) {
        if (auto* bar = info_bar->get()) {
            bar->frame_rate = static_cast<float>(engine::Engine::singleton().get_frames_per_second());
            bar->update_display();
            if (auto* clock = autoload<OvClockSync>(world, "ClockSync")) {
                // The clock gives milliseconds and the bar is given seconds: 80 becomes 0.08.
                bar->latency = static_cast<float>(clock->mean_rtt_ms() / 1000.0);
                bar->update_display();
            }
            if (auto* socket = autoload<OvNetworkSocket>(world, "NetworkSocket")) {
                static const std::string call = "OvUiController._process";
                // Shared access is enough for reading. The hold lasts to the end of the block, and
                // so covers each use of the stats reference.
                const auto held = engine::hold(*socket, engine::Access::Shared, call);
                const LinkStats& stats = socket->link_stats();
                bar->rx_kbps = stats.rx_kbps;
                bar->tx_kbps = stats.tx_kbps;
                bar->rx_pps = stats.rx_pps;
                bar->tx_pps = stats.tx_pps;
                bar->tx_fps = stats.tx_fps;
                bar->tx_batch_avg = stats.tx_batch_avg;
                bar->update_display();
            }
        }
    }

    if (current_info) {
        if (auto* info = current_info->get()) {
            // Points into the world's player map, which nothing in this function changes. It stays
            // null when there is no local id or the map has no entry for it.
            const Player* player = nullptr;
            // The id itself, not its signed engine form: an id past 2^63 is still ours.
            if (const auto id = world.local.local_player_id) {
                auto found = world.world.players.find(*id);
                if (found != world.world.players.end()) player = &found->second;
            }
            info->player_name = world.session.auth_username;
            info->update_display();
            info->funds = world.account_funds();
            info->update_display();
            // With no player entry the team is -1 and score and bounty are 0, so values from an
            // earlier player do not linger.
            info->team = player ? player->team : -1;
            info->update_display();
            info->score = player ? player->score : 0;
            info->update_display();
            info->bounty = player ? player->bounty : 0;
            info->update_display();
        }
    }

    if (online_players) {
        if (auto* list = online_players->get()) {
            // Built anew on each refresh, so players who have left drop out without being tracked.
            list->players.clear();
            for (const auto& [id, entry] : world.galaxy_presence) {
                // Anything that is not human, and any entry without a name, is left off the list.
                if (entry.kind != PresenceKind::Human || entry.name.empty()) continue;
                list->players.push_back({.name = entry.name,
                                         .team = static_cast<std::int64_t>(entry.team),
                                         .zone = static_cast<std::int64_t>(entry.zone)});
            }
            list->refresh();
        }
    }
}

void UndockedScene::show_local_ship(const OvWorld& world, const Ship& ship, float dt) {
    // The maxima depend on the hull alone, so they are looked up when the hull changes and kept
    // for the frames between.
    if (ship.ship_def_id != maxima_hull_id) {
        // A hull the registry does not know shows empty bars rather than stopping the display every frame.
        bar_maxima = world.registry.find_ship(ship.ship_def_id) != nullptr
                         ? world.ship_def_stat_summary(ship.ship_def_id)
                         : HudBarMaxima{};
        maxima_hull_id = ship.ship_def_id;
    }
    set_status_bar(shield_bar, ship.shield_hp, bar_maxima.shield);
    set_status_bar(energy_bar, ship.energy, bar_maxima.energy);
    set_status_bar(structure_bar, ship.structure_hp, bar_maxima.structure);
    set_status_bar(velocity_bar, ship.velocity, bar_maxima.speed);

    if (weapons_panel) {
        // The panel remembers its own hull, apart from maxima_hull_id. Rebuilding comes before
        // refresh because new dots start dark and get their colours there, in the same frame.
        if (weapons_panel->dots_hull_id != ship.ship_def_id) weapons_panel->rebuild_dots(world, ship.ship_def_id);
        weapons_panel->refresh(world);
    }

    if (target_panel) {
        if (auto panel = target_panel->get()) {
            std::optional<TargetSummary> target;
            // A ship can have a target id for which the world returns no summary; that clears the
            // panel just as having no target does.
            if (ship.target) target = world.target_info(static_cast<std::int64_t>(*ship.target));
            if (!target) {
                panel.call("clear_info");
            } else {
                // The arguments go by position to a method called by name, so their order must
                // agree with that method, and no compiler checks it.
                panel.call("set_info", target->name, engine::Vector2{target->x, target->y},
                           engine::Vector2{ship.x, ship.y}, target->bounty, target->hostile,
                           static_cast<double>(target->shield_hp), static_cast<double>(target->structure_hp),
                           static_cast<std::int64_t>(target->team), target->art_path,
                           static_cast<double>(target->heading));
            }
        }
    }

    // Counts down here, so the radar's timer stands still while there is no local ship.
    radar_timer -= dt;
    if (radar_timer > 0.0F) return;
    // Reset before the checks below, so missing contacts are asked for again after a full period
    // and not on the next frame.
    radar_timer = kRadarPeriod;
    const auto contacts = world.radar_contacts();
    if (!contacts || !radar) return;
    auto* minimap = radar->get();
    if (minimap == nullptr) return;
    engine::Array points;
    for (const RadarPoint& dot : radar_points(*contacts)) {
        engine::Dictionary point;
        point.set("position", engine::Vector2{dot.position.x, dot.position.y});
        point.set("color", ui::to_engine(dot.color));
        points.push_back(point);
    }
    // The points are handed over as radar_points gave them; the centre goes along separately. Both
    // are set before the one redraw, so they belong to the same set of contacts.
    minimap->center_position = {contacts->center_x, contacts->center_y};
    minimap->radar_points = points;
    minimap->update_display();
}

}  // namespace ov
