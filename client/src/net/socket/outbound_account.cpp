// The account-service methods that scripts and the menu call, and the tracked requests behind the world's actions.
// Every one returns at once; results come back as account events, or not at all.
#include "net/socket/account_service.h"
#include "net/socket/conversions.h"
#include "net/socket/network_socket.h"

namespace ov {

namespace {

// Adapts AuthdHttp to the AccountService interface: each override hands its arguments to the
// member below, which is held by value and so lives and dies with this object. The class sits in
// an unnamed namespace, so other sources can't name it and get one through
// authd_account_service().
class AuthdAccount final : public AccountService {
public:
    void login(std::string username, std::string password) override { authd_.login(username, password); }
    void register_account(std::string username, std::string password, std::string email) override {
        authd_.register_account(username, password, email);
    }
    void enter_zone(std::uint64_t zone_id) override { authd_.enter_zone(zone_id); }
    void change_password(std::string old_password, std::string new_password) override {
        authd_.change_password(old_password, new_password);
    }
    void post_json(const std::string& path, const JsonBody& body) override { authd_.post_json(path, body); }
    void begin_connection_attempt() override { authd_.begin_connection_attempt(); }
    void start_event_stream() override { authd_.start_event_stream(); }
    // Takes at most one event per call, so a caller drains the queue by calling again until it
    // gets nullopt. Any false result from try_recv becomes nullopt, whatever its reason; otherwise
    // the event is moved out of the result, not copied.
    std::optional<AuthEvent> next_event() override {
        auto got = authd_.try_recv();
        if (!got) return std::nullopt;
        return std::move(*got.item);
    }

private:
    AuthdHttp authd_;
};

}  // namespace

std::unique_ptr<AccountService> authd_account_service() { return std::make_unique<AuthdAccount>(); }

// The start_ methods take their strings by value and move them on, so a caller that passes
// temporaries pays for no copy here.
void OvNetworkSocket::start_login(std::string username, std::string password) {
    account_->login(std::move(username), std::move(password));
}

void OvNetworkSocket::start_register(std::string username, std::string password, std::string email) {
    account_->register_account(std::move(username), std::move(password), std::move(email));
}

// Takes the id already unsigned; request_zone_token is the entry for scripts, whose integers are
// signed, and converts before calling this.
void OvNetworkSocket::start_zone_token(std::uint64_t zone_id) { account_->enter_zone(zone_id); }

void OvNetworkSocket::begin_connection_attempt() { account_->begin_connection_attempt(); }

// The arguments are const references, so start_login's by-value parameters are copied from them
// and the caller's strings stay intact.
void OvNetworkSocket::login(const std::string& username, const std::string& password) {
    start_login(username, password);
}

void OvNetworkSocket::create_account(const std::string& username, const std::string& password,
                                     const std::string& email) {
    start_register(username, password, email);
}

// The first and last arguments, bound below as username and email, are accepted and dropped. The
// service receives the old password and then the new one; both are strings, so swapping them would
// still compile.
void OvNetworkSocket::change_password(const std::string&, const std::string& old_password,
                                      const std::string& new_password, const std::string&) {
    account_->change_password(old_password, new_password);
}

// The service has no such requests: the menu may call them, and nothing happens.
void OvNetworkSocket::forgot_password(const std::string&) {}
void OvNetworkSocket::request_leaderboard(const std::string&) {}
void OvNetworkSocket::squad_request_info(const std::string&) {}

// Both numbers go into the body as the signed 64-bit values the script gave. No range or sign
// check happens here.
void OvNetworkSocket::transfer_funds(std::int64_t target_id, std::int64_t amount) {
    JsonBody body;
    body["amount"] = amount;
    body["target_id"] = target_id;
    account_->post_json("/v1/transfers", body);
}

// Unlike transfer_funds, the amount passes through low_i32 before it enters the body, while
// target_id is written unchanged.
void OvNetworkSocket::add_bounty(std::int64_t target_id, std::int64_t amount) {
    JsonBody body;
    body["amount"] = low_i32(amount);
    body["target_id"] = target_id;
    account_->post_json("/v1/bounties", body);
}

void OvNetworkSocket::request_zone_token(std::int64_t zone_id) { start_zone_token(as_u64(zone_id)); }

void OvNetworkSocket::squad_create(const std::string& squad_name, const std::string& squad_password) {
    JsonBody body;
    body["name"] = squad_name;
    body["password"] = squad_password;
    account_->post_json("/v1/squads", body);
}

// The squad name travels in the path, not in the body as in squad_create, so it goes through
// path_segment first. Put in raw, a name such as red/blue would give /v1/squads/red/blue/join,
// which has one segment too many.
void OvNetworkSocket::squad_join(const std::string& squad_name, const std::string& squad_password) {
    JsonBody body;
    body["password"] = squad_password;
    account_->post_json("/v1/squads/" + path_segment(squad_name) + "/join", body);
}

// The path says "me" where squad_join puts a squad name, so the caller supplies none; the body is
// an empty JsonBody.
void OvNetworkSocket::squad_leave() { account_->post_json("/v1/squads/me", {}); }

// Registers the methods under the names scripts use. Argument names are matched by position, so
// they must follow the order of the C++ parameters, including those a method ignores.
void OvNetworkSocket::bind_outbound_account(engine::Class<OvNetworkSocket>& c) {
    using S = OvNetworkSocket;
    c.method<&S::begin_connection_attempt>("begin_connection_attempt")
        .doc(
            "Begin a new connection attempt. Aborts the previous attempt&#39;s in-flight auth requests so the latest "
            "connect supersedes any earlier one. The menu calls this before kicking a connect path.");
    c.method<&S::login>("login", "username", "password");
    c.method<&S::create_account>("create_account", "username", "password", "email");
    c.method<&S::change_password>("change_password", "username", "old_password", "new_password", "email");
    c.method<&S::forgot_password>("forgot_password", "email");
    c.method<&S::request_leaderboard>("request_leaderboard", "category");
    c.method<&S::transfer_funds>("transfer_funds", "target_id", "amount");
    c.method<&S::add_bounty>("add_bounty", "target_id", "amount");
    c.method<&S::request_zone_token>("request_zone_token", "zone_id");
    c.method<&S::squad_create>("squad_create", "squad_name", "squad_password");
    c.method<&S::squad_join>("squad_join", "squad_name", "squad_password");
    c.method<&S::squad_leave>("squad_leave");
    c.method<&S::squad_request_info>("squad_request_info", "squad_name");
}

}  // namespace ov
