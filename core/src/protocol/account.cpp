/*
 * Supplies the JSON entry points for the account service's records and the event stream's
 * envelopes, plus a named decoder for a single server message.
 */
#include "protocol/account.h"

#include "protocol/json_codec.h"

// These specialisations stay above decode_server_msg_json, since a specialisation must be declared
// before its first use.
OV_JSON_RECORD(ov::LoginResp)
OV_JSON_RECORD(ov::PlayerAccount)
OV_JSON_RECORD(ov::ZoneTokenResp)
OV_JSON_RECORD(ov::ShipLoadout)
OV_JSON_RECORD(ov::SlotData)
OV_JSON_RECORD(ov::StationId)
OV_JSON_RECORD(ov::Envelope<ov::PresenceSnapshotPayload>)
OV_JSON_RECORD(ov::Envelope<ov::PlayerEnteredGalaxyPayload>)
OV_JSON_RECORD(ov::Envelope<ov::PlayerLeftGalaxyPayload>)
OV_JSON_RECORD(ov::Envelope<ov::PlayerChangedZonePayload>)
OV_JSON_RECORD(ov::Envelope<ov::CrossZonePayload>)
OV_JSON_RECORD(ov::ServerMsg)

namespace ov {

Result<ServerMsg, JsonReadError> decode_server_msg_json(std::string_view text) {
    return read_json_text<ServerMsg>(text);
}

}  // namespace ov
