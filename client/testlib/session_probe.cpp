// The interface tests' hand on the client world's login state: what the menu stored, and the game link's end as
// the world records it. Built only into the tests' copy of the library.
//
// Put it under the root beside the world, as "SessionProbe".
//   session() -> Dictionary             auth_username, auth_password, auto_login, use_requested_zone,
//                                       current_zone_id, account_loaded
//   set_account_loaded()                 as an accepted login leaves it
//   link_lost(text: String)              the link is down, the local player gone and `text` the disconnect text
//   set_docked(station: int)             the station the player is docked at, -1 none
//   notice_kind() -> int                 the pending notice's kind (its variant index), -1 none
//   post_server_error(text: String)      the server-error notice, as the server's error message leaves it
//   service_addresses() -> Dictionary    authd (the account service's base) and zone_300 (that zone's game link), as
//                                       the library builds them
//   break_phase_exit(controller: String) the current phase of the OvUiController at that path (under the root) fails
//                                       its exit, after its own exit has run
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/engine.h"
#include "net/urls.h"
#include "ui/ui_controller.h"
#include "world/world.h"

namespace ov::testlib {

namespace {

// A phase whose exit takes its nodes down and then fails, as one whose art is broken would.
class FailingExit : public UiScene {
public:
    explicit FailingExit(std::unique_ptr<UiScene> inner) : inner_(std::move(inner)) {}
    void enter(engine::Node owner, OvWorld& world) override { inner_->enter(owner, world); }
    void exit(engine::Node owner) override {
        inner_->exit(owner);
        throw std::runtime_error("the phase's nodes could not be taken down");
    }
    PhaseRequest update(OvWorld& world, float dt) override { return inner_->update(world, dt); }
    bool is_in_game() const override { return inner_->is_in_game(); }

private:
    std::unique_ptr<UiScene> inner_;
};

}  // namespace

class SessionProbe : public engine::Extension<engine::Node> {
public:
    static void bind(engine::Class<SessionProbe>& c) {
        c.method<&SessionProbe::session>("session");
        c.method<&SessionProbe::set_account_loaded>("set_account_loaded");
        c.method<&SessionProbe::link_lost>("link_lost", "text");
        c.method<&SessionProbe::set_docked>("set_docked", "station");
        c.method<&SessionProbe::notice_kind>("notice_kind");
        c.method<&SessionProbe::post_server_error>("post_server_error", "text");
        c.method<&SessionProbe::service_addresses>("service_addresses");
        c.method<&SessionProbe::break_phase_exit>("break_phase_exit", "controller");
    }

    engine::Dictionary session() {
        const world::Session& s = world().session;
        engine::Dictionary out;
        out.set("auth_username", s.auth_username);
        out.set("auth_password", s.auth_password);
        out.set("auto_login", s.auto_login);
        out.set("use_requested_zone", s.zone_from_credentials);
        out.set("current_zone_id", static_cast<std::int64_t>(s.current_zone_id));
        out.set("account_loaded", s.account_loaded);
        return out;
    }
    void set_account_loaded() { world().session.account_loaded = true; }
    void link_lost(const std::string& text) {
        OvWorld& w = world();
        w.session.game_link_up = false;
        w.local.local_player_id.reset();
        w.tick.local_player_id.reset();
        w.queues.disconnect_text = text;
    }
    void set_docked(std::int64_t station) { world().travel.docked_station_id = station; }
    std::int64_t notice_kind() {
        const auto& notice = world().queues.pending_notice;
        return notice ? static_cast<std::int64_t>(notice->index()) : -1;
    }
    void post_server_error(const std::string& text) {
        world().queues.pending_notice = world::notice::ServerError{text};
    }

    engine::Dictionary service_addresses() {
        engine::Dictionary out;
        out.set("authd", authd_base_url());
        out.set("zone_300", zoned_ws_url(300));
        return out;
    }

    void break_phase_exit(const std::string& controller) {
        auto* ui = engine::cast<OvUiController>(get_tree().get_root().get_node_or_null(controller));
        if (ui == nullptr || !ui->scene) throw std::logic_error("no OvUiController with a phase at " + controller);
        ui->scene = std::make_unique<FailingExit>(std::move(ui->scene));
    }

private:
    OvWorld& world() {
        auto* w = engine::cast<OvWorld>(get_tree().get_root().get_node_or_null("World"));
        if (w == nullptr) throw std::logic_error("no OvWorld \"World\" under the root");
        return *w;
    }
};

OV_CLASS(SessionProbe);

}  // namespace ov::testlib
