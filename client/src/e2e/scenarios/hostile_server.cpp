// "hostile": against a hostile zone server (ov-loopback's hostile mode). After the login the zone sends a seeded
// stream of well-formed messages of every kind with hostile values, in bursts, and drops the link now and then;
// each dropped link must come back to a working session within 20 s, and no frame may take a second or more.
// Meanwhile the pilot goes about as a player would: the docked screen's four tabs one after another, an undock, the
// sector map and the galaxy map opened in flight, a dock again, and round once more; a stream long enough for a
// round must see each of those at least once. The zone then says the stream is over and sends its normal entry again.
// From there the client must hold what that entry sent and nothing the stream left: the pilot docked at home on its own
// team, as many pilots, ships, stations, shots and drops as after the first login, the chat log's rows within what
// its cap allows, and the rest of the memory in use back near its level then. Then the normal road: the pilot logs in
// again through the account service, as a player would after such a zone (the account's hangar comes with that login,
// not with a zone entry), an undock launches the ship on its own team, thrust moves it, and a chat line comes back.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"
#include "net/socket/network_socket.h"
#include "ui/chat.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    AwaitLogin,
    Stream,
    AwaitHome,
    Settle,
    LogOut,
    LogIn,
    AwaitAccount,
    Undock,
    AwaitLaunch,
    Thrust,
    Chat,
    AwaitChat,
};

constexpr std::string_view kOverLine = "The hostile stream is over;";
constexpr float kLinkBack = 20.0F;
constexpr double kMaxFrameGap = 1.0;
// After the normal entry, and with the chat log emptied, the process may hold this much more than after the first
// login: the engine its caches (among them the glyphs its fonts have drawn of the stream's many scripts) and the
// buffers that the stream's bursts widened. What the stream's objects would hold if a new entry kept them grows with
// the stream's length, past this within a minute of it. What the allocator keeps free is not counted.
constexpr std::uint64_t kMemorySlack = std::uint64_t{48} << 20;
// The chat log keeps the stream's newest rows, up to kChatShownCharsKept characters shown, each row in labels that
// the engine's text server lays out: the glyphs of the whole text and again of each wrapped line, its break points
// and its runs of script, font and direction. For the stream's texts (many scripts and marks, wrapped at the log's
// width) that comes to about 1.1 KiB a character shown, and for plain Latin text to under half of that; the log's rows
// may hold up to 1.5 KiB a character, 35 MiB when it is full. Emptied, the log gives back what its rows held.
constexpr std::uint64_t kChatCharMost = 1536;
constexpr std::uint64_t kChatLogMost = kChatShownCharsKept * kChatCharMost;

// The round that the pilot makes while the stream runs, one step each kRoundStep seconds.
constexpr std::array<std::string_view, 4> kDockedTabs{"ShipsTab", "EquipmentTab", "CargoTab", "TeamTab"};
constexpr float kRoundStep = 1.0F;
// A stream at least this long leaves time for a whole round, however the stream docks, moves and drops the pilot.
constexpr float kStreamForARound = 40.0F;

double mib(std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// The engine's own share of the memory: what its allocator holds for nodes, resources, shaped text and glyph caches.
std::uint64_t engine_bytes() {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(0, engine::OS::singleton().get_static_memory_usage()));
}

// While the stream runs, the memory is printed this often: a client that keeps what the stream sent grows from one
// line to the next, while one that keeps only what it bounds levels off.
constexpr float kMemoryEvery = 30.0F;

// What the client world holds, counted: its records and the scene nodes that show them (the rocks aside, which
// the zone adds as it goes). A snapshot replaces the records whole; the nodes and the zone's objects are kept
// apart from them, and only the world's own clearing takes away what an earlier zone left.
struct Census {
    std::size_t players = 0, ships = 0, projectiles = 0, stations = 0, position_histories = 0, stored_values = 0,
                cargo = 0, ship_nodes = 0, shot_nodes = 0, station_nodes = 0, drop_nodes = 0, wreck_nodes = 0,
                zone_objects = 0;
    bool operator==(const Census&) const = default;
};

Census census(const ScenarioCtx& ctx) {
    const OvWorld* w = ctx.world.get();
    if (w == nullptr) return {};
    const World& held = w->world;
    return {
        .players = held.players.size(),
        .ships = held.ships.size(),
        .projectiles = held.projectiles.size(),
        .stations = held.stations.size(),
        .position_histories = held.position_buffers.size(),
        .stored_values = held.aux_map.size(),
        .cargo = held.cargo_drops.size(),
        .ship_nodes = w->ship_spawner.visuals.nodes.size(),
        .shot_nodes = w->projectile_visuals.nodes.size() + w->flare_visuals.nodes.size(),
        .station_nodes = w->station_spawner.visuals.nodes.size(),
        .drop_nodes = w->cargo_drop_nodes.nodes.size(),
        .wreck_nodes = w->debris_visuals.nodes.size(),
        .zone_objects = w->zone_object_nodes.size() + w->meteor_nodes.nodes.size() + w->squad_base_nodes.nodes.size()};
}

std::string describe(const Census& c) {
    return fmt::format(
        "{} pilots, {} ships, {} shots, {} stations, {} position histories, {} stored values, {} drops; nodes: {} "
        "ships, {} shots, {} stations, {} drops, {} wrecks, {} zone objects",
        c.players, c.ships, c.projectiles, c.stations, c.position_histories, c.stored_values, c.cargo, c.ship_nodes,
        c.shot_nodes, c.station_nodes, c.drop_nodes, c.wreck_nodes, c.zone_objects);
}

class HostileServer final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.tick(ctx, kLimit, [&] {
                return fmt::format("timeout in phase {} after {} dropped links", static_cast<int>(clock.phase), drops);
            }))
            return *ended;
        const auto now = std::chrono::steady_clock::now();
        if (last_frame && clock.phase != Phase::AwaitLogin) {
            const double gap = std::chrono::duration<double>(now - *last_frame).count();
            longest_gap = std::max(longest_gap, gap);
            if (gap >= kMaxFrameGap) return fail(fmt::format("a frame took {:.2f} s in phase {}", gap, phase()));
        }
        last_frame = now;
        if (clock.phase <= Phase::Stream && stream_over(ctx)) {
            engine::print(
                "[e2e] hostile: the stream is over after {:.1f} s; {} dropped links came back; longest "
                "frame {:.3f} s; meanwhile the pilot flew {:.0f} s, was shown {} of the {} docked tabs, and opened "
                "the sector map {} times and the galaxy map {} times",
                ctx.elapsed, drops, longest_gap, flown, tabs_shown.count(), kDockedTabs.size(), sector_opened,
                galaxy_opened);
            if (stream_seconds >= kStreamForARound &&
                (flown <= 0.0F || !tabs_shown.all() || sector_opened == 0 || galaxy_opened == 0))
                return fail(fmt::format("in {:.0f} s of stream the pilot did not make a whole round", stream_seconds));
            return clock.go(Phase::AwaitHome);
        }
        switch (clock.phase) {
            case Phase::AwaitLogin:
                if (!local_player_present(ctx)) {
                    if (clock.over(30.0F)) return fail("no login within 30 s");
                    return Running{};
                }
                player_id = get_local_player_id(ctx);
                team = local_ship_team(ctx);
                return clock.go(Phase::Stream);
            case Phase::Stream:
                // Counted and weighed once the first login's nodes are made, before the zone's quiet second is over.
                if (!first_census && clock.phase_timer >= 0.5F) {
                    first_census = census(ctx);
                    first_login = memory();
                    print_memory(first_login, 0.0F);
                }
                stream_seconds += ctx.dt;
                if (stream_seconds >= next_memory_line) {
                    next_memory_line += kMemoryEvery;
                    print_memory(memory(), stream_seconds);
                }
                if (first_census && !reentering) go_round(ctx);
                return follow_links(ctx);
            case Phase::AwaitHome:
                if (is_docked(ctx) && local_player_present(ctx) && get_local_player_id(ctx) == player_id)
                    return clock.go(Phase::Settle);
                if (clock.over(15.0F))
                    return fail(fmt::format("not docked at home after the normal entry: docked {}, pilot {} of {}",
                                            is_docked(ctx), get_local_player_id(ctx), player_id));
                return Running{};
            case Phase::Settle: {
                if (clock.phase_timer < 1.0F) return Running{};
                if (!settled) {
                    // Measured once with the chat log as the stream left it, then again in the next frame, once
                    // the emptied log's labels are gone: the difference is what the log's rows held.
                    settled = memory();
                    if (!clear_chat_log(ctx)) return fail("the interface has no chat log to empty");
                    return Running{};
                }
                const Memory without_log = memory();
                const std::uint64_t log_share =
                    settled->allocated > without_log.allocated ? settled->allocated - without_log.allocated : 0;
                const Census now = census(ctx);
                engine::print(
                    "[e2e] hostile: memory held {:.1f} MiB after the first login, {:.1f} MiB after the normal "
                    "entry, of which the chat log's rows {:.1f} MiB (at most {:.1f} MiB allowed) and the rest {:.1f} "
                    "MiB more than after the first login (at most {:.1f} MiB allowed); resident {:.1f}, {:.1f} and "
                    "{:.1f} MiB without the chat log, the engine's own {:.1f}, {:.1f} and {:.1f} MiB; the world holds "
                    "{}",
                    mib(first_login.allocated), mib(settled->allocated), mib(log_share), mib(kChatLogMost),
                    mib(without_log.allocated) - mib(first_login.allocated), mib(kMemorySlack),
                    mib(first_login.resident), mib(settled->resident), mib(without_log.resident),
                    mib(first_login.engine), mib(settled->engine), mib(without_log.engine), describe(now));
                if (without_log.allocated > first_login.allocated + kMemorySlack)
                    return fail(
                        fmt::format("besides the chat log's rows, memory held grew from {:.1f} MiB to {:.1f} MiB",
                                    mib(first_login.allocated), mib(without_log.allocated)));
                if (log_share > kChatLogMost)
                    return fail(fmt::format("the chat log's rows held {:.1f} MiB", mib(log_share)));
                if (!first_census) return fail("the stream began before the first login was counted");
                if (now != *first_census)
                    return fail(
                        fmt::format("after the normal entry the world holds {}; after the first login it held {}",
                                    describe(now), describe(*first_census)));
                if (local_ship_team(ctx) != team)
                    return fail(fmt::format("after the normal entry the pilot is on team {}, not its own {}",
                                            local_ship_team(ctx), team));
                return clock.go(Phase::LogOut);
            }
            case Phase::LogOut:
                // The session ends with the zone link, and the interface goes back to the menu.
                call_socket(ctx, "disconnect_game");
                return clock.go(Phase::LogIn);
            case Phase::LogIn: {
                if (clock.phase_timer < 1.0F) return Running{};
                // The menu's login with the same credentials: the login reply brings the account, and the client
                // asks for a token to the account's zone and enters it.
                const OvWorld* w = ctx.world.get();
                if (w == nullptr) return fail("no client world to log in again with");
                const std::string username = w->session.auth_username, password = w->session.auth_password;
                call_socket(ctx, "begin_connection_attempt");
                call_socket(ctx, "login", username, password);
                return clock.go(Phase::AwaitAccount);
            }
            case Phase::AwaitAccount:
                if (local_player_present(ctx) && is_docked(ctx) &&
                    !hangar_ship_def_at(ctx, account_selected_slot(ctx)).empty()) {
                    player_id = get_local_player_id(ctx);
                    return clock.go(Phase::Undock);
                }
                if (clock.over(kLinkBack))
                    return fail(
                        fmt::format("not docked with a ship in the hangar {:.0f} s after logging in again: "
                                    "pilot {}, docked {}, slot {} holds \"{}\"",
                                    kLinkBack, get_local_player_id(ctx), is_docked(ctx), account_selected_slot(ctx),
                                    hangar_ship_def_at(ctx, account_selected_slot(ctx))));
                return Running{};
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitLaunch);
            case Phase::AwaitLaunch:
                if (!is_docked(ctx) && ship_exists(ctx, player_id)) {
                    if (local_ship_team(ctx) != team)
                        return fail(
                            fmt::format("launched on team {}, not the pilot's own {}", local_ship_team(ctx), team));
                    start_x = local_ship_x(ctx);
                    start_y = local_ship_y(ctx);
                    press_thrust();
                    return clock.go(Phase::Thrust);
                }
                if (clock.over(10.0F))
                    return fail(is_docked(ctx) ? "undocking did nothing: still docked"
                                               : "undocked without a ship in the world");
                return Running{};
            case Phase::Thrust: {
                if (clock.phase_timer < 2.0F) return Running{};
                release_thrust();
                const float moved = std::hypot(local_ship_x(ctx) - start_x, local_ship_y(ctx) - start_y);
                if (!(moved > 20.0F))
                    return fail(fmt::format("2 s of thrust moved the ship {:.1f} units from ({:.0f}, {:.0f})", moved,
                                            start_x, start_y));
                return clock.go(Phase::Chat);
            }
            case Phase::Chat:
                line = fmt::format("back to normal after {:.0f} s", ctx.elapsed);
                call_socket(ctx, "send_chat_global", line);
                return clock.go(Phase::AwaitChat);
            case Phase::AwaitChat:
                for (const world::ChatEntry& entry : incoming_chat(ctx))
                    if (entry.text == line && static_cast<std::int64_t>(entry.sender_id) == player_id) {
                        engine::print("[e2e] hostile: longest frame of the run {:.3f} s", longest_gap);
                        return Pass{};
                    }
                if (clock.over(10.0F)) return fail("the chat line did not come back within 10 s");
                return Running{};
        }
        return Running{};
    }

private:
    int phase() const { return static_cast<int>(clock.phase); }

    static bool stream_over(const ScenarioCtx& ctx) {
        const auto chat = incoming_chat(ctx);
        return std::any_of(chat.begin(), chat.end(), [](const world::ChatEntry& entry) {
            return entry.sender_id == 0 && std::string_view(entry.text).starts_with(kOverLine);
        });
    }

    // One step of the round each kRoundStep seconds. Docked: the four tabs one after another, then an undock.
    // Flying: the sector map opened with M and closed, the galaxy map opened with G and closed, then a dock at the
    // nearest station (the zone's first without a ship). The stream may dock, launch or move the pilot at any time:
    // each part of the round goes on from its own last step whenever the pilot is back where it is played.
    void go_round(const ScenarioCtx& ctx) {
        const bool docked = is_docked(ctx);
        // Out of a station the interface is in flight, with or without a ship that the stream left the pilot.
        const bool flying = !docked && get_local_player_id(ctx) >= 0;
        if (flying) flown += ctx.dt;
        round_timer += ctx.dt;
        if (round_timer < kRoundStep) return;
        round_timer = 0.0F;
        if (docked) {
            // A tab that the docked screen does not show yet (the interface follows a dock a frame later) is
            // pressed again at the next step.
            const std::size_t step = docked_step % (kDockedTabs.size() + 1);
            if (step == kDockedTabs.size()) {
                undock(ctx);
            } else {
                if (!press_docked_tab(ctx, kDockedTabs[step])) return;
                tabs_shown.set(step);
            }
            ++docked_step;
            return;
        }
        if (!flying) return;
        switch (flight_step++ % 4) {
            case 0:
                if (!sector_map_open(ctx)) tap_key(kKeyM);
                break;
            case 1:
                if (sector_map_open(ctx)) {
                    ++sector_opened;
                    tap_key(kKeyM);
                }
                if (!galaxy_map_open(ctx)) tap_key(kKeyG);
                break;
            case 2:
                if (galaxy_map_open(ctx)) {
                    ++galaxy_opened;
                    tap_key(kKeyG);
                }
                break;
            default:
                if (const std::int64_t nearest = nearest_station_id(ctx); nearest >= 0)
                    dock_at(ctx, nearest);
                else if (const std::int64_t first = station_id_at(ctx, 0); first >= 0)
                    dock_at(ctx, first);
                break;
        }
    }

    // A link that the zone dropped (or sent away to a zone that would not take it) ends the session: the pilot
    // enters the zone again with a new token, as a player would, and must be back within kLinkBack seconds.
    StepOutcome follow_links(const ScenarioCtx& ctx) {
        const OvNetworkSocket* socket = ctx.socket.get();
        const bool link = socket != nullptr && socket->has_game_link();
        if (reentering) {
            if (local_player_present(ctx)) {
                reentering = false;
                player_id = get_local_player_id(ctx);
            } else if (clock.phase_timer > kLinkBack) {
                return fail(fmt::format("dropped link {} did not come back to a working session within {:.0f} s", drops,
                                        kLinkBack));
            }
            return Running{};
        }
        lost_for = !link && get_local_player_id(ctx) < 0 ? lost_for + ctx.dt : 0.0F;
        if (lost_for < 0.5F) return Running{};
        ++drops;
        reentering = true;
        lost_for = 0.0F;
        clock.phase_timer = 0.0F;
        call_socket(ctx, "request_zone_token", ctx.zone_id);
        return Running{};
    }

    static constexpr float kLimit = 24.0F * 3600.0F;  // the run's own time limit governs
    PhaseClock<Phase> clock;
    std::int64_t player_id = -1;
    std::int64_t team = 0;
    std::optional<Census> first_census;
    // In bytes: what the allocator has handed out (the memory held, which the bounds are on), the resident memory,
    // and the engine's own share. The resident memory is only printed: a sanitizer's allocator holds freed memory
    // back on purpose, so that under it the resident memory grows by tens of MiB a minute without a leak.
    struct Memory {
        std::uint64_t allocated = 0, resident = 0, engine = 0;
    };
    static Memory memory() {
        return {.allocated = allocated_bytes(), .resident = resident_bytes(), .engine = engine_bytes()};
    }
    static void print_memory(const Memory& m, float after) {
        engine::print(
            "[e2e] hostile: memory held {:.1f} MiB, resident {:.1f} MiB, the engine's own {:.1f} MiB, after "
            "{:.0f} s of stream",
            mib(m.allocated), mib(m.resident), mib(m.engine), after);
    }
    Memory first_login;
    std::optional<Memory> settled;
    float next_memory_line = kMemoryEvery;
    std::optional<std::chrono::steady_clock::time_point> last_frame;
    double longest_gap = 0;
    int drops = 0;
    float stream_seconds = 0.0F;
    // The round: where it is, and what it has seen.
    std::size_t docked_step = 0, flight_step = 0;
    float round_timer = 0.0F;
    float flown = 0.0F;
    std::bitset<kDockedTabs.size()> tabs_shown;
    int sector_opened = 0, galaxy_opened = 0;
    bool reentering = false;
    float lost_for = 0.0F;
    float start_x = 0.0F, start_y = 0.0F;
    std::string line;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_hostile() { return std::make_unique<HostileServer>(); }

}  // namespace ov::e2e
