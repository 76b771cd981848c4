#pragma once
// The main menu and login phase, and the node that turns the menu's signals into account-service requests.
//
// The phase is a plain object and cannot be the target of a signal connection, so each entry makes a
// MenuSignalHandler node under the menu for the menu's three signals.
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "ui/main_menu.h"
#include "ui/ui_controller/ui_scene.h"

namespace ov {

class OvNetworkSocket;

// What the menu says when there is no guest account to log in with.
void show_guest_login_unavailable(OvMainMenu& menu);

class MenuSignalHandler : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<MenuSignalHandler>& c);

    void _on_login_requested(const std::string& username, const std::string& password);
    void _on_signup_requested(const std::string& username, const std::string& password, const std::string& email);
    void _on_guest_login_requested();

    engine::Handle<OvMainMenu> main_menu;

private:
    OvWorld* find_world() const;
    OvNetworkSocket* find_network_socket() const;
    void store_credentials(const std::string& username, const std::string& password, bool auto_login) const;
    void show_network_unavailable() const;
    void show_connecting() const;
    // Opens a connection attempt and hands the socket to `request` for its one account request, holding the socket
    // for both; then shows the menu connecting. Without a socket the menu says the network is unavailable.
    void ask_account_service(const std::function<void(OvNetworkSocket&)>& request) const;
};

class MainMenuScene : public UiScene {
public:
    void enter(engine::Node owner, OvWorld& world) override;
    void exit(engine::Node owner) override;
    PhaseRequest update(OvWorld& world, float dt) override;
    bool is_in_game() const override { return false; }

    engine::Handle<engine::CanvasLayer> layer;
    engine::Handle<OvMainMenu> main_menu;
    engine::Handle<MenuSignalHandler> signal_handler;
    std::optional<std::string> lost_link_text;
    float overlay_timer = 0.0F;
};

}  // namespace ov
