#pragma once
// The top of the game's interface: it owns the current interface phase and hands the interface to it, keeps the
// camera on the local ship and carries the client world's chat, host and news lines to the chat log and the news
// panel. It keeps no game state of its own.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "ui/chat_log.h"
#include "ui/news_panel.h"
#include "ui/ui_controller/ui_scene.h"
#include "world/world.h"

namespace ov {

class OvUiController : public engine::Extension<engine::Node2D> {
public:
    OvUiController();
    ~OvUiController();
    static void bind(engine::Class<OvUiController>& c);

    void ready();
    void process(double delta);
    void e2e_configure(const std::string& username, const std::string& password, const std::string& ship_def,
                       std::int64_t zone);
    // Makes a new phase of that kind the current one: the old one leaves before the new one enters. One whose
    // entry fails is reported and gives way to the main menu.
    void set_scene(PhaseKind kind);

    bool test_mode = false;
    bool dev_mode = false;
    std::int64_t auth_port = 2125;
    std::string test_username;
    std::string test_password;
    std::string test_ship_def = "human_hornet";
    std::int64_t zone_id = 200;

    engine::Handle<OvWorld> world;
    engine::Handle<engine::CanvasLayer> chat_layer;
    engine::Handle<OvChatLog> chat_log;
    engine::Handle<OvNewsPanel> news_panel;
    std::unique_ptr<UiScene> scene;
    bool chat_visible = false;
    // The phase kinds whose entry failed, a bit each: the controller does not switch to them again.
    std::uint8_t broken_phases = 0;

private:
    void point_services_at_local_machine() const;
    void find_world();
    void create_chat_layer();
    void create_news_layer();
    // False when there is no password to log in with.
    bool start_test_login();
    void follow_local_ship(OvWorld& w) const;
    void deliver_lines(OvWorld& w) const;
    void chat_key() const;
    void phase_step(float dt);
    void switch_to(PhaseKind kind);
};

}  // namespace ov
