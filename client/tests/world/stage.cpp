/*
 * Builds the world's node tree inside a host and turns a test's calls into calls on the node at
 * /root/Driver. Links, server frames and actions go in through that node, and the sent bytes come
 * back from it one message at a time. Ship visuals and warnings are read from the host's own tree
 * and log instead.
 */
#include "stage.h"

#include <cstdlib>

#include "protocol/wire.h"

namespace ov::world_test {

Stage::Stage() : Stage(false, OV_GAME_DIR) {}

Stage::Stage(WithClockSync) : Stage(true, OV_GAME_DIR) {}

Stage::Stage(const WithProject& project) : Stage(false, project.dir) {}

Stage::Stage(bool clock_sync, const std::string& project_dir)
    : host({.project_dir = project_dir,
            .library = OV_WORLD_LIB,
            .main_scene = "-",
            .autoloads = false,
            .echo = std::getenv("OV_HOST_ECHO") != nullptr}) {
    // A host that did not start gets no nodes, so the calls that go through /root/Driver have no
    // target there.
    if (!host.started()) return;
    auto add = [&](std::string_view cls, std::string_view name) {
        h::Object* node = h::instantiate_class(rt(), cls);
        node->node->name = h::StringName(std::string(name));
        h::add_child(rt(), host.node("/root"), node);
    };
    // As the game's autoloads: the socket (and the clock) first, so that the world finds them when it gets ready.
    if (clock_sync) add("OvClockSync", "ClockSync");
    add("OvNetworkSocket", "NetworkSocket");
    add("OvWorld", "World");
    add("WorldDriver", "Driver");
}

std::int64_t Stage::open_link(const std::string& url, const std::string& token) {
    return drive("open_link", {url, token}).as_int();
}

// The connected event goes to link -1, the latest, which is the one just opened; the single frame
// then lets the world handle it.
void Stage::connect() {
    open_link();
    connected();
    frames();
}

void Stage::raw_frame(const Bytes& bytes, std::int64_t link) {
    drive("push_frame", {link, h::Packed<std::uint8_t>(bytes)});
}

std::vector<Bytes> Stage::sent(std::int64_t link) {
    std::vector<Bytes> out;
    const std::int64_t count = drive("sent_count", {link}).as_int();
    for (std::int64_t i = 0; i < count; ++i)
        out.push_back(drive("sent_message", {link, i}).as_packed<std::uint8_t>().items());
    return out;
}

// The arguments travel as one array, so queue_action gets two values however many the action
// takes.
void Stage::action(std::string_view name, std::vector<h::Variant> args) {
    drive("queue_action", {std::string(name), h::Array::of(std::move(args))});
}

Bytes Stage::encode(const ServerMsg& msg) {
    WireWriter out;
    encode_server_msg(msg, out);
    return std::move(out).take();
}

std::string Stage::visual_of(std::int64_t id) {
    for (const std::string& name : host.children("/root/World/Ships")) {
        const std::string path = "/root/World/Ships/" + name;
        h::Object* node = host.node(path);
        // The class is checked first, so player_id is read only from an OvShipVisual and other
        // children are passed over.
        if (node != nullptr && node->cls->name == "OvShipVisual" && host.get(path, "player_id").as_int() == id)
            return path;
    }
    return {};
}

std::vector<std::string> Stage::warnings() const {
    std::vector<std::string> out;
    for (const auto& entry : host.log())
        if (entry.kind == h::LogEntry::WARNING) out.push_back(entry.text);
    return out;
}

}  // namespace ov::world_test
