#pragma once
// What the account service says in JSON: the login and zone-entry replies, and the event stream's envelopes with
// their payloads (presence of the galaxy's pilots, and server messages relayed from other zones).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fields.h"
#include "protocol/json.h"
#include "protocol/result.h"
#include "protocol/server_msg.h"
#include "state/loadout.h"

namespace ov {

struct PlayerAccount {
    std::int64_t funds = 0;
    std::int32_t score = 0;
    std::int32_t bounty = 0;
    std::int32_t kills = 0;
    std::int32_t deaths = 0;
    std::optional<std::string> squad_name;
    std::optional<std::string> squad_leader;
    std::optional<std::string> email;
    std::vector<std::optional<ShipLoadout>> ships;  // ordinary hangar slots in slot order; none is an empty slot
    std::optional<ShipLoadout> capital_ship;        // held apart from ships
    std::uint8_t selected_ship = 0;
    std::optional<std::string> last_zone;
    std::optional<std::string> last_station;
    OV_FIELDS(funds, score, bounty, kills, deaths, squad_name, squad_leader, email, ships, capital_ship, selected_ship,
              last_zone, last_station)
    bool operator==(const PlayerAccount&) const = default;
};

struct LoginResp {
    std::string bearer;  // the session's access credential: never logged
    std::uint64_t player_id = 0;
    PlayerAccount account;
    std::uint64_t session_timestamp = 0;  // kept as the service issues it
    OV_FIELDS(bearer, player_id, account, session_timestamp)
    bool operator==(const LoginResp&) const = default;
};

struct ZoneTokenResp {
    std::string token;
    std::uint64_t zone_id = 0;
    OV_FIELDS(token, zone_id)
    bool operator==(const ZoneTokenResp&) const = default;
};

OV_ENUM(PresenceKind, Human, Ai)

// One pilot of the galaxy-wide presence roster.
struct PresenceEntry {
    std::uint64_t player_id = 0;
    std::string name;
    std::uint8_t team = 0;
    PresenceKind kind = PresenceKind::Human;
    std::uint64_t zone = 0;
    OV_FIELDS(player_id, name, team, kind, zone)
    bool operator==(const PresenceEntry&) const = default;
};

// The event stream's payload forms; the event's name picks the form, and each shows as "Payload".
struct PresenceSnapshotPayload {
    std::vector<PresenceEntry> roster;
    OV_FIELDS(roster)
    OV_NAME("Payload")
    bool operator==(const PresenceSnapshotPayload&) const = default;
};
struct PlayerEnteredGalaxyPayload {
    PresenceEntry entry;
    OV_FIELDS(entry)
    OV_NAME("Payload")
    bool operator==(const PlayerEnteredGalaxyPayload&) const = default;
};
struct PlayerLeftGalaxyPayload {
    std::uint64_t player_id = 0;
    OV_FIELDS(player_id)
    OV_NAME("Payload")
    bool operator==(const PlayerLeftGalaxyPayload&) const = default;
};
struct PlayerChangedZonePayload {
    std::uint64_t player_id = 0;
    std::uint64_t zone = 0;
    OV_FIELDS(player_id, zone)
    OV_NAME("Payload")
    bool operator==(const PlayerChangedZonePayload&) const = default;
};
struct CrossZonePayload {
    ServerMsg msg;  // a message of another zone, the same value the zone link would give
    OV_FIELDS(msg)
    OV_NAME("Payload")
    bool operator==(const CrossZonePayload&) const = default;
};

// An event's data: a type name (read, never used) and the payload.
template <class Payload>
struct Envelope {
    std::string type;
    Payload data;
    OV_FIELDS(type, data)
    OV_NAME("Envelope")
    bool operator==(const Envelope&) const = default;
};

// The envelope of an event's data text; one instance per payload form.
template <class Payload>
Result<Envelope<Payload>, JsonReadError> read_envelope(std::string_view data) {
    return read_json_text<Envelope<Payload>>(data);
}

// One relayed server message on its own, in the form the envelope's msg member holds.
Result<ServerMsg, JsonReadError> decode_server_msg_json(std::string_view text);

}  // namespace ov
