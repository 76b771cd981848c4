#include "stage.h"

#include <cstdlib>

#include "protocol/wire.h"

namespace ov::maps_test {

Stage::Stage()
    : host({.project_dir = OV_GAME_DIR,
            .library = OV_WORLD_LIB,
            .main_scene = "res://scenes/ui/maps.tscn",
            .autoloads = false,
            .echo = std::getenv("OV_HOST_ECHO") != nullptr}) {
    // A failed start leaves no tree to add nodes to, so each test asserts `host.started()` before
    // using the stage.
    if (!host.started()) return;
    auto add = [&](std::string_view cls, std::string_view name) {
        h::Object* node = h::instantiate_class(rt(), cls);
        node->node->name = h::StringName(std::string(name));
        h::add_child(rt(), host.node("/root"), node);
        return node;
    };
    add("OvNetworkSocket", "NetworkSocket");
    add("OvWorld", "World");
    links = add("WorldDriver", "Links");
    driver = add("MapsDriver", "MapsDriver");
    // Connected before the world is filled: a new link's Connected wipes the world for the zone.
    h::call(rt(), links, "open_link",
            {h::Variant(std::string("ws://zone.test/ws/game")), h::Variant(std::string("t"))});
    h::call(rt(), links, "push_connected", {h::Variant(std::int64_t{-1})});
    frames();
}

// Sends the message as encoded bytes, so the client's own decoding runs too. No frame is run here;
// the caller does that.
void Stage::server(const ServerMsg& msg) {
    WireWriter out;
    encode_server_msg(msg, out);
    h::call(rt(), links, "push_frame",
            {h::Variant(std::int64_t{-1}), h::Variant(h::Packed<std::uint8_t>(std::move(out).take()))});
}

// Reads from index 0 at each call, so messages seen by an earlier call are returned again.
std::vector<std::vector<std::uint8_t>> Stage::sent() {
    std::vector<std::vector<std::uint8_t>> out;
    const std::int64_t count = h::call(rt(), links, "sent_count", {h::Variant(std::int64_t{-1})}).as_int();
    for (std::int64_t i = 0; i < count; ++i)
        out.push_back(h::call(rt(), links, "sent_message", {h::Variant(std::int64_t{-1}), h::Variant(i)})
                          .as_packed<std::uint8_t>()
                          .items());
    return out;
}

h::Variant Stage::drive(std::string_view method, std::vector<h::Variant> args) {
    return h::call(rt(), driver, method, std::move(args));
}

// With `release` false the key stays down, ready for `echo` to repeat it.
void Stage::key(std::int64_t keycode, bool release) {
    host.key(keycode, true);
    frames();
    if (!release) return;
    host.key(keycode, false);
    frames();
}

void Stage::echo(std::int64_t keycode) {
    h::Object* event = h::instantiate_class(rt(), "InputEventKey");
    h::Variant held(event);
    h::call(rt(), event, "set_keycode", {h::Variant(keycode)});
    h::call(rt(), event, "set_pressed", {h::Variant(true)});
    h::call(rt(), event, "set_echo", {h::Variant(true)});
    h::call(rt(), host.node("/root"), "push_input", {held});
}

std::vector<h::Draw> Stage::draws(std::string_view path, std::string_view method) const {
    std::vector<h::Draw> out;
    for (h::Draw& d : host.draws(path))
        if (d.method == method) out.push_back(std::move(d));
    return out;
}

std::vector<std::string> Stage::texts(std::string_view path) const {
    std::vector<std::string> out;
    for (const h::Draw& d : draws(path, "draw_string")) out.push_back(d.args[2].text());
    return out;
}

// In a recorded draw_string, argument 1 is the position and argument 2 the text.
std::vector<Stage::Placed> Stage::placed_texts(std::string_view path) const {
    std::vector<Placed> out;
    for (const h::Draw& d : draws(path, "draw_string")) out.push_back({d.args[2].text(), d.args[1].as_vector2()});
    return out;
}

}  // namespace ov::maps_test
