// Hit application on the authoritative side: the damage rule, repeat hits, who is credited, what protects a ship.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "state/hits.h"
#include "tick_support.h"

namespace ov {
namespace {

using namespace ov::testing;

// Sets just the four damage values and leaves the rest of the projectile at its defaults, so
// `damage_rule` is judged on the numbers of a case alone. The order is shield, structure,
// piercing, overflow; all four are plain floats, so a swapped pair would still compile.
Projectile with_damage(float ds, float dt, float dp, float dov) {
    Projectile p;
    p.shield_damage = ds;
    p.structure_damage = dt;
    p.piercing_damage = dp;
    p.overflow_damage = dov;
    return p;
}

TEST(DamageRule, CombinesTheFourDamageValuesAgainstShieldAndStructure) {
    struct Case {
        float shield, structure;
        float ds, dt, dp, dov;
        float new_shield, new_structure;
        bool hit_shield, killed;
    };
    for (const Case& c : {
             // Shield and overflow damage work on the shield together: 10 + 60 = 70 against 50
             // leaves 20 to pass. With 15 structure and 5 piercing damage that makes 40, so
             // structure falls from 100 to 60. Against a shield of 200 the same 70 leave 130, the
             // 15 are stopped and the 5 pierce. With no shield the 10 are lost and 60 + 15 + 5 =
             // 80 land.
             Case{50, 100, 10, 15, 5, 60, 0, 60, true, false},     // shield broken: overflow and structure damage pass
             Case{200, 100, 10, 15, 5, 60, 130, 95, true, false},  // shield holds: only piercing reaches
             Case{0, 100, 10, 15, 5, 60, 0, 20, false, false},     // no shield: all but shield damage lands
             Case{0, 10, 0, 0, 20, 0, 0, 0, false, true},          // structure cannot go below 0
             Case{0, 0, 0, 0, 20, 0, 0, 0, false, false},          // already empty: not killed again
         }) {
        const DamageResult r = damage_rule(c.shield, c.structure, with_damage(c.ds, c.dt, c.dp, c.dov));
        EXPECT_FLOAT_EQ(r.shield_hp, c.new_shield);
        EXPECT_FLOAT_EQ(r.structure_hp, c.new_structure);
        // Tells whether the shield was up before the hit, not whether it survived: the first case
        // breaks it and still expects true.
        EXPECT_EQ(r.hit_shield, c.hit_shield);
        // Marks the step from above 0 down to 0. The last case lands 20 on a structure that is
        // already 0 and must not report a second kill.
        EXPECT_EQ(r.killed, c.killed);
    }
    // NaN minus any damage is still NaN and compares false with every bound, so a clamp written as
    // a plain comparison could let it through. The rule has to turn it into 0.
    const DamageResult nan = damage_rule(0, std::numeric_limits<float>::quiet_NaN(), with_damage(0, 0, 1, 0));
    EXPECT_EQ(nan.structure_hp, 0);
}

// Each test starts with one ship, `entity::Ai{77}` at (1000, 1000), which stays at `w.ships[0]` as
// long as later ships are appended behind it. `events` is not cleared between hits, so a test that
// counts events counts all it has caused so far.
struct HitFixture : ::testing::Test {
    World w;
    std::vector<WorldEvent> events;
    void SetUp() override {
        w.now_ms = 50'000;
        w.ships.push_back(make_ship(77, OwnerKind::Ai, 2, 1000, 1000));
    }
    // Returns an index because `apply_projectile_hit` takes one. It stays right while projectiles
    // are only appended, whereas a reference could dangle once the vector grows.
    std::size_t add(Projectile p) {
        w.projectiles.push_back(std::move(p));
        return w.projectiles.size() - 1;
    }
};

// The rule's worked example on each kind of target: shield 200 and structure 100 against 10 shield, 15 structure,
// 5 piercing and 60 overflow damage keep 130 and 95, and the target is marked hit for 3 s by its attacker.
TEST_F(HitFixture, ADamagingHitLeavesEachKindOfTargetTheRulesValuesMarkedByItsAttacker) {
    struct Marks {
        float shield, structure, hit_timer;
        std::optional<EntityRef> attacker;
    };
    // The four target types share these field names but no common type is needed: the generic
    // lambda copies the values out, so one set of checks serves them all.
    const auto marks = [](const auto& t) { return Marks{t.shield_hp, t.structure_hp, t.hit_timer, t.last_attacker}; };
    const FireId flare_id{.owner = id_owner::Player{100001}, .seq = 4};
    w.ships[0].shield_hp = 200;
    w.ships[0].structure_hp = 100;
    Station station = make_station(1, 4, 1000, 1000);
    station.shield_hp = 200;
    station.structure_hp = 100;
    w.stations.push_back(station);
    w.asteroids[5] =
        Asteroid{.id = 5, .def_id = "asteroid_small", .x = 1000, .y = 1000, .shield_hp = 200, .structure_hp = 100};
    w.flares.push_back(Flare{.fire_id = flare_id, .x = 1000, .y = 1000, .shield_hp = 200, .structure_hp = 100});
    // The readers run after the hit and look the target up again through the world, so they see
    // its state at that moment and not a copy from before.
    const std::pair<EntityRef, std::function<Marks()>> targets[] = {
        {entity::Ai{77}, [&] { return marks(w.ships[0]); }},
        {entity::Station{station.id}, [&] { return marks(w.stations[0]); }},
        {entity::Asteroid{5}, [&] { return marks(w.asteroids.at(5)); }},
        {entity::Flare{flare_id}, [&] { return marks(w.flares[0]); }},
    };
    for (const auto& [target, read] : targets) {
        SCOPED_TRACE(target.index());
        // A new shot for each target, so the hits remembered by an earlier projectile play no
        // part.
        Projectile p = gun_shot(1, entity::Ai{9}, 3, 1000, 1000);
        p.shield_damage = 10;
        p.structure_damage = 15;
        p.piercing_damage = 5;
        p.overflow_damage = 60;
        ASSERT_TRUE(apply_projectile_hit(w, registry(), add(p), target, events));
        const Marks m = read();
        EXPECT_FLOAT_EQ(m.shield, 130);
        EXPECT_FLOAT_EQ(m.structure, 95);
        // No tick runs between the hit and this check, so the timer still holds its full 3 s and
        // can be compared exactly.
        EXPECT_EQ(m.hit_timer, 3.0F);
        EXPECT_EQ(m.attacker, EntityRef{entity::Ai{9}});
    }
}

TEST_F(HitFixture, APulseHitsEachTargetOnceAndAZeroIntervalShotAgainAtOnce) {
    Projectile pulse = gun_shot(1, entity::Ai{9}, 3, 1000, 1000);
    pulse.rehit_interval = std::numeric_limits<float>::infinity();
    const std::size_t i = add(pulse);
    EXPECT_TRUE(apply_projectile_hit(w, registry(), i, entity::Ai{77}, events));
    // 1000 s later the target is still refused: no elapsed time reaches an infinite interval.
    w.now_ms += 1'000'000;
    EXPECT_FALSE(apply_projectile_hit(w, registry(), i, entity::Ai{77}, events));
    EXPECT_EQ(w.projectiles[i].recent_hits.size(), 1U);

    const std::size_t j = add(gun_shot(2, entity::Ai{9}, 3, 1000, 1000));
    EXPECT_TRUE(apply_projectile_hit(w, registry(), j, entity::Ai{77}, events));
    // The clock has not moved since the call before, so an elapsed time of 0 must be enough for an
    // interval of 0.
    EXPECT_TRUE(apply_projectile_hit(w, registry(), j, entity::Ai{77}, events));
    EXPECT_EQ(w.projectiles[j].recent_hits.size(), 1U);  // refreshed, not duplicated
}

TEST_F(HitFixture, ADronesShotCreditsItsOwnerButKeepsTheDroneAsShooter) {
    Ship drone = make_ship(50000, OwnerKind::Ai, 3, 3000, 3000, "drone");
    // The shot names just `Ai{50000}`; the link to player 100001 is in this controller, so the
    // drone has to be in `w.ships` when its shot lands. No ship or player record for 100001 is
    // added, so the credit must come from the id alone.
    drone.controller = controller::Drone{.owner_id = 100001};
    w.ships.push_back(drone);
    const auto out =
        apply_projectile_hit(w, registry(), add(gun_shot(1, entity::Ai{50000}, 3, 1000, 1000)), entity::Ai{77}, events);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->attacker, EntityRef{entity::Player{100001}});
    EXPECT_EQ(w.ships[0].last_attacker, EntityRef{entity::Player{100001}});
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(std::get<event::GunHit>(events[0]).shooter, EntityRef{entity::Ai{50000}});
}

TEST_F(HitFixture, HardShieldAndInvulnerabilityTakeTheHitWithoutDamage) {
    // One protection at a time, the other timer at 0, so each must suffice by itself. The ship is
    // not reset between the rounds because neither may change it.
    for (bool hard : {true, false}) {
        Ship& s = w.ships[0];
        s.hardshield_time_left = hard ? 1.0F : 0.0F;
        s.invuln_timer = hard ? 0.0F : 1.0F;
        const float shield = s.shield_hp, structure = s.structure_hp;
        Projectile p = gun_shot(1, entity::Ai{9}, 3, 1000, 1000);
        // Piercing damage reaches structure through a raised shield, so without the protection
        // this amount would kill.
        p.piercing_damage = 1e6F;
        const auto out = apply_projectile_hit(w, registry(), add(p), entity::Ai{77}, events);
        // The hit still counts as taken, so a result comes back; what is missing is the damage,
        // the kill and the mark of an attacker.
        ASSERT_TRUE(out);
        EXPECT_FALSE(out->killed);
        EXPECT_EQ(w.ships[0].shield_hp, shield);
        EXPECT_EQ(w.ships[0].structure_hp, structure);
        EXPECT_FALSE(w.ships[0].last_attacker);
    }
}

TEST_F(HitFixture, ADisruptingPulseFreezesShipsOnlyAndNamesTheEffectFirst) {
    const std::string pulsar = "pulsar1";
    // Guards the premise: if this definition had another effect, the checks below would test
    // something else.
    ASSERT_TRUE(std::holds_alternative<effect::Disrupt>(registry().special(pulsar).effect));
    Projectile p = gun_shot(1, entity::Ai{9}, 3, 1000, 1000);
    p.def_id = pulsar;
    p.kind = projectile_kind::Pulse{.radius = 20, .growth_rate = 10, .max_radius = 100};
    p.rehit_interval = std::numeric_limits<float>::infinity();
    const std::size_t i = add(p);
    // The refused station leaves no event behind, so the two counted below both come from the
    // ship.
    EXPECT_FALSE(apply_projectile_hit(w, registry(), i, entity::Station{}, events));
    const auto out = apply_projectile_hit(w, registry(), i, entity::Ai{77}, events);
    ASSERT_TRUE(out);
    EXPECT_GT(w.ships[0].frozen_timer, 0);
    ASSERT_EQ(events.size(), 2U);
    EXPECT_TRUE(std::holds_alternative<event::ShipStatusEffect>(events[0]));
    EXPECT_TRUE(std::holds_alternative<event::GunHit>(events[1]));
}

// An EMP disables a ship and a disruption freezes it, each for its definition's seconds, replacing what was left of
// the same effect: the ship fires again only once they have run out. The hit that follows names the ship's shield
// and structure as they are, the offset from the ship, and a shield hit only while the shield is up.
TEST_F(HitFixture, AnEmpDisablesAndADisruptionFreezesForTheirSeconds) {
    const struct {
        const char* def;
        bool pulse;
        std::uint8_t kind;  // 0 freeze, 1 disable
        float seconds;
        float shield;
    } cases[] = {{"emp2", false, 1, 6, 0}, {"disrupter3", false, 0, 5.5F, 25}, {"pulsar2", true, 0, 3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def);
        w.ships.clear();
        w.projectiles.clear();
        events.clear();
        Ship pilot = make_ship(100005, OwnerKind::Remote, 1, 1000, 1000);
        // The effect under test starts with 100 s left, more than any case grants. Ending at
        // exactly 6, 5.5 or 3 s shows that the new time replaces the old one, neither added to it
        // nor kept at the larger of both.
        pilot.frozen_timer = c.kind == 0 ? 100.0F : 0.0F;
        pilot.disabled_timer = c.kind == 1 ? 100.0F : 0.0F;
        pilot.input.fire_guns = true;
        pilot.shield_hp = c.shield;
        w.ships.push_back(pilot);
        // The shot lies at (1012, 995) and the ship at (1000, 1000), hence the impact offset of
        // (12, -5).
        Projectile p = gun_shot(1, entity::Ai{9}, 3, 1012, 995);
        p.def_id = c.def;
        if (c.pulse)
            p.kind = projectile_kind::Pulse{.radius = 20, .growth_rate = 10, .max_radius = 100};
        else
            p.kind = projectile_kind::Missile{};
        const float shield = w.ships[0].shield_hp, structure = w.ships[0].structure_hp;
        ASSERT_TRUE(apply_projectile_hit(w, registry(), add(p), entity::Player{100005}, events));
        const auto status = events_of<event::ShipStatusEffect>(events);
        ASSERT_EQ(status.size(), 1U);
        EXPECT_EQ(status[0].kind, c.kind);
        EXPECT_EQ(status[0].seconds, c.seconds);
        EXPECT_EQ(status[0].ship, EntityRef{entity::Player{100005}});
        EXPECT_EQ(status[0].shooter, EntityRef{entity::Ai{9}});
        ASSERT_EQ(events.size(), 2U);
        ASSERT_EQ(std::holds_alternative<event::MissileHit>(events[1]), !c.pulse);
        // Both kinds of hit event can be read as a `GunHit`, so the checks that follow are written
        // once.
        const event::GunHit hit = c.pulse ? std::get<event::GunHit>(events[1]) : std::get<event::MissileHit>(events[1]);
        EXPECT_EQ(hit.target, EntityRef{entity::Player{100005}});
        EXPECT_EQ(hit.shield_hp, c.shield);
        EXPECT_EQ(hit.structure_hp, structure);
        EXPECT_FLOAT_EQ(hit.impact_offset_x, 12);
        EXPECT_FLOAT_EQ(hit.impact_offset_y, -5);
        EXPECT_EQ(hit.hit_shield, c.shield > 0);
        EXPECT_EQ(c.kind == 1 ? w.ships[0].disabled_timer : w.ships[0].frozen_timer, c.seconds);
        EXPECT_EQ(c.kind == 1 ? w.ships[0].frozen_timer : w.ships[0].disabled_timer, 0);
        EXPECT_EQ(w.ships[0].shield_hp, shield);
        EXPECT_EQ(w.ships[0].structure_hp, structure);

        // Takes the shot out of the world so that it cannot strike again during the ticks and
        // restart the timer.
        w.projectiles.clear();
        int first_shot = 0;
        // 40 ticks of 0.5 s cover 20 s: longer than the longest effect, shorter than the 100 s the
        // ship started with. Had those survived, `first_shot` would stay 0 and the comparison
        // below would fail.
        for (int t = 1; t <= 40 && first_shot == 0; ++t) {
            auto out = tick(w, registry(), client_context(), 0.5F);
            if (!events_of<event::GunFired>(out.events).empty()) first_shot = t;
        }
        // The ship fires in the very tick that uses up the timer: 6 s give tick 12, 5.5 s tick 11
        // and 3 s tick 6. This holds only if a tick runs the timers down before it fires the guns.
        EXPECT_EQ(first_shot, static_cast<int>(c.seconds / 0.5F));
    }
}

TEST_F(HitFixture, BreakingAnAsteroidDropsItsYieldWithFreshCargoIds) {
    w.next_cargo_seq = 0;  // 1 is handed out once, then 2
    for (std::uint32_t id : {5U, 6U}) {
        w.asteroids[id] = Asteroid{
            .id = id, .def_id = "asteroid_small", .x = 1000, .y = 1000, .structure_hp = 1, .collider_radius = 40};
        Projectile p = gun_shot(id, entity::Ai{9}, 3, 1000, 1000);
        p.piercing_damage = 10;
        ASSERT_TRUE(apply_projectile_hit(w, registry(), add(p), entity::Asteroid{id}, events));
    }
    ASSERT_EQ(w.cargo_drops.size(), 2U);
    EXPECT_EQ(w.cargo_drops[0].fire_id.seq, 1U);
    EXPECT_EQ(w.cargo_drops[1].fire_id.seq, 2U);
    // The counter names the next free id. From 0 the two drops take 1 and 2, which leaves 3; 0
    // itself is not handed out.
    EXPECT_EQ(w.next_cargo_seq, 3U);
    const auto destroyed = events_of<event::AsteroidDestroyed>(events);
    ASSERT_EQ(destroyed.size(), 2U);
    EXPECT_EQ(destroyed[0].killer, EntityRef{entity::Ai{9}});
    std::vector<WorldEvent> none;
    // Destroying an id that the world does not hold must do nothing, not even report an event.
    destroy_target(w, registry(), entity::Asteroid{42}, 0, entity::None{}, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(HitFixture, RemovingAFlareMovesTheLastIntoItsPlace) {
    for (std::uint32_t seq : {1U, 2U, 3U}) w.flares.push_back(Flare{.fire_id = FireId{.seq = seq}});
    destroy_target(w, registry(), entity::Flare{FireId{.seq = 1}}, 0, entity::None{}, events);
    ASSERT_EQ(w.flares.size(), 2U);
    // Flares 1, 2, 3 become 3, 2: the last fills the gap and the order is not kept. An index into
    // `w.flares` held across a removal may therefore name another flare or lie past the end.
    EXPECT_EQ(w.flares[0].fire_id.seq, 3U);
    EXPECT_EQ(w.flares[1].fire_id.seq, 2U);
}

}  // namespace
}  // namespace ov
