#pragma once
// The two directories of pilots the client keeps: the zone's player registry (names and tracker statistics, which
// outlive a pilot's ship) and the galaxy-wide presence roster from the account service. Plain rules; the client
// world applies them and queues the lines they produce.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/seeded_hash.h"
#include "protocol/account.h"
#include "state/world.h"

namespace ov {

using PlayerRegistry = IdMap<std::uint64_t, Player>;
using PresenceRoster = std::map<std::uint64_t, PresenceEntry>;

// The registry's record of `id`, made fresh when it has none.
Player& player_record(PlayerRegistry& players, std::uint64_t id);

// Adds a score change (saturating), replaces the bounty unless it is 0, and counts a kill and a death.
void update_tracker_stats(PlayerRegistry& players, std::uint64_t id, std::int32_t score_delta, std::int64_t bounty,
                          bool killed, bool died);
// One PlayerList entry: name, team, score and bounty as sent, a bounty of 0 included.
void upsert_player(PlayerRegistry& players, std::uint64_t id, std::string_view name, std::uint8_t team,
                   std::int32_t score, std::int32_t bounty);

// A record whose name equals `name` under full Unicode upper-casing (so "strasse" finds "Straße").
std::optional<std::uint64_t> player_id_by_name(const PlayerRegistry& players, std::string_view name);

// "Alpha", "Bravo" ... for a team of the team table, "None" for 0 and for a team it lacks.
std::string team_display_name(std::uint8_t team);
// "Alpha captured Outpost from Bravo in Zone 100", without the " from ..." part when the old team is none.
std::string station_captured_news(std::string_view station, std::uint8_t new_team, std::uint8_t old_team,
                                  std::uint64_t zone_id);

// ---- Presence. Each returns the chat line to show, if any. ----

void apply_presence_snapshot(PresenceRoster& roster, const std::vector<PresenceEntry>& entries);
std::optional<std::string> apply_player_entered(PresenceRoster& roster, const PresenceEntry& entry,
                                                std::optional<std::uint64_t> local_id);
std::optional<std::string> apply_player_left(PresenceRoster& roster, std::uint64_t player_id,
                                             std::optional<std::uint64_t> local_id);
// False when the roster has no such pilot: the event is dropped.
bool apply_player_changed_zone(PresenceRoster& roster, std::uint64_t player_id, std::uint64_t zone);

}  // namespace ov
