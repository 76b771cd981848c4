/*
 * Updates the zone registry and the presence roster that the caller passes in, and builds the news
 * and chat lines that go with them. Registry writes go through `player_record`, so a record exists
 * under its id before its fields are touched. The roster works by whole entries: a snapshot
 * replaces it, arrivals insert or overwrite, departures erase, and a zone change touches only a
 * pilot already there.
 */
#include "ui/pilots.h"

#include "common/num.h"
#include "def/teams.h"
#include "ui/unicode_text.h"

namespace ov {

Player& player_record(PlayerRegistry& players, std::uint64_t id) {
    auto [it, fresh] = players.try_emplace(id);
    // The id is stored in the record as well as in the key, because `player_id_by_name` returns
    // the record's copy.
    if (fresh) it->second.id = id;
    return it->second;
}

void update_tracker_stats(PlayerRegistry& players, std::uint64_t id, std::int32_t score_delta, std::int64_t bounty,
                          bool killed, bool died) {
    Player& p = player_record(players, id);
    // A total at the limit of its range stays there instead of overflowing, which for signed
    // integers would be undefined.
    p.score = saturating_add(p.score, score_delta);
    // 0 means "no news of the bounty" to this method; the bounty message stores its total itself.
    if (bounty != 0) p.bounty = static_cast<std::int32_t>(bounty);
    if (killed) p.kills = saturating_add(p.kills, std::int32_t{1});
    if (died) p.deaths = saturating_add(p.deaths, std::int32_t{1});
}

// Kills and deaths are not among the arguments, so an existing record keeps the counts made by
// `update_tracker_stats`.
void upsert_player(PlayerRegistry& players, std::uint64_t id, std::string_view name, std::uint8_t team,
                   std::int32_t score, std::int32_t bounty) {
    Player& p = player_record(players, id);
    p.name = name;
    p.team = team;
    p.score = score;
    p.bounty = bounty;
}

// Scans the whole registry, upper-casing each name on the way; when several names match, the first
// in iteration order wins.
std::optional<std::uint64_t> player_id_by_name(const PlayerRegistry& players, std::string_view name) {
    const std::string wanted = upper_unicode(name);
    for (const auto& [key, player] : players)
        if (upper_unicode(player.name) == wanted) return player.id;
    return std::nullopt;
}

std::string team_display_name(std::uint8_t team) {
    if (team == 0) return "None";
    if (auto def = team_by_id(team)) return std::string(def->name);
    return "None";
}

std::string station_captured_news(std::string_view station, std::uint8_t new_team, std::uint8_t old_team,
                                  std::uint64_t zone_id) {
    const std::string winner = team_display_name(new_team);
    const std::string loser = team_display_name(old_team);
    std::string text = winner + " captured " + std::string(station);
    // Tests the display name, not the id, so an old team missing from the table drops the "from"
    // part just as team 0 does.
    if (loser != "None") text += " from " + loser;
    return text + " in Zone " + std::to_string(zone_id);
}

void apply_presence_snapshot(PresenceRoster& roster, const std::vector<PresenceEntry>& entries) {
    // Without this, pilots absent from the new list would linger. If an id occurs twice in the
    // list, its later entry stays.
    roster.clear();
    for (const PresenceEntry& entry : entries) roster.insert_or_assign(entry.player_id, entry);
}

namespace {
// Arrivals and departures are announced for other human pilots with a name.
bool announced(const PresenceEntry& entry, std::optional<std::uint64_t> local_id) {
    // While the local id is unknown nobody is taken for the local pilot, so that pilot's own
    // arrival is announced too.
    return !entry.name.empty() && entry.kind == PresenceKind::Human && (!local_id || entry.player_id != *local_id);
}
}  // namespace

std::optional<std::string> apply_player_entered(PresenceRoster& roster, const PresenceEntry& entry,
                                                std::optional<std::uint64_t> local_id) {
    // Stored before the check, so pilots who are not announced still enter the roster.
    roster.insert_or_assign(entry.player_id, entry);
    if (!announced(entry, local_id)) return std::nullopt;
    return entry.name + " has entered";
}

std::optional<std::string> apply_player_left(PresenceRoster& roster, std::uint64_t player_id,
                                             std::optional<std::uint64_t> local_id) {
    auto it = roster.find(player_id);
    if (it == roster.end()) return std::nullopt;
    // The entry is moved out first because `erase` destroys it, and its name and kind are still
    // needed below.
    PresenceEntry gone = std::move(it->second);
    roster.erase(it);
    gone.player_id = player_id;
    if (!announced(gone, local_id)) return std::nullopt;
    return gone.name + " has left";
}

bool apply_player_changed_zone(PresenceRoster& roster, std::uint64_t player_id, std::uint64_t zone) {
    auto it = roster.find(player_id);
    if (it == roster.end()) return false;
    it->second.zone = zone;
    return true;
}

}  // namespace ov
