/*
 * Gives each message a client can send as a plain struct and joins them in ClientMsg, the one type
 * that the message encoder and decoder share. The codec works from a struct's OV_FIELDS list, so
 * the order of that list is part of the format, not just the set of members. A sender fills a
 * struct, puts it in a ClientMsg and passes that to encode_client_msg with a WireWriter;
 * decode_client_msg turns the bytes of one frame back into the same type. The handshake has its
 * own struct and functions because it is not an alternative of the variant.
 */
#pragma once
// Everything the client writes on the zone link: the handshake first, then one ClientMsg per binary frame. The
// variant order is the wire index and stays fixed, so variants this client never builds are kept too.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/records.h"
#include "protocol/result.h"
#include "protocol/wire.h"

namespace ov {
namespace client_msg {

// First alternative of ClientMsg, so a default-constructed ClientMsg holds a Position with zeros
// and empty strings.
struct Position {
    std::uint64_t player_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float velocity = 0.0f;
    std::string keys;
    std::string cloak;
    std::uint64_t timestamp = 0;
    float old_sector_x = 0.0f;
    float old_sector_y = 0.0f;
    // Encoding takes the message as const and fills nothing in, so whoever builds the message sets
    // this value. The same goes for error_check in the other messages.
    std::uint32_t error_check = 0;
    OV_FIELDS(player_id, x, y, heading, velocity, keys, cloak, timestamp, old_sector_x, old_sector_y, error_check)
    bool operator==(const Position&) const = default;
};

// Has no fields, so its index in ClientMsg, 1 counting from 0, is all it tells.
struct PositionInactive {
    OV_FIELDS()
    bool operator==(const PositionInactive&) const = default;
};

// The number in a MsgNN name equals the index in ClientMsg, counted from 0: Msg02 is the third
// alternative. Moving an alternative breaks that match as well as the format.
struct Msg02 {
    OV_FIELDS()
    bool operator==(const Msg02&) const = default;
};

// Newtype marks a variant that is its single value, with no record around it.
struct Msg03 {
    std::string a;
    OV_FIELDS(a)
    OV_VARIANT("Msg03", Newtype)
    bool operator==(const Msg03&) const = default;
};

struct Msg04 {
    std::uint32_t a = 0;
    OV_FIELDS(a)
    OV_VARIANT("Msg04", Newtype)
    bool operator==(const Msg04&) const = default;
};

// One field as in Msg04, but without the Newtype mark, so the field keeps its name in the
// described form.
struct Ping {
    std::uint64_t timestamp = 0;
    OV_FIELDS(timestamp)
    bool operator==(const Ping&) const = default;
};

struct GunFired {
    std::uint64_t player_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    std::string gun_type;
    // ConfirmHit refers back to a shot by a value of this type alone, without position or weapon.
    FireId fire_id;
    std::uint64_t timestamp = 0;
    bool is_turret = false;
    OV_FIELDS(player_id, x, y, velocity, rotation, gun_type, fire_id, timestamp, is_turret)
    bool operator==(const GunFired&) const = default;
};

// Same leading fields as GunFired, in the same order; only the last one differs, a target in place
// of is_turret.
struct MissileFired {
    std::uint64_t player_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    std::string missile_type;
    FireId fire_id;
    std::uint64_t timestamp = 0;
    // None is a valid value: a missile fired without a target.
    std::optional<EntityRef> target;
    OV_FIELDS(player_id, x, y, velocity, rotation, missile_type, fire_id, timestamp, target)
    bool operator==(const MissileFired&) const = default;
};

// Repeats the fields of MissileFired up to timestamp, then carries keys where that one has target.
struct MissilePosition {
    std::uint64_t player_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    std::string missile_type;
    FireId fire_id;
    std::uint64_t timestamp = 0;
    std::string keys;
    OV_FIELDS(player_id, x, y, velocity, rotation, missile_type, fire_id, timestamp, keys)
    bool operator==(const MissilePosition&) const = default;
};

// Names the shot and what it struck. The amount of damage is not part of the message.
struct ConfirmHit {
    FireId fire_id;
    EntityRef target;
    OV_FIELDS(fire_id, target)
    bool operator==(const ConfirmHit&) const = default;
};

// The shooter is an EntityRef here, not a player id, and the type and fire id come before the
// position. Code written for the field order of GunFired does not carry over.
struct SpecialActivation {
    EntityRef shooter;
    std::string special_type;
    FireId fire_id;
    float x = 0.0f;
    float y = 0.0f;
    float velocity = 0.0f;
    float rotation = 0.0f;
    OV_FIELDS(shooter, special_type, fire_id, x, y, velocity, rotation)
    bool operator==(const SpecialActivation&) const = default;
};

struct Chat {
    ChatChannel channel;
    std::string message;
    OV_FIELDS(channel, message)
    bool operator==(const Chat&) const = default;
};

struct TrackerDocked {
    std::uint64_t player_id = 0;
    // Optional, so a docking can be reported without naming a station.
    std::optional<std::string> station_name;
    OV_FIELDS(player_id, station_name)
    bool operator==(const TrackerDocked&) const = default;
};

// The motion fields are those of Position in the same order: x, y, heading, velocity.
struct TrackerUndocked {
    std::uint64_t player_id = 0;
    float x = 0.0f;
    float y = 0.0f;
    float heading = 0.0f;
    float velocity = 0.0f;
    OV_FIELDS(player_id, x, y, heading, velocity)
    bool operator==(const TrackerUndocked&) const = default;
};

struct TrackerShipChange {
    std::uint64_t player_id = 0;
    std::string ship_def_id;
    std::uint32_t error_check = 0;
    OV_FIELDS(player_id, ship_def_id, error_check)
    bool operator==(const TrackerShipChange&) const = default;
};

struct TrackerTeamChange {
    std::uint64_t player_id = 0;
    std::uint8_t team_number = 0;
    OV_FIELDS(player_id, team_number)
    bool operator==(const TrackerTeamChange&) const = default;
};

struct TrackerScore {
    std::uint64_t player_id = 0;
    // Signed, so the type can carry a deduction as well as an award.
    std::int32_t score_award = 0;
    OV_FIELDS(player_id, score_award)
    bool operator==(const TrackerScore&) const = default;
};

// player_id and killer_id share a type, as do the two bounties, so values swapped in a positional
// initialiser still compile. Name the members when building one.
struct TrackerShipDestroyed {
    std::uint64_t player_id = 0;
    std::uint64_t killer_id = 0;
    std::uint8_t veteran_level = 0;
    // Sent as its own number; nothing here adds veteran_bounty to it or takes it out.
    std::int32_t total_bounty = 0;
    std::int32_t veteran_bounty = 0;
    OV_FIELDS(player_id, killer_id, veteran_level, total_bounty, veteran_bounty)
    bool operator==(const TrackerShipDestroyed&) const = default;
};

// Tuple marks a variant whose values go by position. The order in OV_FIELDS therefore carries the
// meaning, and the member names serve only the code.
struct Msg18 {
    std::uint64_t a = 0;
    std::int32_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg18", Tuple)
    bool operator==(const Msg18&) const = default;
};

struct TradeRequestPrices {
    StationId station_id;
    OV_FIELDS(station_id)
    bool operator==(const TradeRequestPrices&) const = default;
};

// Has exactly the fields of TradeSell. Only the index in ClientMsg, 20 here and 21 there, tells a
// purchase from a sale.
struct TradeBuy {
    StationId station_id;
    std::string trade_good_id;
    std::uint32_t quantity = 0;
    OV_FIELDS(station_id, trade_good_id, quantity)
    bool operator==(const TradeBuy&) const = default;
};

struct TradeSell {
    StationId station_id;
    std::string trade_good_id;
    // Unsigned: the direction of the trade lies in the message type, never in a sign.
    std::uint32_t quantity = 0;
    OV_FIELDS(station_id, trade_good_id, quantity)
    bool operator==(const TradeSell&) const = default;
};

struct PriceChange {
    StationId station_id;
    std::string trade_good_id;
    bool station_selling = false;
    // Unsigned 8 bits: 0 to 255, with no negative values.
    std::uint8_t percent_modifier = 0;
    // At most 255 minutes, which is 4 hours 15 minutes; a longer time wraps if it is cast down to
    // this type.
    std::uint8_t duration_minutes = 0;
    OV_FIELDS(station_id, trade_good_id, station_selling, percent_modifier, duration_minutes)
    bool operator==(const PriceChange&) const = default;
};

// A Newtype over the whole loadout: no slot number travels beside it, so the loadout itself is all
// the receiver gets.
struct SaveLoadout {
    ShipLoadout loadout;
    OV_FIELDS(loadout)
    OV_VARIANT("SaveLoadout", Newtype)
    bool operator==(const SaveLoadout&) const = default;
};

struct BuyShip {
    std::string ship_def_id;
    std::uint8_t slot = 0;
    OV_FIELDS(ship_def_id, slot)
    bool operator==(const BuyShip&) const = default;
};

// Same layout as SwapShip; index 25 against 26 is the only difference on the link.
struct SellShip {
    std::uint8_t slot = 0;
    OV_FIELDS(slot)
    bool operator==(const SellShip&) const = default;
};

struct SwapShip {
    std::uint8_t slot = 0;
    OV_FIELDS(slot)
    bool operator==(const SwapShip&) const = default;
};

// Both members are strings, so swapping them compiles. The type goes first, the definition id
// second, as in SellModule.
struct BuyModule {
    std::string module_type;
    std::string def_id;
    OV_FIELDS(module_type, def_id)
    bool operator==(const BuyModule&) const = default;
};

struct SellModule {
    std::string module_type;
    std::string def_id;
    OV_FIELDS(module_type, def_id)
    bool operator==(const SellModule&) const = default;
};

// Two different slots: hangar_slot is 8 bits wide and module_slot 32 bits. Giving both the same
// width would change the encoded form.
struct EquipModule {
    std::uint8_t hangar_slot = 0;
    std::string module_type;
    std::uint32_t module_slot = 0;
    std::string def_id;
    OV_FIELDS(hangar_slot, module_type, module_slot, def_id)
    bool operator==(const EquipModule&) const = default;
};

// EquipModule without def_id: the ship, the module type and the slot are enough to say what comes
// out.
struct UnequipModule {
    std::uint8_t hangar_slot = 0;
    std::string module_type;
    std::uint32_t module_slot = 0;
    OV_FIELDS(hangar_slot, module_type, module_slot)
    bool operator==(const UnequipModule&) const = default;
};

// Cargo is named by a FireId, the same type that names shots.
struct PickupCargo {
    FireId fire_id;
    OV_FIELDS(fire_id)
    bool operator==(const PickupCargo&) const = default;
};

struct SetJumpPoint {
    // The pair has no member names, so first and second count by position. None is a message in
    // its own right, saying that there is no point.
    std::optional<std::pair<float, float>> point;
    OV_FIELDS(point)
    bool operator==(const SetJumpPoint&) const = default;
};

struct Msg33 {
    std::uint64_t a = 0;
    OV_FIELDS(a)
    OV_VARIANT("Msg33", Newtype)
    bool operator==(const Msg33&) const = default;
};

struct Msg34 {
    std::uint64_t a = 0;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;
    OV_FIELDS(a, b, c, d)
    OV_VARIANT("Msg34", Tuple)
    bool operator==(const Msg34&) const = default;
};

struct Msg35 {
    FireId a;
    std::uint8_t b = 0;
    float c = 0.0f;
    float d = 0.0f;
    OV_FIELDS(a, b, c, d)
    OV_VARIANT("Msg35", Tuple)
    bool operator==(const Msg35&) const = default;
};

struct SquadBaseRequestInfo {
    BaseId base_id;
    OV_FIELDS(base_id)
    bool operator==(const SquadBaseRequestInfo&) const = default;
};

struct Msg37 {
    BaseId a;
    // May be empty; an empty list is still a complete message.
    std::vector<std::string> b;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg37", Tuple)
    bool operator==(const Msg37&) const = default;
};

// Same layout as Msg42, so the index alone separates the two.
struct Msg38 {
    BaseId a;
    std::uint8_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg38", Tuple)
    bool operator==(const Msg38&) const = default;
};

struct Msg39 {
    BaseId a;
    float b = 0.0f;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg39", Tuple)
    bool operator==(const Msg39&) const = default;
};

struct Msg40 {
    BaseId a;
    std::int32_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg40", Tuple)
    bool operator==(const Msg40&) const = default;
};

struct SquadBaseDamage {
    BaseId base_id;
    float damage = 0.0f;
    OV_FIELDS(base_id, damage)
    bool operator==(const SquadBaseDamage&) const = default;
};

struct Msg42 {
    BaseId a;
    std::uint8_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg42", Tuple)
    bool operator==(const Msg42&) const = default;
};

struct Msg43 {
    std::uint64_t a = 0;
    OV_FIELDS(a)
    OV_VARIANT("Msg43", Newtype)
    bool operator==(const Msg43&) const = default;
};

struct Msg44 {
    std::uint64_t a = 0;
    OV_FIELDS(a)
    OV_VARIANT("Msg44", Newtype)
    bool operator==(const Msg44&) const = default;
};

struct Msg45 {
    std::uint64_t a = 0;
    std::string b;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg45", Tuple)
    bool operator==(const Msg45&) const = default;
};

// The second value is 64 bits wide, where the otherwise similar Msg47 and Msg48 have 32. The
// widths are part of the format and cannot be evened out.
struct Msg46 {
    std::uint64_t a = 0;
    std::int64_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg46", Tuple)
    bool operator==(const Msg46&) const = default;
};

struct Msg47 {
    std::uint64_t a = 0;
    std::int32_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg47", Tuple)
    bool operator==(const Msg47&) const = default;
};

struct Msg48 {
    std::uint64_t a = 0;
    std::int32_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg48", Tuple)
    bool operator==(const Msg48&) const = default;
};

// Carries who and which meteor, but no amount of damage.
struct MeteorDamage {
    MeteorId meteor_id;
    std::uint64_t player_id = 0;
    std::uint32_t error_check = 0;
    OV_FIELDS(meteor_id, player_id, error_check)
    bool operator==(const MeteorDamage&) const = default;
};

struct MeteorCreated {
    MeteorId meteor_id;
    float heading = 0.0f;
    std::string target_name;
    std::uint8_t meteor_type = 0;
    float life = 0.0f;
    float time_elapsed = 0.0f;
    std::uint32_t error_check = 0;
    OV_FIELDS(meteor_id, heading, target_name, meteor_type, life, time_elapsed, error_check)
    bool operator==(const MeteorCreated&) const = default;
};

struct Msg51 {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::int32_t c = 0;
    std::int32_t d = 0;
    OV_FIELDS(a, b, c, d)
    OV_VARIANT("Msg51", Tuple)
    bool operator==(const Msg51&) const = default;
};

// Plain bytes to this code: nothing here looks inside them.
struct Msg52 {
    std::vector<std::uint8_t> a;
    OV_FIELDS(a)
    OV_VARIANT("Msg52", Newtype)
    bool operator==(const Msg52&) const = default;
};

struct Msg53 {
    std::uint64_t a = 0;
    std::uint32_t b = 0;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg53", Tuple)
    bool operator==(const Msg53&) const = default;
};

struct Msg54 {
    float a = 0.0f;
    float b = 0.0f;
    OV_FIELDS(a, b)
    OV_VARIANT("Msg54", Tuple)
    bool operator==(const Msg54&) const = default;
};

struct UseWarpGate {
    std::uint32_t gate_id = 0;
    OV_FIELDS(gate_id)
    bool operator==(const UseWarpGate&) const = default;
};

// Carries no gate id, unlike UseWarpGate, so the receiver has to know which spin-up is meant.
struct CancelWarpGateSpinup {
    OV_FIELDS()
    bool operator==(const CancelWarpGateSpinup&) const = default;
};

}  // namespace client_msg

// Deriving from std::variant gives the type a name of its own while keeping the variant's
// interface. The default constructor is declared separately because inheriting constructors does
// not bring it in. An alternative put in before Ping, index 5, would move Ping and all that follow
// up by one, and both ends would then disagree about them.
struct ClientMsg
    : std::variant<client_msg::Position, client_msg::PositionInactive, client_msg::Msg02, client_msg::Msg03,
                   client_msg::Msg04, client_msg::Ping, client_msg::GunFired, client_msg::MissileFired,
                   client_msg::MissilePosition, client_msg::ConfirmHit, client_msg::SpecialActivation, client_msg::Chat,
                   client_msg::TrackerDocked, client_msg::TrackerUndocked, client_msg::TrackerShipChange,
                   client_msg::TrackerTeamChange, client_msg::TrackerScore, client_msg::TrackerShipDestroyed,
                   client_msg::Msg18, client_msg::TradeRequestPrices, client_msg::TradeBuy, client_msg::TradeSell,
                   client_msg::PriceChange, client_msg::SaveLoadout, client_msg::BuyShip, client_msg::SellShip,
                   client_msg::SwapShip, client_msg::BuyModule, client_msg::SellModule, client_msg::EquipModule,
                   client_msg::UnequipModule, client_msg::PickupCargo, client_msg::SetJumpPoint, client_msg::Msg33,
                   client_msg::Msg34, client_msg::Msg35, client_msg::SquadBaseRequestInfo, client_msg::Msg37,
                   client_msg::Msg38, client_msg::Msg39, client_msg::Msg40, client_msg::SquadBaseDamage,
                   client_msg::Msg42, client_msg::Msg43, client_msg::Msg44, client_msg::Msg45, client_msg::Msg46,
                   client_msg::Msg47, client_msg::Msg48, client_msg::MeteorDamage, client_msg::MeteorCreated,
                   client_msg::Msg51, client_msg::Msg52, client_msg::Msg53, client_msg::Msg54, client_msg::UseWarpGate,
                   client_msg::CancelWarpGateSpinup> {
    using variant::variant;
    ClientMsg() = default;
};

// The first frame of every zone link: two constant bytes, then the zone token.
struct ZoneHandshake {
    // encode_zone_handshake writes its own constants and ignores these two members, so changing
    // them has no effect on what is sent. They are there for decoding, which fills them from the
    // frame.
    std::uint8_t first_byte = 0x00;
    std::uint8_t second_byte = 0x01;
    std::string token;
    OV_FIELDS(first_byte, second_byte, token)
    bool operator==(const ZoneHandshake&) const = default;
};

// Encoding cannot fail; the result keeps a failure case so that callers have one way to drop a message.
Result<void, std::string> encode_client_msg(const ClientMsg& msg, WireWriter& out);
// Takes only the token from hs.
Result<void, std::string> encode_zone_handshake(const ZoneHandshake& hs, WireWriter& out);
// The zone server's side, for stand-in servers.
Result<ClientMsg, DecodeError> decode_client_msg(std::span<const std::uint8_t> frame);
// The leading bytes are handed back as read; a caller that cares about their values compares them
// itself.
Result<ZoneHandshake, DecodeError> decode_zone_handshake(std::span<const std::uint8_t> frame);

}  // namespace ov
