// The zone's player registry and tracker statistics, the galaxy roster from the account service, and the news and
// chat the zone server relays into the interface's queues.
#include "common/log.h"
#include "ui/pilots.h"
#include "world/world.h"

namespace ov {

// Keeps two separate rosters: `world.players` for the zone's names, teams, scores and bounties,
// and `galaxy_presence` for pilots across the galaxy. The methods bound here give scripts access
// to the first, with ids as signed 64-bit values that are cast back to unsigned. The rest take in
// news, chat and roster changes, and either update a roster through a free function or append to
// `queues`. Clearing the zone's players leaves the galaxy roster as it is.
OV_METHODS(OvWorld, presence) {
    c.method<&OvWorld::update_tracker_stats>("update_tracker_stats", "player_id", "score_delta", "bounty", "killed",
                                             "died");
    c.method<&OvWorld::player_name>("player_name", "player_id");
    c.method<&OvWorld::player_id_by_name>("player_id_by_name", "name");
    c.method<&OvWorld::clear_tracker_stats>("clear_tracker_stats");
}

void OvWorld::update_tracker_stats(std::int64_t player_id, std::int64_t score_delta, std::int64_t bounty, bool killed,
                                   bool died) {
    ov::update_tracker_stats(world.players, static_cast<std::uint64_t>(player_id),
                             static_cast<std::int32_t>(score_delta), bounty, killed, died);
}

// An unknown id gives an empty string, so a caller can't tell it from a player whose name is
// empty.
std::string OvWorld::player_name(std::int64_t player_id) const {
    const Player* player = world.player(static_cast<std::uint64_t>(player_id));
    return player != nullptr ? player->name : std::string();
}

// -1 stands for no such name, as a script gets a plain integer and not an optional.
std::int64_t OvWorld::player_id_by_name(const std::string& name) const {
    auto id = ov::player_id_by_name(world.players, name);
    return id ? static_cast<std::int64_t>(*id) : -1;
}

void OvWorld::clear_tracker_stats() {
    world.players.clear();
    // No respawn countdown outlives the pilots it was for.
    travel.respawning = false;
    // The flag and the timer are reset together, so that neither is left describing a countdown
    // that has ended.
    travel.respawn_timer = -1.0F;
}

void OvWorld::upsert_player(std::uint64_t player_id, const std::string& name, std::uint8_t team, std::int32_t score,
                            std::int32_t bounty, const std::string& /*ship_def_id*/) {
    ov::upsert_player(world.players, player_id, name, team, score, bounty);
}

// The value is a total and replaces the old one, so the same message twice changes nothing more;
// `update_tracker_stats` takes a score change instead.
void OvWorld::on_tracker_bounty_change(std::uint64_t player_id, std::int32_t total_bounty) {
    player_record(world.players, player_id).bounty = total_bounty;
}

void OvWorld::push_news(const std::string& message) { queues.news_queue.push_back({message, false}); }

void OvWorld::on_news_station_captured(const std::string& name, std::uint8_t new_team, std::uint8_t old_team,
                                       std::uint64_t zone_id) {
    // The flag is true for a station capture and false for the plain messages of `push_news`.
    queues.news_queue.push_back({station_captured_news(name, new_team, old_team, zone_id), true});
}

// The queue entry starts with the channel and then the pilot, the reverse of the parameters; keep
// that order when changing either.
void OvWorld::push_chat(std::uint64_t pilot_id, const std::string& channel, std::int64_t target_id,
                        const std::string& message) {
    queues.chat_queue.push_back({channel, pilot_id, target_id, message});
}

void OvWorld::on_presence_snapshot(const std::vector<PresenceEntry>& roster) {
    apply_presence_snapshot(galaxy_presence, roster);
}

// The roster is updated whether or not a line comes back; a line is queued only when the helper
// returns one.
void OvWorld::on_player_entered_galaxy(const PresenceEntry& entry) {
    if (auto line = apply_player_entered(galaxy_presence, entry, local.local_player_id))
        queues.host_line(std::move(*line));
}

void OvWorld::on_player_left_galaxy(std::uint64_t player_id) {
    if (auto line = apply_player_left(galaxy_presence, player_id, local.local_player_id))
        queues.host_line(std::move(*line));
}

// A zone change doesn't add a pilot: with no roster entry to update, it is logged and dropped.
void OvWorld::on_player_changed_zone(std::uint64_t player_id, std::uint64_t zone) {
    if (!apply_player_changed_zone(galaxy_presence, player_id, zone))
        log_warn("PlayerChangedZone for unknown player_id={}; dropping (no roster entry)", player_id);
}

}  // namespace ov
