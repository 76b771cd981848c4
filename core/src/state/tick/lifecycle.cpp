// The end of ships on the authoritative side (wrecks, bounties, lost cargo, forgotten grudges) and the position
// history that every tick records.
#include <algorithm>
#include <cstdio>

#include "common/log.h"
#include "common/num.h"
#include "common/seeded_hash.h"
#include "def/loadout.h"
#include "state/rules.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

constexpr std::uint64_t kWreckLifetimeMs = 300000;
constexpr std::size_t kMaxWrecks = 10000;

void wipe_hangar_cargo(World& world, const Registry& registry, std::uint64_t id, std::vector<WorldEvent>& events) {
    Player* player = world.player(id);
    if (player == nullptr) {
        std::fprintf(stderr, "WARN: process_deaths player %llu has no Player record; cargo wipe skipped\n",
                     static_cast<unsigned long long>(id));
        return;
    }
    const std::uint8_t slot = player->selected_slot;
    if (slot >= player->hangar.size()) {
        std::fprintf(stderr, "WARN: process_deaths player %llu slot index %u out of range\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned>(slot));
        return;
    }
    auto& loadout = player->hangar[slot];
    if (!loadout) {
        std::fprintf(stderr,
                     "WARN: process_deaths player %llu slot %u has no active loadout; cargo + capital wipe skipped\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned>(slot));
        return;
    }
    if (!loadout->cargo.empty()) {
        std::vector<SlotData> items = std::move(loadout->cargo);
        loadout->cargo.clear();
        std::int64_t total = 0;
        for (const SlotData& item : items) {
            const TradeGoodDef* good = registry.find_trade_good(item.def_id);
            const std::uint64_t cost = good ? good->base_cost : 0;
            std::int64_t worth = 0;
            if (cost > static_cast<std::uint64_t>(INT64_MAX) ||
                __builtin_mul_overflow(static_cast<std::int64_t>(item.quantity), static_cast<std::int64_t>(cost),
                                       &worth))
                worth = INT64_MAX;
            total = saturating_add(total, worth);
        }
        events.emplace_back(event::CargoLost{.items = std::move(items), .player_id = id, .total_value = total});
    }
    const Ship* ship = world.ship(id);
    if (ship != nullptr && ship->owner_kind == OwnerKind::Remote) {
        const ShipDef* hull = registry.find_ship(loadout->ship_def_id);
        if (hull != nullptr && hull->is_capital) {
            std::string hull_id = loadout->ship_def_id;
            loadout.reset();
            events.emplace_back(
                event::HangarSlotLost{.ship_def_id = std::move(hull_id), .player_id = id, .slot = slot});
        }
    }
}

}  // namespace

std::uint8_t debris_visual_id(std::string_view ship_def_id) noexcept {
    std::uint32_t h = 0;
    for (unsigned char b : ship_def_id) h = (h * 31 + b) % 256;
    return static_cast<std::uint8_t>(h % 4);
}

void take_expired_entries(std::vector<DebrisRecord>& records, std::uint64_t cutoff_ms,
                          std::vector<std::uint64_t>& removed) {
    std::erase_if(records, [&](const DebrisRecord& d) {
        if (d.created_ms >= cutoff_ms) return false;
        removed.push_back(d.id);
        return true;
    });
}

std::vector<std::uint64_t> process_deaths(World& world, const Registry& registry, const TickContext& ctx,
                                          std::vector<WorldEvent>& events) {
    IdSet<std::uint64_t> living;
    for (const Ship& s : world.ships)
        if (s.alive()) living.insert(s.id);
    for (Ship& s : world.ships) {
        const auto* drone = std::get_if<controller::Drone>(&s.controller);
        if (drone == nullptr || !s.alive() || living.contains(drone->owner_id)) continue;
        log_warn(
            "[process-deaths] orphaned-drone reap: owner not alive, killing drone drone_id={} owner_id={} "
            "structure_hp={}",
            s.id, drone->owner_id, s.structure_hp);
        s.structure_hp = 0;
    }
    std::vector<std::pair<std::uint64_t, EntityRef>> dying;
    for (const Ship& s : world.ships)
        if (s.ai.state != AiState::Dead && s.structure_hp <= 0) dying.emplace_back(s.id, ship_ref(s));

    for (const auto& [id, victim] : dying) {
        std::int32_t bounty = 0;
        if (const Player* p = world.player(id)) bounty = p->bounty;
        if (Ship* s = world.ship(id)) {
            const float value = static_cast<float>(loadout_value(*s, registry)) * 0.001F;
            bounty = saturating_add(bounty, saturating_cast<std::int32_t>(value));
            if (std::holds_alternative<controller::Drone>(s->controller)) {
                log_warn(
                    "[process-deaths] drone marked dead — will be reaped this tick drone_id={} x={} y={} "
                    "structure_hp={}",
                    s->id, s->x, s->y, s->structure_hp);
            }
            s->ai.state = AiState::Dead;
            s->velocity = 0;
            s->death_timer = std::holds_alternative<controller::Drone>(s->controller) ? 0.0F : ctx.death_delay;
            const std::uint64_t wreck = world.next_debris_id++;
            const std::uint8_t look = debris_visual_id(s->ship_def_id);
            world.debris.push_back(DebrisRecord{.id = wreck,
                                                .visual_id = look,
                                                .ship_def_id = s->ship_def_id,
                                                .x = s->x,
                                                .y = s->y,
                                                .heading = s->heading,
                                                .created_ms = world.now_ms});
            events.emplace_back(event::DebrisSpawned{.ship_def_id = s->ship_def_id,
                                                     .id = wreck,
                                                     .owner_id = s->id,
                                                     .x = s->x,
                                                     .y = s->y,
                                                     .heading = s->heading,
                                                     .visual_id = look});
            events.emplace_back(event::ShipDestroyed{.ship = victim, .killer = s->last_attacker, .bounty = bounty});
        }
        wipe_hangar_cargo(world, registry, id, events);
        world.position_buffers.erase(id);
        for (Station& st : world.stations) {
            if (std::find(st.kill_on_sight.begin(), st.kill_on_sight.end(), id) == st.kill_on_sight.end()) continue;
            std::erase(st.kill_on_sight, id);
            events.emplace_back(event::StationAggro{.station_id = st.id, .kill_on_sight = st.kill_on_sight});
        }
        for (Projectile& p : world.projectiles) {
            if (auto* m = std::get_if<projectile_kind::Missile>(&p.kind); m && m->target && *m->target == victim)
                m->target.reset();
        }
    }

    std::vector<std::uint64_t> reaped = dead_ai_ship_ids(world.ships);

    std::vector<std::uint64_t> removed;
    const std::uint64_t cutoff = world.now_ms < kWreckLifetimeMs ? 0 : world.now_ms - kWreckLifetimeMs;
    take_expired_entries(world.debris, cutoff, removed);
    if (world.debris.size() > kMaxWrecks) {
        const std::size_t excess = world.debris.size() - kMaxWrecks;
        for (std::size_t i = 0; i < excess; ++i) removed.push_back(world.debris[i].id);
        world.debris.erase(world.debris.begin(), world.debris.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    for (std::uint64_t id : removed) events.emplace_back(event::DebrisRemoved{.id = id});
    return reaped;
}

void record_positions(World& world) {
    for (const Ship& s : world.ships) {
        if (!s.alive()) continue;
        auto [it, fresh] = world.position_buffers.try_emplace(s.id);
        if (fresh) it->second = PositionBuffer::create();
        it->second.push(
            PositionSample{.x = s.x, .y = s.y, .heading = s.heading, .speed = s.velocity, .time_ms = world.now_ms});
    }
}

}  // namespace ov
