#include "ui/ui_controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "net/urls.h"
#include "ui/chat.h"
#include "ui/chat_log.h"
#include "ui/news_panel.h"
#include "ui/ui_controller/guest_account.h"
#include "ui/ui_controller/main_menu_scene.h"
#include "ui/widget_support.h"
#include "world/world.h"

namespace ov {

OV_CLASS(OvUiController);

namespace {

constexpr const char* kChatLogScene = "res://scenes/ui/controls/chat_log.tscn";
constexpr const char* kLoopbackHost = "127.0.0.1";
// The controller's calls into the world and the socket, as their refusals of other calls name them.
const std::string kReady = "OvUiController._ready";
const std::string kProcess = "OvUiController._process";

std::uint8_t phase_bit(PhaseKind kind) { return static_cast<std::uint8_t>(1U << static_cast<unsigned>(kind)); }

const char* phase_name(PhaseKind kind) {
    switch (kind) {
        case PhaseKind::MainMenu:
            return "main menu";
        case PhaseKind::Connecting:
            return "connecting";
        case PhaseKind::Undocked:
            return "undocked";
        case PhaseKind::Docked:
            return "docked";
    }
    return "unknown";
}

}  // namespace

OvUiController::OvUiController() = default;
// The phase's destructor touches no node, so dropping it with the controller is safe at any time.
OvUiController::~OvUiController() = default;

void OvUiController::bind(engine::Class<OvUiController>& c) {
    c.describe(
        "Top-level UI orchestrator. Owns the current [code]UiScene[/code] and delegates to it. Zero game logic — "
        "just owns the scene lifecycle.");
    c.exported<&OvUiController::test_mode>("test_mode").doc("Run the automatic login at start-up.");
    c.exported<&OvUiController::dev_mode>("dev_mode")
        .doc(
            "Redirects the account-service and zone traffic to a local development stack at start-up by setting "
            "OV_AUTHD_BASE_URL and OV_ZONED_BASE_URL. Only the outbound service addresses are overridden.");
    c.exported<&OvUiController::auth_port>("auth_port").doc("Account-service port for the development-mode override.");
    c.exported<&OvUiController::test_username>("test_username");
    c.exported<&OvUiController::test_password>("test_password");
    c.exported<&OvUiController::test_ship_def>("test_ship_def");
    c.exported<&OvUiController::zone_id>("zone_id");
    c.method<&OvUiController::e2e_configure>("e2e_configure", "username", "password", "ship_def", "zone_id")
        .doc(
            "Programmatic configuration entry-point (used by the e2e harness BEFORE the node is added to the "
            "tree). Must be called before [code]_ready()[/code], i.e. before [code]add_child()[/code].");
    c.callback<&OvUiController::ready>("_ready");
    c.callback<&OvUiController::process>("_process");
}

void OvUiController::e2e_configure(const std::string& username, const std::string& password,
                                   const std::string& ship_def, std::int64_t zone) {
    test_mode = true;
    test_username = username;
    test_password = password;
    test_ship_def = ship_def;
    zone_id = zone;
}

void OvUiController::ready() {
    if (dev_mode) point_services_at_local_machine();
    find_world();
    create_chat_layer();
    create_news_layer();
    if (!test_mode) return set_scene(PhaseKind::MainMenu);
    if (start_test_login()) return set_scene(PhaseKind::Connecting);
    // Nothing will ever log in: the menu says why rather than a connecting phase that waits for good.
    set_scene(PhaseKind::MainMenu);
    if (auto* menu = dynamic_cast<MainMenuScene*>(scene.get())) {
        if (auto* shown = menu->main_menu.get()) show_guest_login_unavailable(*shown);
    }
}

void OvUiController::point_services_at_local_machine() const {
    const std::string auth = fmt::format("http://{}:{}", kLoopbackHost, auth_port);
    // No port: the zone address builder adds each zone's own.
    const std::string zoned = fmt::format("http://{}", kLoopbackHost);
    // Set for this process, not in its environment, which network tasks may be reading.
    set_address_variable(AddressVariable::AuthdBaseUrl, auth);
    set_address_variable(AddressVariable::ZonedBaseUrl, zoned);
    engine::print("[UI] dev_mode ON — auth={}, zoned={} (per-zone ports)", auth, zoned);
}

void OvUiController::find_world() { world = engine::Handle<OvWorld>(ui::autoload_as<OvWorld>(*this, "World")); }

void OvUiController::create_chat_layer() {
    engine::Ref<engine::PackedScene> scene = ui::load_own_scene(kChatLogScene);
    if (!scene) {
        engine::error("[UI] Failed to load chat_log.tscn");
        return;
    }
    engine::Node instance = scene->instantiate();
    if (!instance) throw std::logic_error("chat_log.tscn does not instance");
    auto* log = engine::cast<OvChatLog>(instance);
    if (log == nullptr) {
        const std::string cls = instance.get_class();
        engine::destroy(instance);
        throw std::logic_error("the root of chat_log.tscn is a " + cls + ", not an OvChatLog");
    }
    // Laid out before it enters the tree, so that its first frame is already in place.
    log->set_anchors_preset(2, false);  // bottom left
    log->set_position({226.0F, -148.0F});
    log->set_custom_minimum_size({300.0F, 120.0F});
    auto layer = engine::make<engine::CanvasLayer>();
    layer.set_layer(10);
    layer.set_visible(false);
    layer.add_child(*log);
    add_child(layer);
    chat_layer = engine::Handle<engine::CanvasLayer>(layer);
    chat_log = engine::Handle<OvChatLog>(log);
}

void OvUiController::create_news_layer() {
    auto* panel = engine::make<OvNewsPanel>();
    auto layer = engine::make<engine::CanvasLayer>();
    layer.set_layer(10);
    layer.add_child(*panel);
    add_child(layer);
    news_panel = engine::Handle<OvNewsPanel>(panel);
}

bool OvUiController::start_test_login() {
    const std::string username = test_username.empty() ? ui::guest_name() : test_username;
    std::optional<std::string> password = test_password;
    if (test_password.empty()) password = ui::guest_password();
    if (!password) {
        engine::error(fmt::format("[UI] The automatic login has no password: the project does not set {}",
                                  ui::kGuestPasswordSetting));
        return false;
    }
    if (auto* w = world.get()) {
        const auto held = engine::hold(*w, engine::Access::Alone, kReady);
        w->set_auth_credentials(username, *password, zone_id);
        w->session.auto_login = true;
        w->session.zone_from_credentials = true;  // enter zone_id, not the account's stored zone
    }
    // The world is let go first: the socket calls into it.
    if (auto* socket = ui::autoload_as<OvNetworkSocket>(*this, "NetworkSocket")) {
        const auto held = engine::hold(*socket, engine::Access::Alone, kReady);
        socket->connect_auth();
    }
    return true;
}

void OvUiController::process(double delta) {
    find_world();
    if (OvWorld* w = world.get()) {
        const auto held = engine::hold(*w, engine::Access::Alone, kProcess);
        follow_local_ship(*w);
        deliver_lines(*w);
    }
    if (auto* panel = news_panel.get()) panel->tick(static_cast<float>(delta));
    chat_key();
    phase_step(static_cast<float>(delta));
}

void OvUiController::follow_local_ship(OvWorld& w) const {
    const auto visual = w.local_ship_visual();
    if (!visual) return;
    auto* ship = visual->get();
    if (ship == nullptr || !ship->is_inside_tree()) return;
    if (auto camera = find<engine::Camera2D>("Camera2D")) camera.set_position(ship->get_position());
}

void OvUiController::deliver_lines(OvWorld& w) const {
    OvChatLog* log = chat_log.get();
    // Each queue is taken whole before the chat log sees a line of it; without a chat log the lines are dropped,
    // not kept for the whole session.
    const auto chat = std::exchange(w.queues.chat_queue, {});
    const auto lines = std::exchange(w.queues.host_lines, {});
    // The frame's rows go to the log together, in one write of its table: chat, the program's lines, the news.
    std::vector<OvChatLog::Message> rows;
    if (log != nullptr) {
        rows.reserve(chat.size() + lines.size() + w.queues.news_queue.size());
        for (const world::ChatEntry& entry : chat) {
            const ChatStyle style = chat_channel_style(entry.channel);
            rows.push_back({.sender = chat_sender_label(w.player_name(static_cast<std::int64_t>(entry.sender_id)),
                                                        entry.sender_id),
                            .text = entry.text,
                            .color = ui::to_engine(style.color),
                            .bold = style.bold});
        }
        for (const world::ChatLine& line : lines)
            rows.push_back({.sender = line.sender,
                            .text = line.text,
                            .color = ui::to_engine(kLocalLineStyle.color),
                            .bold = kLocalLineStyle.bold});
    }
    const auto news = std::exchange(w.queues.news_queue, {});
    OvNewsPanel* panel = news_panel.get();
    // The panel keeps the newest few: the rows of older lines of this frame would leave it before any frame showed
    // them, so they are never made (a burst of news would otherwise build and lay out a row for each).
    const std::size_t first_in_panel = news.size() - std::min(news.size(), OvNewsPanel::kRowsKept);
    for (std::size_t i = 0; i < news.size(); ++i) {
        const world::NewsItem& item = news[i];
        if (panel != nullptr && i >= first_in_panel) panel->push_item(item.text, item.base_icon);
        if (log == nullptr) continue;
        const ChatStyle style = news_line_style(item.base_icon);
        rows.push_back({.sender = std::string(kHostSender),
                        .text = item.text,
                        .color = ui::to_engine(style.color),
                        .bold = style.bold});
    }
    if (log != nullptr) log->add_messages(rows);
}

void OvUiController::chat_key() const {
    OvChatLog* log = chat_log.get();
    if (log == nullptr) return;
    if (log->unfocused_last_frame) {
        // The Enter that closed the chat input must not open it again.
        log->unfocused_last_frame = false;
        return;
    }
    // The input singleton marks the action pressed whichever control took the key: an Enter that went to a focused
    // control (the Cargo screen's quantity field, say, or the chat line itself) is that control's.
    if (chat_visible && engine::Input::singleton().is_action_just_pressed("ui_chat_focus") &&
        !world::is_text_input_focused())
        log->start_input();
}

void OvUiController::set_scene(PhaseKind kind) {
    const engine::Node& owner = *this;
    std::unique_ptr<UiScene> old = std::move(scene);
    if (old) {
        // A phase that cannot be left cleanly is still gone: the next one is entered all the same.
        try {
            old->exit(owner);
        } catch (const std::exception& failure) {
            engine::error(
                fmt::format("[UI] The phase before {} could not be left: {}", phase_name(kind), failure.what()));
        }
        old.reset();
    }
    std::unique_ptr<UiScene> next = make_phase(kind);
    OvWorld* w = world.get();
    if (w == nullptr) {
        scene = std::move(next);
        return;
    }
    try {
        next->enter(owner, *w);
        scene = std::move(next);
        return;
    } catch (const std::exception& failure) {
        engine::error(fmt::format("[UI] The {} phase could not be entered: {}", phase_name(kind), failure.what()));
    }
    // A menu that failed to enter is kept: without its menu it waits, and its exit runs at the next switch.
    if (kind == PhaseKind::MainMenu) {
        scene = std::move(next);
        return;
    }
    // Any other gives way to the menu, so that there is always a phase whose rules run. Its art will not mend
    // itself: it is not tried again, which would rebuild the menu and repeat the error every frame.
    broken_phases |= phase_bit(kind);
    try {
        next->exit(owner);
    } catch (const std::exception& failure) {
        engine::error(fmt::format("[UI] The {} phase could not be left: {}", phase_name(kind), failure.what()));
    }
    next.reset();
    set_scene(PhaseKind::MainMenu);
}

void OvUiController::switch_to(PhaseKind kind) {
    if ((broken_phases & phase_bit(kind)) != 0) return;
    set_scene(kind);
    // The phase installed, not the one asked for, says whether the chat shows: one that failed gave way to the menu.
    const bool in_game = scene && scene->is_in_game();
    auto layer = chat_layer.get();
    if (in_game == chat_visible || !layer) return;
    layer.set_visible(in_game);
    chat_visible = in_game;
}

void OvUiController::phase_step(float dt) {
    OvWorld* w = world.get();
    if (!scene || w == nullptr) return;
    PhaseRequest request = PhaseRequest::Stay;
    {
        // The phase's rules read and change the world under one hold; the switch, which may enter a phase that
        // calls the socket, comes after it.
        const auto held = engine::hold(*w, engine::Access::Alone, kProcess);
        if (scene->is_in_game() && !w->session.game_link_up && w->queues.disconnect_text)
            request = PhaseRequest::MainMenu;  // the menu takes the text when it enters
        else
            request = scene->update(*w, dt);
    }
    // The request is acted on after update has returned: a phase is never destroyed inside its own update.
    switch (request) {
        case PhaseRequest::MainMenu:
            return switch_to(PhaseKind::MainMenu);
        case PhaseRequest::Undocked:
            return switch_to(PhaseKind::Undocked);
        case PhaseRequest::Docked:
            return switch_to(PhaseKind::Docked);
        default:
            return;
    }
}

}  // namespace ov
