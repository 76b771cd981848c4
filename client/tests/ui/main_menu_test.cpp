// The main menu as a player meets it: the intro, the forms and their checks, the login, sign-up and guest roads,
// the service's refusals, the connect timeout, and the way back after the game link is lost.
#include <algorithm>
#include <regex>

#include "stage.h"
#include "ui/bbcode.h"

namespace ov::ui_test {
namespace {

using Strings = std::vector<std::string>;
using Message = std::pair<std::string, std::string>;

const std::string kMembers = Stage::menu("Column/MembersButton");
const std::string kSignUp = Stage::menu("Column/SignUpButton");
const std::string kGuest = Stage::menu("Column/GuestButton");
const std::string kLoginUser = Stage::menu("LoginBody/Rows/LoginUser");
const std::string kLoginPassword = Stage::menu("LoginBody/Rows/LoginPassword");
const std::string kLoginOk = Stage::menu("LoginBody/Rows/Buttons/LoginOk");
const std::string kLoginCancel = Stage::menu("LoginBody/Rows/Buttons/LoginCancel");
const std::string kSignupUser = Stage::menu("SignupBody/Rows/SignupUser");
const std::string kSignupPassword = Stage::menu("SignupBody/Rows/SignupPassword");
const std::string kSignupEmail = Stage::menu("SignupBody/Rows/SignupEmail");
const std::string kSignupOk = Stage::menu("SignupBody/Rows/Buttons/SignupOk");
const std::string kMessageOk = Stage::menu("MessageBody/Rows/MessageOk");

const Message kConnecting{"Connecting", "Connecting to the server, please wait..."};

void log_in(Stage& stage, std::string_view user, std::string_view password) {
    stage.click(kMembers);
    stage.type_into(kLoginUser, user);
    stage.type_into(kLoginPassword, password);
    stage.click(kLoginOk);
}

// Past the menu and into flight over a game link, as pilot 7.
void fly(Stage& stage) {
    stage.past_intro();
    log_in(stage, "pilot", "pw");
    stage.connect_link();
    stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
    stage.frames(2);
}

TEST(MainMenu, TheIntroRevealsTheButtonsOneByOneAndIgnoresClicksUntilThen) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.frames();
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 1);
    EXPECT_FALSE(stage.shown(kMembers));
    EXPECT_FALSE(stage.shown(Stage::menu("LoginBody")));

    // 2.1 s in: the members button only.
    stage.frames(126);
    EXPECT_TRUE(stage.shown(kMembers));
    EXPECT_FALSE(stage.shown(kSignUp));
    stage.click(kMembers);  // still in the intro
    EXPECT_FALSE(stage.shown(Stage::menu("LoginBody")));

    stage.past_intro();
    EXPECT_TRUE(stage.shown(kSignUp));
    EXPECT_TRUE(stage.shown(kGuest));
    EXPECT_EQ(stage.text(kMembers + "/ButtonLabel"), "Members");
    EXPECT_EQ(stage.text(kSignUp + "/ButtonLabel"), "Sign Up");
    EXPECT_EQ(stage.text(kGuest + "/ButtonLabel"), "Guest");
    EXPECT_EQ(stage.host.get(Stage::menu("Column/LogoSpacer"), "size_flags_stretch_ratio").num(), 1.0);
    stage.click(kMembers);
    EXPECT_TRUE(stage.shown(Stage::menu("LoginBody")));
    EXPECT_EQ(stage.host.path_of(stage.host.focus_owner()), kLoginUser);

    EXPECT_EQ(stage.account_requests(), Strings{});
    EXPECT_EQ(stage.errors(), Strings{});
    EXPECT_EQ(stage.finish(), 0);
}

// An intro started again, as a script may: the logo's spacer grows from nothing to its full share over the first
// second, and the first button waits until more than two seconds have passed, however long the frames.
TEST(MainMenu, TheIntroGrowsTheLogoOverASecondAndRevealsAfterTwo) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    const auto stretch = [&] {
        return stage.host.get(Stage::menu("Column/LogoSpacer"), "size_flags_stretch_ratio").num();
    };
    stage.past_intro();
    stage.host.call(kMenu, "start_animation");
    EXPECT_EQ(stretch(), 0.0);
    EXPECT_FALSE(stage.shown(kMembers));
    stage.frames(1, 0.5);
    EXPECT_EQ(stretch(), 0.5);
    stage.frames(1, 1.5);
    EXPECT_EQ(stretch(), 0.5);
    EXPECT_FALSE(stage.shown(kMembers));
    stage.frames(1, 0.125);
    EXPECT_TRUE(stage.shown(kMembers));
    EXPECT_FALSE(stage.shown(kSignUp));
    EXPECT_EQ(stage.finish(), 0);
}

// Each dialog is an opaque panel drawn over the title and the main buttons, and each of its buttons has a frame of its
// own in every state, so that it reads as a button against the panel.
TEST(MainMenu, TheDialogsAreOpaquePanelsOverTheMenuWithFramedButtons) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    const auto property = [&](h::Object* o, const char* name) {
        h::Variant v;
        h::get_property(stage.host.runtime(), o, h::StringName(name), v);
        return v;
    };
    const auto color = [&](h::Object* o, const char* name) {
        const h::Variant v = property(o, name);
        return v.type() == h::Type::COLOR ? v.as_color() : h::Color{0, 0, 0, 0};
    };
    const Strings children = stage.host.children(kMenu);
    const auto order = [&](std::string_view name) { return std::find(children.begin(), children.end(), name); };
    const struct {
        const char* body;
        std::vector<std::string> buttons;
    } dialogs[] = {
        {"LoginBody", {kLoginOk, kLoginCancel}},
        {"SignupBody", {kSignupOk, Stage::menu("SignupBody/Rows/Buttons/SignupCancel")}},
        {"MessageBody", {kMessageOk}},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.body);
        EXPECT_GT(order(d.body) - order("Column"), 0) << "drawn after the menu's column";
        h::Object* panel = stage.host.get(Stage::menu(d.body), "theme_override_styles/panel").object();
        ASSERT_NE(panel, nullptr);
        const h::Color backdrop = color(panel, "bg_color");
        EXPECT_EQ(backdrop.a, 1.0F);
        for (const std::string& button : d.buttons) {
            for (const char* state : {"normal", "hover", "pressed"}) {
                SCOPED_TRACE(button + " " + state);
                h::Object* style = stage.host.get(button, std::string("theme_override_styles/") + state).object();
                ASSERT_NE(style, nullptr);
                for (const char* side :
                     {"border_width_left", "border_width_top", "border_width_right", "border_width_bottom"})
                    EXPECT_GE(property(style, side).num(), 1.0) << side;
                const h::Color frame = color(style, "border_color");
                EXPECT_EQ(frame.a, 1.0F);
                EXPECT_NE(frame, backdrop);
                EXPECT_NE(color(style, "bg_color"), backdrop);
            }
        }
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MainMenu, AFormWithAnEmptyFieldIsRefusedAndComesBackAfterTheMessage) {
    struct Case {
        const char* opener;
        std::vector<std::pair<std::string, std::string>> typed;
        const char* submit;
        Message message;
        std::string first_field;
    };
    const Case cases[] = {
        {"login, no password",
         {{kLoginUser, "pilot"}},
         "login",
         {"Login Failed", "All fields are required"},
         kLoginUser},
        {"sign-up, no e-mail",
         {{kSignupUser, "pilot"}, {kSignupPassword, "pw"}},
         "signup",
         {"Signup Failed", "All fields are required"},
         kSignupUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        Stage stage;
        ASSERT_TRUE(stage.host.started());
        stage.past_intro();
        const bool login = std::string_view(c.submit) == "login";
        stage.click(login ? kMembers : kSignUp);
        for (const auto& [field, text] : c.typed) stage.type_into(field, text);
        stage.click(login ? kLoginOk : kSignupOk);
        EXPECT_EQ(stage.message(), c.message);
        EXPECT_FALSE(stage.shown(Stage::menu(login ? "LoginBody" : "SignupBody")));

        stage.click(kMessageOk);
        EXPECT_EQ(stage.message(), Message{});
        EXPECT_TRUE(stage.shown(Stage::menu(login ? "LoginBody" : "SignupBody")));
        EXPECT_EQ(stage.host.path_of(stage.host.focus_owner()), c.first_field);
        // While a form is open the other main buttons do nothing.
        stage.click(kGuest);
        EXPECT_EQ(stage.account_requests(), Strings{});
        EXPECT_EQ(stage.finish(), 0);
    }
}

// An open form holds the menu, even against a script that calls the other buttons' handlers; cancelled, it is gone
// for good: a later message, once answered, brings back no form.
TEST(MainMenu, AFormHoldsTheMenuUntilItIsCancelledAndThenComesBackNoMore) {
    Stage stage({.guest_password = "zqxvw"});
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    stage.click(kMembers);
    ASSERT_TRUE(stage.shown(Stage::menu("LoginBody")));
    stage.host.call(kMenu, "_on_signup_clicked");
    stage.host.call(kMenu, "_on_guest_clicked");
    stage.frames();
    EXPECT_FALSE(stage.shown(Stage::menu("SignupBody")));
    EXPECT_EQ(stage.account_requests(), Strings{});

    stage.click(kLoginCancel);
    EXPECT_FALSE(stage.shown(Stage::menu("LoginBody")));
    stage.click(kGuest);
    EXPECT_EQ(stage.message(), kConnecting);
    stage.auth_event("LoginForbidden", "cheating");
    stage.frames(2);
    ASSERT_EQ(stage.message(), (Message{"Banned", "Account banned: cheating"}));
    stage.click(kMessageOk);
    EXPECT_EQ(stage.message(), Message{});
    EXPECT_FALSE(stage.shown(Stage::menu("LoginBody")));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MainMenu, ALoginByKeysStoresTheNameInCapitalsSendsItAsTypedAndShowsTheRefusal) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    stage.click(kMembers);
    stage.enter();  // an empty field: nothing happens
    EXPECT_EQ(stage.host.path_of(stage.host.focus_owner()), kLoginUser);
    stage.type_into(kLoginUser, "straße ǆ");
    stage.enter();
    EXPECT_EQ(stage.host.path_of(stage.host.focus_owner()), kLoginPassword);
    stage.host.type_text("Secret 1");
    stage.enter();

    EXPECT_EQ(stage.account_requests(), (Strings{"begin_connection_attempt", "login straße ǆ Secret 1"}));
    EXPECT_EQ(stage.session("auth_username").text(), "STRASSE Ǆ");
    EXPECT_EQ(stage.session("auth_password").text(), "Secret 1");
    EXPECT_FALSE(stage.session("auto_login").as_bool());
    EXPECT_FALSE(stage.session("use_requested_zone").as_bool());
    EXPECT_EQ(stage.message(), kConnecting);
    EXPECT_FALSE(stage.shown(kMessageOk));
    EXPECT_FALSE(stage.shown(Stage::menu("LoginBody")));
    EXPECT_FALSE(stage.shown(Stage::menu("SignupBody")));

    stage.auth_event("LoginFailed", "wrong password");
    stage.frames(2);
    EXPECT_EQ(stage.message(), (Message{"Login Failed", "wrong password"}));
    stage.click(kMessageOk);
    EXPECT_TRUE(stage.shown(Stage::menu("LoginBody")));
    EXPECT_EQ(stage.text(kLoginUser), "straße ǆ");
    EXPECT_EQ(stage.finish(), 0);
}

// A script reports a sign-up's outcome: each has its title, and only a success plays the welcome sound.
TEST(MainMenu, ASignUpResultShowsItsTitleAndOnlyASuccessSounds) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    const std::string welcome = Stage::menu("SFX_Connected");
    stage.host.call(kMenu, "show_signup_result", {false, std::string("name taken")});
    EXPECT_EQ(stage.message(), (Message{"Signup Failed", "name taken"}));
    EXPECT_FALSE(stage.host.get(welcome, "playing").as_bool());
    stage.click(kMessageOk);
    stage.host.call(kMenu, "show_signup_result", {true, std::string("welcome aboard")});
    EXPECT_EQ(stage.message(), (Message{"Signup Successful", "welcome aboard"}));
    EXPECT_TRUE(stage.shown(kMessageOk));
    EXPECT_TRUE(stage.host.get(welcome, "playing").as_bool());
    EXPECT_EQ(stage.host.call(welcome, "get_playback_position").num(), 0.0);  // from its beginning
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MainMenu, TheServiceRefusalsAreShownWithTheirTitles) {
    struct Case {
        const char* event;
        Message shown;
        int errors;  // the socket reports a failure of the service itself as an error
    };
    const Case cases[] = {
        {"LoginForbidden", {"Banned", "Account banned: cheating"}, 0},
        {"Error", {"Connection failed", "cheating"}, 1},
        {"ZoneTokenDenied", {"Unable to enter the galaxy", "cheating"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Stage stage;
        ASSERT_TRUE(stage.host.started());
        stage.past_intro();
        log_in(stage, "pilot", "pw");
        ASSERT_EQ(stage.message(), kConnecting);
        stage.auth_event(c.event, "cheating");
        stage.frames(2);
        EXPECT_EQ(stage.message(), c.shown);
        EXPECT_TRUE(stage.shown(kMessageOk));
        EXPECT_EQ(stage.finish(), c.errors);
    }
}

TEST(MainMenu, AVeryLongRefusalShowsItsBeginningAndAnEllipsis) {
    // A server's reason is laid out on the main thread: a label is given only the start of one of 100 KB.
    const std::string reason = "cheating " + std::string(100'000, 'r');
    struct Case {
        const char* event;
        std::string start;
        int errors;
    };
    const Case cases[] = {
        {"LoginForbidden", "Account banned: cheating r", 0},
        {"ZoneTokenDenied", "cheating r", 0},
        {"Error", "cheating r", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Stage stage;
        ASSERT_TRUE(stage.host.started());
        stage.past_intro();
        log_in(stage, "pilot", "pw");
        stage.auth_event(c.event, reason);
        stage.frames(2);
        const std::string shown = stage.message().second;
        EXPECT_EQ(shown.rfind(c.start, 0), 0U) << shown.substr(0, 40);
        EXPECT_TRUE(shown.ends_with("r\u2026"));
        EXPECT_LE(shown.size(), kShownTextLimit + 3);
        EXPECT_EQ(stage.finish(), c.errors);
    }
}

TEST(MainMenu, AConnectingOverlayGivesUpAfter25SecondsWithoutAnAnswer) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    log_in(stage, "pilot", "pw");
    ASSERT_EQ(stage.message(), kConnecting);
    stage.frames(24, 1.0);  // the frames of the clicks count too: just under 25 s
    EXPECT_EQ(stage.message(), kConnecting);
    stage.frames(2, 1.0);
    EXPECT_EQ(stage.message(), (Message{"Connection failed", "Unable to connect to the server. Please try again."}));
    // Only the overlay gave up: the request was not touched.
    EXPECT_EQ(stage.account_requests(), (Strings{"begin_connection_attempt", "login pilot pw"}));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MainMenu, AGuestCreatesAnAccountWithTheProjectsPasswordAndNeverLogsIt) {
    Stage stage({.guest_password = "zqxvw"});
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    stage.click(kGuest);
    const Strings first = stage.account_requests();
    ASSERT_EQ(first.size(), 2U);
    EXPECT_EQ(first[0], "begin_connection_attempt");
    const std::regex guest("register (GUEST[1-9][0-9]{4}) zqxvw guest@example.com");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(first[1], match, guest)) << first[1];
    EXPECT_EQ(stage.session("auth_username").text(), match[1].str());
    EXPECT_TRUE(stage.session("auto_login").as_bool());
    EXPECT_EQ(stage.message(), kConnecting);

    // No form is open, so the guest button still works under the connecting overlay: a fresh attempt.
    stage.clear_account_requests();
    stage.click(kGuest);
    const Strings second = stage.account_requests();
    ASSERT_EQ(second.size(), 2U);
    EXPECT_EQ(second[0], "begin_connection_attempt");
    EXPECT_TRUE(std::regex_match(second[1], guest)) << second[1];

    for (const auto& entry : stage.host.log()) EXPECT_EQ(entry.text.find("zqxvw"), std::string::npos) << entry.text;
    EXPECT_EQ(stage.finish(), 0);
}

// The guest's number is the engine's random integer from 10000 to 99999, both ends included: the stand-in engine's
// generator is set where its next draw is the lowest of that range, then the highest.
TEST(MainMenu, AGuestNumberRunsFromTenThousandTo99999) {
    const std::pair<std::uint64_t, const char*> ends[] = {{0x94c22578788592c1U, "GUEST10000"},
                                                          {0x54bf24da72f6c5f9U, "GUEST99999"}};
    for (const auto& [state, name] : ends) {
        SCOPED_TRACE(name);
        Stage stage({.guest_password = "zqxvw"});
        ASSERT_TRUE(stage.host.started());
        stage.past_intro();
        stage.host.runtime().rng_state = state;
        stage.click(kGuest);
        EXPECT_EQ(stage.session("auth_username").text(), name);
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(MainMenu, WithoutAGuestPasswordTheGuestButtonSaysSoAndSendsNothing) {
    Stage stage({.guest_password = ""});
    ASSERT_TRUE(stage.host.started());
    stage.past_intro();
    stage.click(kGuest);
    EXPECT_EQ(stage.message(), (Message{"Guest login unavailable", "Guest login is not set up for this game."}));
    EXPECT_EQ(stage.account_requests(), Strings{});
    EXPECT_EQ(stage.session("auth_username").text(), "");
    stage.click(kMessageOk);
    EXPECT_EQ(stage.message(), Message{});
    EXPECT_EQ(stage.finish(), 0);
}

TEST(MainMenu, ALostGameLinkBringsThePlayerBackToTheMenuWithItsTextOnce) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    fly(stage);
    // In flight: the menu is gone.
    EXPECT_EQ(stage.count_prints("[UI] Leaving main menu phase"), 1);
    EXPECT_FALSE(stage.host.has_node(kMenu));

    stage.drive("push_disconnected", {std::int64_t{-1}, std::int64_t{3}, std::string("reset by peer")});  // ReadError
    stage.frames(2);
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 2);
    EXPECT_EQ(stage.message(), (Message{"Disconnected", "Lost connection to game server: read error: reset by peer"}));
    stage.click(kMessageOk);
    stage.frames(10);
    EXPECT_EQ(stage.message(), Message{});
    EXPECT_FALSE(stage.drive("peek", {std::string("has_disconnect_text")}).as_bool());
    EXPECT_EQ(stage.count_prints("[UI] Entered main menu phase"), 2);
    EXPECT_EQ(stage.finish(), 0);
}

// What the player reads of a link that dropped without a word and of one that failed to write.
TEST(MainMenu, ALostGameLinkSaysHowItWasLost) {
    struct Case {
        std::int64_t kind;  // the link's disconnect reason by its wire number
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {2, "", "Lost connection to game server: peer hangup (network drop or server crash)"},
        {4, "Broken pipe", "Lost connection to game server: write error: Broken pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Stage stage;
        ASSERT_TRUE(stage.host.started());
        fly(stage);
        ASSERT_FALSE(stage.host.has_node(kMenu));
        stage.drive("push_disconnected", {std::int64_t{-1}, c.kind, c.text});
        stage.frames(2);
        EXPECT_EQ(stage.message(), (Message{"Disconnected", c.shown}));
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(MainMenu, TheConfirmedLoginPicksTheDockedOrTheFlightPhaseAndOtherNoticesWait) {
    for (const std::int64_t station : {std::int64_t{-1}, std::int64_t{3}}) {
        SCOPED_TRACE(station);
        Stage stage;
        ASSERT_TRUE(stage.host.started());
        stage.past_intro();
        stage.probe("post_server_error", {std::string("no such ship")});
        stage.frames(3);
        EXPECT_EQ(stage.probe("notice_kind").as_int(), 4);  // left for the phase that shows it
        EXPECT_EQ(stage.message(), Message{});

        stage.probe("set_docked", {station});
        stage.host.call("/root/World", "set_local_player", {std::int64_t{7}});
        stage.frames();
        EXPECT_EQ(stage.count_prints(station >= 0 ? "[UI] Entered docked phase" : "[UI] Entered undocked phase"), 1);
        EXPECT_EQ(stage.finish(), 0);
    }
}

}  // namespace
}  // namespace ov::ui_test
