/*
 * Runs the login phase: enter puts the menu on its own canvas layer with a handler node under it,
 * update turns world state into messages and phase changes, and exit takes the layer out. A menu
 * signal runs a handler method, which writes the credentials to the world's session and then makes
 * its request on the socket. The handler learns no outcome; update looks each frame at the
 * session's account_loaded flag, the queued notice and the local player id. Session and queues are
 * thus the state the two classes share.
 */
#include "ui/ui_controller/main_menu_scene.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "net/socket/network_socket.h"
#include "ui/ui_controller/guest_account.h"
#include "ui/unicode_text.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

OV_CLASS(MenuSignalHandler);

namespace {

constexpr const char* kMenuScene = "res://scenes/ui/main_menu.tscn";
// Compared in update with the summed dt of the frames in which the connecting overlay has been up
// without a break.
constexpr float kConnectTimeout = 25.0F;
// The handler's calls into the world and the socket, as their refusals of other calls name them.
const std::string kMenuSignal = "MenuSignalHandler";

}  // namespace

void show_guest_login_unavailable(OvMainMenu& menu) {
    menu.show_message("Guest login unavailable", "Guest login is not set up for this game.");
}

// ---- MenuSignalHandler ----

void MenuSignalHandler::bind(engine::Class<MenuSignalHandler>& c) {
    c.describe(
        "Invisible helper node that receives the three menu signals and calls into [code]OvNetworkSocket[/code] / "
        "[code]OvWorld[/code].[br]The interface phases are plain objects, not engine objects, so they cannot be the "
        "target of a signal connection; the main-menu phase makes one of these on each entry instead.");
    // These names must match the strings MainMenuScene::enter puts into its Callables, since the
    // signals find the methods by name.
    c.method<&MenuSignalHandler::_on_login_requested>("_on_login_requested", "username", "password");
    c.method<&MenuSignalHandler::_on_signup_requested>("_on_signup_requested", "username", "password", "email");
    c.method<&MenuSignalHandler::_on_guest_login_requested>("_on_guest_login_requested");
}

OvWorld* MenuSignalHandler::find_world() const { return ui::autoload_as<OvWorld>(*this, "World"); }

OvNetworkSocket* MenuSignalHandler::find_network_socket() const {
    return ui::autoload_as<OvNetworkSocket>(*this, "NetworkSocket");
}

void MenuSignalHandler::store_credentials(const std::string& username, const std::string& password,
                                          bool auto_login) const {
    OvWorld* world = find_world();
    // Without a world nothing is remembered, yet the caller still goes on to make its request.
    if (world == nullptr) return;
    // Held until the function returns, so the four fields change together under one hold.
    const auto held = engine::hold(*world, engine::Access::Alone, kMenuSignal);
    // The session keeps the name in upper case, while the request to the socket carries it as it
    // was passed in.
    world->session.auth_username = upper_unicode(username);
    world->session.auth_password = password;
    // Both flags are written on each request, so that a value left by an earlier attempt does not
    // carry over into this one.
    world->session.auto_login = auto_login;
    world->session.zone_from_credentials = false;
}

void MenuSignalHandler::show_network_unavailable() const {
    // The handle gives null once the menu is gone, and then there is nothing to show the message
    // on.
    if (auto* menu = main_menu.get()) menu->show_message("Connection failed", "Network unavailable. Please try again.");
}

void MenuSignalHandler::show_connecting() const {
    if (auto* menu = main_menu.get()) menu->show_connecting();
}

void MenuSignalHandler::ask_account_service(const std::function<void(OvNetworkSocket&)>& request) const {
    OvNetworkSocket* socket = find_network_socket();
    // Leaves before show_connecting, so the menu is not put into a wait for a request that was
    // never made.
    if (socket == nullptr) return show_network_unavailable();
    {
        // The inner block ends this hold before show_connecting calls into the menu.
        const auto held = engine::hold(*socket, engine::Access::Alone, kMenuSignal);
        socket->begin_connection_attempt();
        request(*socket);
    }
    show_connecting();
}

// These run inside the menu's own signal: the menu may be called back, but nothing here frees it.
void MenuSignalHandler::_on_login_requested(const std::string& username, const std::string& password) {
    // Stored before the request, so the session already has the credentials when the socket starts
    // to act on them.
    store_credentials(username, password, false);
    ask_account_service([&](OvNetworkSocket& socket) { socket.login(username, password); });
}

void MenuSignalHandler::_on_signup_requested(const std::string& username, const std::string& password,
                                             const std::string& email) {
    // A sign-up leaves auto_login on. It stays on until update sees account_loaded, or until the
    // menu phase is entered again.
    store_credentials(username, password, true);
    ask_account_service([&](OvNetworkSocket& socket) { socket.create_account(username, password, email); });
}

void MenuSignalHandler::_on_guest_login_requested() {
    const std::optional<std::string> password = ui::guest_password();
    if (!password) {
        // Without the project's guest password there is no guest account to create: say so and send nothing.
        if (auto* menu = main_menu.get()) show_guest_login_unavailable(*menu);
        return;
    }
    // Asked for once and kept, so that the session and the new account carry the same name
    // whatever a second call would give.
    const std::string username = ui::guest_name();
    store_credentials(username, *password, true);
    ask_account_service([&](OvNetworkSocket& socket) { socket.create_account(username, *password, ui::kGuestEmail); });
}

// ---- MainMenuScene ----

void MainMenuScene::enter(engine::Node owner, OvWorld& world) {
    engine::print("[UI] Entered main menu phase");
    // The flags of the last session are cleared before connect_auth below, and before the first
    // update could take an old account_loaded for a new one.
    world.session.auto_login = false;
    world.session.zone_from_credentials = false;
    world.session.account_loaded = false;
    // A notice still queued from an earlier phase would otherwise pop up on the first update.
    world.queues.pending_notice.reset();
    // The text leaves the queue in either case, but it is kept only if the session has a username;
    // with no login behind it, there is no lost link to report. It waits in a member because the
    // menu does not exist yet.
    std::optional<std::string> text = std::exchange(world.queues.disconnect_text, std::nullopt);
    if (text && !world.session.auth_username.empty()) lost_link_text = std::move(text);
    overlay_timer = 0.0F;

    engine::Ref<engine::PackedScene> scene = ui::load_own_scene(kMenuScene);
    // A scene that does not load is logged and leaves the handles empty, so the phase idles. A
    // scene that loads but has the wrong shape throws instead.
    if (!scene) {
        engine::error("[UI] Failed to load main_menu.tscn");
        return;
    }
    engine::Node instance = scene->instantiate();
    if (!instance) throw std::logic_error("main_menu.tscn does not instance");
    auto* menu = engine::cast<OvMainMenu>(instance);
    if (menu == nullptr) {
        // The class name is read before the node is destroyed. The instance has no parent yet, so
        // nothing else would free it when the exception leaves.
        const std::string cls = instance.get_class();
        engine::destroy(instance);
        throw std::logic_error("the root of main_menu.tscn is a " + cls + ", not an OvMainMenu");
    }

    auto canvas = engine::make<engine::CanvasLayer>();
    canvas.set_name("MainMenuLayer");
    canvas.set_layer(20);  // above the chat and news layers
    owner.add_child(canvas);
    canvas.add_child(*menu);
    layer = engine::Handle<engine::CanvasLayer>(canvas);

    auto* handler = engine::make<MenuSignalHandler>();
    handler->set_name("MenuSignalHandler");
    // Set before the signals are connected, so that no signal can reach a handler without its
    // menu.
    handler->main_menu = engine::Handle<OvMainMenu>(menu);
    menu->add_child(*handler);
    menu->connect("login_requested", engine::Callable(*handler, "_on_login_requested"));
    menu->connect("signup_requested", engine::Callable(*handler, "_on_signup_requested"));
    menu->connect("guest_login_requested", engine::Callable(*handler, "_on_guest_login_requested"));
    menu->start_animation();

    // With the automatic login just switched off, this opens the account service and queues no request.
    if (auto* socket = ui::autoload_as<OvNetworkSocket>(owner, "NetworkSocket")) {
        static const std::string call = "OvUiController.set_scene";
        const auto held = engine::hold(*socket, engine::Access::Alone, call);
        socket->connect_auth();
    }

    main_menu = engine::Handle<OvMainMenu>(menu);
    signal_handler = engine::Handle<MenuSignalHandler>(handler);
    // Shown last, once the menu is in place, and moved out of the member so that it appears once.
    if (lost_link_text)
        menu->show_message("Disconnected", "Lost connection to game server: " + *std::exchange(lost_link_text, {}));
}

void MainMenuScene::exit(engine::Node) {
    // The handles are dropped first; the nodes behind them live on until the layer is freed.
    main_menu.reset();
    signal_handler.reset();
    if (auto canvas = layer.get()) {
        // Taken out at once, so that a menu entered again in this frame gets the layer's name; the menu and the
        // handler go with it.
        if (auto parent = canvas.get_parent()) parent.remove_child(canvas);
        // The delete waits for the end of the frame, so code still running in one of these nodes
        // does not lose it underneath.
        canvas.queue_free();
    }
    layer.reset();
    engine::print("[UI] Leaving main menu phase");
}

PhaseRequest MainMenuScene::update(OvWorld& world, float dt) {
    OvMainMenu* menu = main_menu.get();
    if (menu == nullptr) return PhaseRequest::Stay;  // the scene did not load, or the phase was never entered

    // Flag and notice are both taken before the return below, so entering the game also uses them
    // up and neither is acted on twice.
    const bool account_loaded = std::exchange(world.session.account_loaded, false);
    std::optional<world::UiNotice> notice = std::exchange(world.queues.pending_notice, std::nullopt);
    // A local player id means the player is in the game. Station ids count from 0, so 0 gives
    // Docked and -1 gives Undocked.
    if (world.local.local_player_id)
        return world.travel.docked_station_id >= 0 ? PhaseRequest::Docked : PhaseRequest::Undocked;
    if (account_loaded) world.session.auto_login = false;

    if (notice) {
        bool shown = true;
        std::visit(
            [&](const auto& n) {
                using N = std::decay_t<decltype(n)>;
                // The branch is chosen at compile time for each notice type, so a type need only
                // have the member its own branch reads: Disconnected has a reason where the others
                // here have text.
                if constexpr (std::is_same_v<N, world::notice::ZoneTokenDenied>) {
                    menu->show_message("Unable to enter the galaxy", n.text);
                } else if constexpr (std::is_same_v<N, world::notice::LoginForbidden>) {
                    menu->show_message("Banned", "Account banned: " + n.text);
                } else if constexpr (std::is_same_v<N, world::notice::LoginFailed>) {
                    menu->show_login_failed(n.text);
                } else if constexpr (std::is_same_v<N, world::notice::Disconnected>) {
                    menu->show_message("Connection failed", n.reason.describe());
                } else if constexpr (std::is_same_v<N, world::notice::AuthError>) {
                    menu->show_message("Connection failed", n.text);
                } else {
                    // The visitor takes the notice by const reference, so it is still whole and
                    // can go back into the queue. While this phase lasts, it is taken out and put
                    // back each frame.
                    shown = false;
                }
            },
            *notice);
        if (!shown) world.queues.pending_notice = std::move(notice);  // for the phase that shows it
    }

    if (menu->is_connecting_overlay()) {
        overlay_timer += dt;
        // At 0.1 a frame the message comes after about 250 frames.
        if (overlay_timer > kConnectTimeout) {
            menu->show_message("Connection failed", "Unable to connect to the server. Please try again.");
            // Starting again from zero means that an overlay still up gets another full wait
            // before the message repeats.
            overlay_timer = 0.0F;
        }
    } else {
        // Any frame without the overlay restarts the count, so two short attempts do not add up to
        // a timeout.
        overlay_timer = 0.0F;
    }
    return PhaseRequest::Stay;
}

}  // namespace ov
