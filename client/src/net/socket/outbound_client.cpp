// The sending methods that scripts call: one client message each, built from the engine's arguments as they come.
#include "net/socket/conversions.h"
#include "net/socket/network_socket.h"

namespace ov {

namespace m = client_msg;

namespace {

// Shared by the send_chat_ methods, which differ just in the channel they pass. Each hands over
// one of the chat_channel types, which converts to ChatChannel at the call.
m::Chat chat(ChatChannel channel, const std::string& message) {
    return m::Chat{.channel = channel, .message = message};
}

}  // namespace

// The engine hands over 64-bit integers and doubles, and each is converted to its field's type
// while the message is built. Fields are named in the order the message declares them, as C++
// requires; a field left out would not be an error but would silently take its default.
void OvNetworkSocket::send_position(std::int64_t player_id, double x, double y, double heading, double velocity,
                                    const std::string& keys, const std::string& cloak, std::int64_t timestamp,
                                    double old_sector_x, double old_sector_y, std::int64_t error_check) {
    send_client_msg(m::Position{.player_id = as_u64(player_id),
                                .x = as_f32(x),
                                .y = as_f32(y),
                                .heading = as_f32(heading),
                                .velocity = as_f32(velocity),
                                .keys = keys,
                                .cloak = cloak,
                                .timestamp = as_u64(timestamp),
                                .old_sector_x = as_f32(old_sector_x),
                                .old_sector_y = as_f32(old_sector_y),
                                .error_check = low_u32(error_check)});
}

// The message is built without any field, so unlike send_position this call names no player.
void OvNetworkSocket::send_position_inactive() { send_client_msg(m::PositionInactive{}); }

// Velocity comes before rotation here, whereas send_position takes heading before velocity. All
// are doubles, so the compiler won't notice arguments passed in the wrong order.
void OvNetworkSocket::send_gun_fired(std::int64_t player_id, double x, double y, double velocity, double rotation,
                                     const std::string& gun_type, std::int64_t fire_id, std::int64_t timestamp,
                                     bool is_turret) {
    // The script holds a fire id as a single integer, which unpacked turns into a FireId.
    // Missiles, special activations and cargo pickups use the same conversion, so one integer
    // gives the same FireId in all four messages.
    send_client_msg(m::GunFired{.player_id = as_u64(player_id),
                                .x = as_f32(x),
                                .y = as_f32(y),
                                .velocity = as_f32(velocity),
                                .rotation = as_f32(rotation),
                                .gun_type = gun_type,
                                .fire_id = unpacked<FireId>(fire_id),
                                .timestamp = as_u64(timestamp),
                                .is_turret = is_turret});
}

// Takes the arguments of send_gun_fired up to the timestamp, then a target in place of the turret
// flag.
void OvNetworkSocket::send_missile_fired(std::int64_t player_id, double x, double y, double velocity, double rotation,
                                         const std::string& missile_type, std::int64_t fire_id, std::int64_t timestamp,
                                         std::int64_t target_type, std::int64_t target_id) {
    // The target is built with option_from_parts, not from_parts as for the shooter of a special
    // activation, because a missile may be fired without a target. The type goes first and the id
    // second; both are plain integers, so a swap would compile.
    send_client_msg(m::MissileFired{.player_id = as_u64(player_id),
                                    .x = as_f32(x),
                                    .y = as_f32(y),
                                    .velocity = as_f32(velocity),
                                    .rotation = as_f32(rotation),
                                    .missile_type = missile_type,
                                    .fire_id = unpacked<FireId>(fire_id),
                                    .timestamp = as_u64(timestamp),
                                    .target = EntityRef::option_from_parts(target_type, target_id)});
}

// The shooter is given as a type and an id rather than as a player id, and from_parts makes a
// plain EntityRef of them: this message has no form without a shooter. Note that fire_id comes
// before the coordinates here, but after the rotation in the gun and missile calls.
void OvNetworkSocket::send_special_activation(std::int64_t shooter_type, std::int64_t shooter_id,
                                              const std::string& special_type, std::int64_t fire_id, double x, double y,
                                              double velocity, double rotation) {
    send_client_msg(m::SpecialActivation{.shooter = EntityRef::from_parts(shooter_type, shooter_id),
                                         .special_type = special_type,
                                         .fire_id = unpacked<FireId>(fire_id),
                                         .x = as_f32(x),
                                         .y = as_f32(y),
                                         .velocity = as_f32(velocity),
                                         .rotation = as_f32(rotation)});
}

// Buying and selling take the same two strings in the same order and differ in the message type
// alone. Nothing here checks that the strings name a known module; they are sent as given.
void OvNetworkSocket::send_buy_module(const std::string& module_type, const std::string& def_id) {
    send_client_msg(m::BuyModule{.module_type = module_type, .def_id = def_id});
}

void OvNetworkSocket::send_sell_module(const std::string& module_type, const std::string& def_id) {
    send_client_msg(m::SellModule{.module_type = module_type, .def_id = def_id});
}

// The two slots are converted differently: hangar_slot goes through low_u8 and module_slot through
// low_u32. Neither is checked against a number of slots here.
void OvNetworkSocket::send_equip_module(std::int64_t hangar_slot, const std::string& module_type,
                                        std::int64_t module_slot, const std::string& def_id) {
    send_client_msg(m::EquipModule{.hangar_slot = low_u8(hangar_slot),
                                   .module_type = module_type,
                                   .module_slot = low_u32(module_slot),
                                   .def_id = def_id});
}

// Carries no def_id, unlike send_equip_module: the hangar slot, module type and module slot are
// all the message gives to say which module comes off. The slot conversions must stay the same as
// there, so that both calls address the same place.
void OvNetworkSocket::send_unequip_module(std::int64_t hangar_slot, const std::string& module_type,
                                          std::int64_t module_slot) {
    send_client_msg(m::UnequipModule{
        .hangar_slot = low_u8(hangar_slot), .module_type = module_type, .module_slot = low_u32(module_slot)});
}

// Global, Team, Squad and Arena are passed as empty values: the type alone selects the channel.
// The text is forwarded as it is, even when empty.
void OvNetworkSocket::send_chat_global(const std::string& message) {
    send_client_msg(chat(chat_channel::Global{}, message));
}
void OvNetworkSocket::send_chat_team(const std::string& message) {
    send_client_msg(chat(chat_channel::Team{}, message));
}
void OvNetworkSocket::send_chat_squad(const std::string& message) {
    send_client_msg(chat(chat_channel::Squad{}, message));
}
void OvNetworkSocket::send_chat_arena(const std::string& message) {
    send_client_msg(chat(chat_channel::Arena{}, message));
}
// The recipient is part of the channel value, not a field of the message, so chat() needs no extra
// parameter for it.
void OvNetworkSocket::send_chat_private(std::int64_t target_id, const std::string& message) {
    send_client_msg(chat(chat_channel::Private{.target_id = as_u64(target_id)}, message));
}

// Scripts pass no station, so station_name is set to nullopt explicitly rather than to an empty
// string, which would be a present value.
void OvNetworkSocket::send_tracker_docked(std::int64_t player_id) {
    send_client_msg(m::TrackerDocked{.player_id = as_u64(player_id), .station_name = std::nullopt});
}

// Carries the position and motion that send_tracker_docked has no use for. Heading comes before
// velocity, as in send_position.
void OvNetworkSocket::send_tracker_undocked(std::int64_t player_id, double x, double y, double heading,
                                            double velocity) {
    send_client_msg(m::TrackerUndocked{.player_id = as_u64(player_id),
                                       .x = as_f32(x),
                                       .y = as_f32(y),
                                       .heading = as_f32(heading),
                                       .velocity = as_f32(velocity)});
}

// The ship is named by its definition's text id, and error_check goes through low_u32, as in
// send_position and send_meteor_damage.
void OvNetworkSocket::send_tracker_ship_change(std::int64_t player_id, const std::string& ship_def_id,
                                               std::int64_t error_check) {
    send_client_msg(m::TrackerShipChange{
        .player_id = as_u64(player_id), .ship_def_id = ship_def_id, .error_check = low_u32(error_check)});
}

// The team number is narrowed with low_u8 while the player id keeps the 64-bit conversion, so the
// two integers must not trade places.
void OvNetworkSocket::send_tracker_team_change(std::int64_t player_id, std::int64_t team_number) {
    send_client_msg(m::TrackerTeamChange{.player_id = as_u64(player_id), .team_number = low_u8(team_number)});
}

// The award goes through low_i32, a signed conversion, unlike the unsigned ones used for ids and
// slots.
void OvNetworkSocket::send_tracker_score(std::int64_t player_id, std::int64_t score_award) {
    send_client_msg(m::TrackerScore{.player_id = as_u64(player_id), .score_award = low_i32(score_award)});
}

// Five integers in a row share one type, so their order is the one thing that tells them apart for
// a caller: player, killer, level, total bounty, veteran bounty. The designated names below keep
// the mapping visible, and the two bounties use the signed conversion.
void OvNetworkSocket::send_tracker_ship_destroyed(std::int64_t player_id, std::int64_t killer_id,
                                                  std::int64_t veteran_level, std::int64_t total_bounty,
                                                  std::int64_t veteran_bounty) {
    send_client_msg(m::TrackerShipDestroyed{.player_id = as_u64(player_id),
                                            .killer_id = as_u64(killer_id),
                                            .veteran_level = low_u8(veteran_level),
                                            .total_bounty = low_i32(total_bounty),
                                            .veteran_bounty = low_i32(veteran_bounty)});
}

// Station ids go through station_of, not unpacked as fire, base and meteor ids do. The three trade
// messages share it, so a price request and the trades that follow it refer to a station in the
// same way.
void OvNetworkSocket::send_trade_request_prices(std::int64_t station_id) {
    send_client_msg(m::TradeRequestPrices{.station_id = station_of(station_id)});
}

// Sends a quantity but no price, so the message doesn't say what the script expected to pay. The
// quantity goes through low_u32 and is not checked for zero or a negative number beforehand.
void OvNetworkSocket::send_trade_buy(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity) {
    send_client_msg(m::TradeBuy{
        .station_id = station_of(station_id), .trade_good_id = trade_good_id, .quantity = low_u32(quantity)});
}

void OvNetworkSocket::send_trade_sell(std::int64_t station_id, const std::string& trade_good_id,
                                      std::int64_t quantity) {
    send_client_msg(m::TradeSell{
        .station_id = station_of(station_id), .trade_good_id = trade_good_id, .quantity = low_u32(quantity)});
}

// The base id arrives as one script integer and is unpacked into a BaseId, just as
// send_squad_base_damage does, so the same integer addresses the same base in both.
void OvNetworkSocket::send_squad_base_request_info(std::int64_t base_id) {
    send_client_msg(m::SquadBaseRequestInfo{.base_id = unpacked<BaseId>(base_id)});
}

// Damage is a double from the script and is sent as_f32; its sign and size are not examined here.
void OvNetworkSocket::send_squad_base_damage(std::int64_t base_id, double damage) {
    send_client_msg(m::SquadBaseDamage{.base_id = unpacked<BaseId>(base_id), .damage = as_f32(damage)});
}

// Setting and clearing share the SetJumpPoint message, whose point is optional. A point of 0, 0 is
// therefore still a set point, distinct from the nullopt that send_clear_jump_point sends.
void OvNetworkSocket::send_set_jump_point(double x, double y) {
    send_client_msg(m::SetJumpPoint{.point = std::pair{as_f32(x), as_f32(y)}});
}

void OvNetworkSocket::send_clear_jump_point() { send_client_msg(m::SetJumpPoint{.point = std::nullopt}); }

// Cargo is identified by a FireId, so a script passes the same kind of integer here as for a shot.
void OvNetworkSocket::send_pickup_cargo(std::int64_t fire_id) {
    send_client_msg(m::PickupCargo{.fire_id = unpacked<FireId>(fire_id)});
}

// The meteor id is unpacked but the player id is converted with as_u64; exchanging these two
// integers would compile and name the wrong things.
void OvNetworkSocket::send_meteor_damage(std::int64_t meteor_id, std::int64_t player_id, std::int64_t error_check) {
    send_client_msg(m::MeteorDamage{.meteor_id = unpacked<MeteorId>(meteor_id),
                                    .player_id = as_u64(player_id),
                                    .error_check = low_u32(error_check)});
}

// Makes the sending methods callable from scripts. Parameter types come from the member pointer,
// while the names are given by hand, by position: a parameter added to or moved in a method above
// must be added or moved in its list here too.
void OvNetworkSocket::bind_outbound_client(engine::Class<OvNetworkSocket>& c) {
    using S = OvNetworkSocket;
    c.method<&S::send_position>("send_position", "player_id", "x", "y", "heading", "velocity", "keys", "cloak",
                                "timestamp", "old_sector_x", "old_sector_y", "error_check");
    c.method<&S::send_position_inactive>("send_position_inactive");
    c.method<&S::send_gun_fired>("send_gun_fired", "player_id", "x", "y", "velocity", "rotation", "gun_type", "fire_id",
                                 "timestamp", "is_turret");
    c.method<&S::send_missile_fired>("send_missile_fired", "player_id", "x", "y", "velocity", "rotation",
                                     "missile_type", "fire_id", "timestamp", "target_type", "target_id");
    c.method<&S::send_special_activation>("send_special_activation", "shooter_type", "shooter_id", "special_type",
                                          "fire_id", "x", "y", "velocity", "rotation");
    c.method<&S::send_buy_module>("send_buy_module", "module_type", "def_id");
    c.method<&S::send_sell_module>("send_sell_module", "module_type", "def_id");
    c.method<&S::send_equip_module>("send_equip_module", "hangar_slot", "module_type", "module_slot", "def_id");
    c.method<&S::send_unequip_module>("send_unequip_module", "hangar_slot", "module_type", "module_slot");
    c.method<&S::send_chat_global>("send_chat_global", "message");
    c.method<&S::send_chat_team>("send_chat_team", "message");
    c.method<&S::send_chat_squad>("send_chat_squad", "message");
    c.method<&S::send_chat_arena>("send_chat_arena", "message");
    c.method<&S::send_chat_private>("send_chat_private", "target_id", "message");
    c.method<&S::send_tracker_docked>("send_tracker_docked", "player_id");
    c.method<&S::send_tracker_undocked>("send_tracker_undocked", "player_id", "x", "y", "heading", "velocity");
    c.method<&S::send_tracker_ship_change>("send_tracker_ship_change", "player_id", "ship_def_id", "error_check");
    c.method<&S::send_tracker_team_change>("send_tracker_team_change", "player_id", "team_number");
    c.method<&S::send_tracker_score>("send_tracker_score", "player_id", "score_award");
    c.method<&S::send_tracker_ship_destroyed>("send_tracker_ship_destroyed", "player_id", "killer_id", "veteran_level",
                                              "total_bounty", "veteran_bounty");
    c.method<&S::send_trade_request_prices>("send_trade_request_prices", "station_id");
    c.method<&S::send_trade_buy>("send_trade_buy", "station_id", "trade_good_id", "quantity");
    c.method<&S::send_trade_sell>("send_trade_sell", "station_id", "trade_good_id", "quantity");
    c.method<&S::send_squad_base_request_info>("send_squad_base_request_info", "base_id");
    c.method<&S::send_squad_base_damage>("send_squad_base_damage", "base_id", "damage");
    c.method<&S::send_set_jump_point>("send_set_jump_point", "x", "y");
    c.method<&S::send_clear_jump_point>("send_clear_jump_point");
    c.method<&S::send_pickup_cargo>("send_pickup_cargo", "fire_id");
    c.method<&S::send_meteor_damage>("send_meteor_damage", "meteor_id", "player_id", "error_check");
}

}  // namespace ov
