// The menu button under the pointer, the selectors, the debug overlay and the server message page.
#include <limits>

#include "stage.h"
#include "ui/bbcode.h"

namespace ov::widgets_test {
namespace {

// Loads widget scenes into a Stage, drives them and reads back what the nodes then show. Input
// reaches a widget in three ways: mouse events from the host at points inside or outside a
// rectangle set with place(), signals emitted on a child button, and direct calls of the widget's
// methods. After mouse events the tests run frames before they read properties or the counters
// that listen() returns. Each test builds its own Stage and closes it with finish(), which gives 0
// in a quiet run and more than 0 in the test that provokes a refusal.
constexpr const char* kButton = "/root/MenuButton";
constexpr const char* kButtonLabel = "/root/MenuButton/ButtonLabel";

// Reads the colour override on the label itself, which is where the button and the team selector
// put their state colours. The label is a full node path.
h::Color font_color(const Stage& stage, std::string_view label) {
    return stage.get(label, "theme_override_colors/font_color").as_color();
}

// The label's font colour in each pointer state: amber at rest, blue with the pointer over the
// button, green while it is held down.
constexpr h::Color kNormal{1.0F, 0.698F, 0.0F, 1.0F}, kHover{0.0F, 0.6F, 1.0F, 1.0F}, kPressed{0.2F, 0.8F, 0.0F, 1.0F};

// The state image shows the scene's normal texture, the hover texture while the pointer is over the button, the
// pressed one while it is held down, and a normal texture that a script sets meanwhile once the pointer has left.
TEST(MenuButton, TheStateImageFollowsThePointerAndANewNormalTextureWaitsForItToLeave) {
    // The fixture instances the real button scene and gives it three separate sub-resources, so
    // that each state has an object of its own and comparing pointers is enough to tell the states
    // apart.
    Stage stage("res://fixture.tscn",
                {{"fixture.tscn",
                  "[gd_scene format=3]\n\n[ext_resource type=\"PackedScene\" "
                  "path=\"res://scenes/ui/controls/menu_button.tscn\" id=\"button\"]\n\n"
                  "[sub_resource type=\"GradientTexture2D\" id=\"normal\"]\n\n"
                  "[sub_resource type=\"GradientTexture2D\" id=\"hover\"]\n\n"
                  "[sub_resource type=\"GradientTexture2D\" id=\"pressed\"]\n\n"
                  "[node name=\"MenuButton\" instance=ExtResource(\"button\")]\n"
                  "texture_normal = SubResource(\"normal\")\ntexture_hover = SubResource(\"hover\")\n"
                  "texture_pressed = SubResource(\"pressed\")\n"}});
    ASSERT_TRUE(stage.host.started());
    constexpr const char* kState = "/root/MenuButton/TextureButton";
    // Reads the texture anew at each call, so the same lambda follows the image through all the
    // states.
    const auto shown = [&] { return stage.get(kState, "texture").object(); };
    h::Object* normal = stage.get(kButton, "texture_normal").object();
    h::Object* hover = stage.get(kButton, "texture_hover").object();
    h::Object* pressed = stage.get(kButton, "texture_pressed").object();
    // The plate texture serves as the later replacement: it is already loaded and is a different
    // object from the three state textures.
    h::Object* other = stage.get(kButton, "background_texture").object();
    // Without this check two missing textures would compare equal as null and the expectations
    // below would hold for nothing.
    ASSERT_TRUE(normal && hover && pressed && other);
    EXPECT_EQ(shown(), normal);
    // The button covers x 100 to 320 and y 100 to 148, so (150, 120) lies on it and (600, 400)
    // lies well outside.
    stage.place(kButton, {100, 100}, {220, 48});
    stage.host.mouse_move({150, 120});
    stage.frames();
    EXPECT_EQ(shown(), hover);
    stage.host.mouse_button({150, 120}, 1, true);
    stage.frames();
    EXPECT_EQ(shown(), pressed);
    stage.host.mouse_button({150, 120}, 1, false);
    stage.frames();
    // Letting go over the button returns to the hover image, not to the normal one, since the
    // pointer has not left.
    EXPECT_EQ(shown(), hover);
    // The new normal texture arrives while the button is hovered. The image must stay on the hover
    // texture now, and after the pointer leaves it must show this texture and not the one that the
    // scene gave.
    stage.call(kButton, "set_texture_normal", {h::Variant(other)});
    EXPECT_EQ(shown(), hover);
    stage.host.mouse_move({600, 400});
    stage.frames();
    EXPECT_EQ(shown(), other);
    EXPECT_EQ(stage.finish(), 0);
}

// A scene of the project's own whose button is its root: the root's label and textures are set before its children
// exist, and show once the button is ready.
TEST(MenuButton, ALabelAndTexturesSetBeforeTheChildrenExistShowOnceReady) {
    // Here the button is built from its bare type. The three children follow the root in the scene
    // text, each with a unique name in its owner, the form that a %Name lookup needs. The child
    // called TextureButton is a plain TextureRect that carries the state image.
    Stage stage("res://fixture.tscn",
                {{"fixture.tscn",
                  "[gd_scene format=3]\n\n[sub_resource type=\"GradientTexture2D\" id=\"plate\"]\n\n"
                  "[sub_resource type=\"GradientTexture2D\" id=\"normal\"]\n\n"
                  "[node name=\"MenuButton\" type=\"OvMenuButton\"]\n"
                  "background_texture = SubResource(\"plate\")\ntexture_normal = SubResource(\"normal\")\n"
                  "button_label = \"Launch\"\n\n"
                  "[node name=\"TextureRect\" type=\"TextureRect\" parent=\".\"]\nunique_name_in_owner = true\n\n"
                  "[node name=\"TextureButton\" type=\"TextureRect\" parent=\".\"]\nunique_name_in_owner = true\n\n"
                  "[node name=\"ButtonLabel\" type=\"Label\" parent=\".\"]\nunique_name_in_owner = true\n"}});
    ASSERT_TRUE(stage.host.started());
    EXPECT_EQ(stage.text(kButtonLabel), "Launch");
    h::Object* plate = stage.get(kButton, "background_texture").object();
    h::Object* normal = stage.get(kButton, "texture_normal").object();
    // Both must be real objects, or the two comparisons below could pass with null on each side.
    ASSERT_TRUE(plate && normal);
    EXPECT_EQ(stage.get("/root/MenuButton/TextureRect", "texture").object(), plate);
    EXPECT_EQ(stage.get("/root/MenuButton/TextureButton", "texture").object(), normal);
    EXPECT_EQ(stage.finish(), 0);
}

// Without its background child a button makes no connections, so it never knows the pointer is over it: a press
// and release on it is no click.
TEST(MenuButton, WithoutItsBackgroundChildAButtonNeverClicks) {
    // The fixture has the state image and the label but no TextureRect child, which is the one
    // difference that the test is about.
    Stage stage("res://fixture.tscn",
                {{"fixture.tscn",
                  "[gd_scene format=3]\n\n[node name=\"MenuButton\" type=\"OvMenuButton\"]\n\n"
                  "[node name=\"TextureButton\" type=\"TextureRect\" parent=\".\"]\nunique_name_in_owner = true\n\n"
                  "[node name=\"ButtonLabel\" type=\"Label\" parent=\".\"]\nunique_name_in_owner = true\n"}});
    ASSERT_TRUE(stage.host.started());
    stage.place(kButton, {100, 100}, {220, 48});
    auto& clicked = stage.listen(kButton, "button_clicked");
    // The pointer is moved over the button before the click, as in the tests where a click counts,
    // so a missing hover step cannot be the reason for the count of 0.
    stage.host.mouse_move({150, 120});
    stage.frames();
    stage.host.click({150, 120}, 1);
    stage.frames();
    EXPECT_EQ(clicked.count, 0);
    EXPECT_EQ(stage.finish(), 0);
}

// Walks one button through a full click, a leave and return, a press that ends outside, and a
// click with another mouse button. The count reaches 1 at the first release and must stay there to
// the end.
TEST(MenuButton, AClickIsAPressAndAReleaseOverTheButton) {
    Stage stage("res://scenes/ui/controls/menu_button.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.place(kButton, {100, 100}, {220, 48});
    auto& clicked = stage.listen(kButton, "button_clicked");
    EXPECT_EQ(stage.text(kButtonLabel), "Menu");
    // The plate that the scene gives it lies behind the label.
    h::Object* plate = stage.get(kButton, "background_texture").object();
    // Stops here if the scene has no plate, because the next comparison would otherwise accept
    // null for both.
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(stage.get("/root/MenuButton/TextureRect", "texture").object(), plate);

    stage.host.mouse_move({150, 120});
    stage.frames();
    EXPECT_EQ(font_color(stage, kButtonLabel), kHover);
    stage.host.mouse_button({150, 120}, 1, true);
    stage.frames();
    EXPECT_EQ(font_color(stage, kButtonLabel), kPressed);
    stage.host.mouse_button({150, 120}, 1, false);
    stage.frames();
    // The click is counted by the time the frames after the release have run, while the pointer is
    // still over the button, hence the hover colour on the next line.
    EXPECT_EQ(clicked.count, 1);
    EXPECT_EQ(font_color(stage, kButtonLabel), kHover);
    stage.host.mouse_move({600, 400});  // the pointer leaves
    stage.frames();
    EXPECT_EQ(font_color(stage, kButtonLabel), kNormal);
    stage.host.mouse_move({150, 120});
    stage.frames();
    EXPECT_EQ(font_color(stage, kButtonLabel), kHover);  // the click let go of the button

    // Press, leave and release outside: no click, and the normal look as soon as the pointer leaves.
    stage.host.mouse_button({150, 120}, 1, true);
    stage.frames();
    // The exit is delivered by calling the handler while the button is still held. The colour is
    // read straight after the call, with no frame between, so the handler itself must restore the
    // normal look.
    stage.call(kButton, "_on_mouse_exited");
    EXPECT_EQ(font_color(stage, kButtonLabel), kNormal);
    stage.host.mouse_button({600, 400}, 1, false);
    stage.frames();
    // Still 1 from the first click: the release at (600, 400) came after the exit and so completes
    // nothing.
    EXPECT_EQ(clicked.count, 1);
    // Back over it, the hover look: the press ended outside.
    stage.call(kButton, "_on_mouse_entered");
    // Hover and not pressed shows that the release outside was noticed. Had the held state been
    // kept, the label would turn green again, as it does in the next test.
    EXPECT_EQ(font_color(stage, kButtonLabel), kHover);

    // Other buttons change nothing.
    stage.host.click({150, 120}, 2);
    stage.frames();
    // Button 2 was pressed and released over the widget, yet the count is unchanged; button 1 is
    // the one that clicks.
    EXPECT_EQ(clicked.count, 1);
    EXPECT_EQ(stage.finish(), 0);
}

// Leaving the button does not cancel a press by itself. What decides is where the pointer is at
// the release, and a disabled button ignores the press altogether.
TEST(MenuButton, ADragBackInBeforeTheReleaseStillClicksUnlessDisabled) {
    Stage stage("res://scenes/ui/controls/menu_button.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.place(kButton, {100, 100}, {220, 48});
    auto& clicked = stage.listen(kButton, "button_clicked");
    const h::Vector2 over{150, 120};
    stage.host.mouse_move(over);
    stage.host.mouse_button(over, 1, true);
    stage.frames();
    // Out and back in with no release between the two calls: the press is still pending, so the
    // pressed colour comes back at once.
    stage.call(kButton, "_on_mouse_exited");
    stage.call(kButton, "_on_mouse_entered");
    EXPECT_EQ(font_color(stage, kButtonLabel), kPressed);
    stage.host.mouse_button(over, 1, false);
    stage.frames();
    EXPECT_EQ(clicked.count, 1);

    // Disabled, it keeps the normal look and never clicks.
    stage.host.set(kButton, "disabled", true);
    // The pointer has not moved since the last click, so this press would turn the label green if
    // the button were enabled. Disabled, it shows neither the pressed nor the hover colour.
    stage.host.mouse_button(over, 1, true);
    stage.frames();
    EXPECT_EQ(font_color(stage, kButtonLabel), kNormal);
    stage.host.mouse_button(over, 1, false);
    stage.frames();
    // The earlier click is the only one; the disabled press and release add none.
    EXPECT_EQ(clicked.count, 1);
    EXPECT_EQ(stage.finish(), 0);
}

// The selector works with ship ids, not with list positions: stepping forward gives 3, 15, 14, 7
// and then 3 again. Stepping back from 3 wraps to 7.
TEST(ShipSelector, StepsRoundTheFourTypesShowingOnePreview) {
    Stage stage("res://scenes/ui/controls/ship_selector.tscn");
    ASSERT_TRUE(stage.host.started());
    constexpr const char* kSelector = "/root/ShipSelector";
    const char* const previews[] = {"HumanHornet", "AlkariDeathWing", "AlkariChaser", "TuskanAvenger"};
    // Joins the names of all visible previews, so that a comparison with one name also fails when
    // two previews show at once or none does.
    auto shown = [&] {
        std::string out;
        for (const char* name : previews)
            if (stage.visible(std::string(kSelector) + "/Row/Stage/" + name)) out += name;
        return out;
    };
    EXPECT_EQ(stage.call(kSelector, "get_ship").as_int(), 3);
    EXPECT_EQ(shown(), "HumanHornet");
    // Drops what was printed during start-up, so that the log compared below holds just the lines
    // of the four steps.
    stage.host.clear_log();
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Emits the button's own signal instead of calling the handler, which also tests that the
        // scene connects the two.
        stage.call("/root/ShipSelector/Row/NextShip", "emit_signal", {"pressed"});
        seen.push_back(shown());
    }
    // Four steps over four ships end where they began, with the first preview visible again.
    EXPECT_EQ(seen, (std::vector<std::string>{"AlkariDeathWing", "AlkariChaser", "TuskanAvenger", "HumanHornet"}));
    EXPECT_EQ(stage.host.prints(),
              (std::vector<std::string>{"[ShipSelector] next → ship=15", "[ShipSelector] next → ship=14",
                                        "[ShipSelector] next → ship=7", "[ShipSelector] next → ship=3"}));
    stage.call(kSelector, "_prev_ship");
    // The last step forward had come back to 3, so one step back crosses the start of the list and
    // lands on its last ship, 7.
    EXPECT_EQ(stage.call(kSelector, "get_ship").as_int(), 7);
    EXPECT_EQ(shown(), "TuskanAvenger");
    EXPECT_EQ(stage.finish(), 0);
}

// A selector starts with team 0, meaning no choice yet, and both names white. The first change
// picks team 1; from then on it alternates between 1 and 2 and does not return to 0.
TEST(TeamSelector, TogglesBetweenAlphaAndBetaAndShowsHealth) {
    Stage stage("res://scenes/ui/controls/team_selector.tscn");
    ASSERT_TRUE(stage.host.started());
    constexpr const char* kSelector = "/root/TeamSelector";
    const std::string alpha = "/root/TeamSelector/Rows/Teams/AlphaTeam",
                      beta = "/root/TeamSelector/Rows/Teams/BetaTeam";
    const std::string alpha_hp = "/root/TeamSelector/Rows/Teams/AlphaHealth",
                      beta_hp = "/root/TeamSelector/Rows/Teams/BetaHealth";
    const h::Color white{1, 1, 1, 1}, green{0, 1, 0, 1}, red{1, 0, 0, 1};
    EXPECT_EQ(stage.call(kSelector, "get_team").as_int(), 0);
    EXPECT_EQ(font_color(stage, alpha), white);
    // Health is shown as a whole number cut toward zero: 75.9 gives 75 and -3.2 gives -3. NaN
    // shows as 0, and 1e12 is held at 2147483647, the largest signed 32-bit value.
    stage.call(kSelector, "update_health", {75.9, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(stage.text(alpha_hp), "75");
    EXPECT_EQ(stage.text(beta_hp), "0");
    stage.call(kSelector, "update_health", {-3.2, 1e12});
    EXPECT_EQ(stage.text(alpha_hp), "-3");
    EXPECT_EQ(stage.text(beta_hp), "2147483647");

    // One row for each press of the change button. The chosen team gets the arrow and green, the
    // other one red, and the health figures take the colour of their team.
    const struct {
        std::int64_t team;
        const char* alpha_text;
        const char* beta_text;
        h::Color alpha_colour, beta_colour;
    } steps[] = {
        {1, "> Alpha", "Beta", green, red}, {2, "Alpha", "> Beta", red, green}, {1, "> Alpha", "Beta", green, red}};
    for (const auto& step : steps) {
        stage.call("/root/TeamSelector/Rows/ChangeTeam", "emit_signal", {"pressed"});
        EXPECT_EQ(stage.call(kSelector, "get_team").as_int(), step.team);
        EXPECT_EQ(stage.text(alpha), step.alpha_text);
        EXPECT_EQ(stage.text(beta), step.beta_text);
        EXPECT_EQ(font_color(stage, alpha), step.alpha_colour);
        EXPECT_EQ(font_color(stage, alpha_hp), step.alpha_colour);
        EXPECT_EQ(font_color(stage, beta), step.beta_colour);
        EXPECT_EQ(font_color(stage, beta_hp), step.beta_colour);
        // A change of team recolours the health labels but leaves their figures as the last
        // update_health wrote them.
        EXPECT_EQ(stage.text(beta_hp), "2147483647");
    }
    EXPECT_EQ(stage.finish(), 0);
}

// One button serves both requests: the first click asks for a spawn with the chosen ship id, the
// second for a kill.
TEST(DebugMenu, TheToggleAsksToSpawnThenToKill) {
    Stage stage("res://scenes/ui/controls/debug_menu.tscn");
    ASSERT_TRUE(stage.host.started());
    constexpr const char* kMenu = "/root/DebugMenu";
    auto& spawn = stage.listen(kMenu, "spawn_requested");
    auto& kill = stage.listen(kMenu, "kill_requested");
    // The toggle now covers x 8 to 88 and y 8 to 40, so both clicks at (20, 20) hit it.
    stage.place("/root/DebugMenu/Box/SpawnState", {8, 8}, {80, 32});
    // The field holds a floating-point value, while the signal's argument is read as an integer:
    // 7.0 goes in and 7 comes out.
    stage.host.set("/root/DebugMenu/Box/ShipId", "value", 7.0);
    stage.host.click({20, 20});
    stage.frames();
    // Must hold before the arguments are read, since without a signal there is no first argument
    // to look at.
    ASSERT_EQ(spawn.count, 1);
    EXPECT_EQ(spawn.last.at(0).as_int(), 7);
    EXPECT_EQ(kill.count, 0);
    stage.host.click({20, 20});
    stage.frames();
    // The second click leaves the spawn count at 1: the toggle sends one request at a time.
    EXPECT_EQ(spawn.count, 1);
    EXPECT_EQ(kill.count, 1);
    EXPECT_EQ(stage.finish(), 0);
}

// Severities 0 to 3 each have a style of their own. The values tried outside that range, 7 and -1,
// both get the error style.
TEST(ServerMessage, WritesTheTextsAndStylesThePanelBySeverity) {
    Stage stage("res://scenes/ui/controls/server_message.tscn");
    ASSERT_TRUE(stage.host.started());
    constexpr const char* kPage = "/root/ServerMessage";
    constexpr const char* kBody = "/root/ServerMessage/Page/MessageBody";
    const struct {
        std::int64_t severity;
        const char* style;
    } cases[] = {{0, "message"}, {1, "notice"}, {2, "warning"}, {3, "error"}, {7, "error"}, {-1, "error"}};
    // Identifies the style by the resource path of the panel's override, so the test compares file
    // names and not the contents of styles. Without an override the property lookup is skipped and
    // the path stays unset.
    const auto style_path = [&] {
        h::Object* style = stage.get(kBody, "theme_override_styles/panel").object();
        h::Variant path;
        if (style != nullptr) h::get_property(stage.rt(), style, h::StringName("resource_path"), path);
        return path.text();
    };
    // Before any message the panel already wears the plain style.
    EXPECT_EQ(style_path(), "res://resources/art/ui/panel_message_ui.tres");
    for (const auto& c : cases) {
        // Tags in the title must come back unchanged from the label. The empty second text must be
        // stored as empty too.
        stage.call(kPage, "set_message", {"Down for [b]maintenance[/b]", "", c.severity});
        EXPECT_EQ(stage.text("/root/ServerMessage/Page/MessageBody/Texts/MessageTitle"), "Down for [b]maintenance[/b]");
        EXPECT_EQ(stage.text("/root/ServerMessage/Page/MessageBody/Texts/MessageText"), "");
        EXPECT_EQ(style_path(), std::string("res://resources/art/ui/panel_") + c.style + "_ui.tres");
    }
    stage.call(kPage, "set_menu_data", {"v0.9", "(c) the pilots"});
    EXPECT_EQ(stage.text("/root/ServerMessage/Page/Footer/FooterVersion"), "v0.9");
    EXPECT_EQ(stage.finish(), 0);
}

// Title and text are cut separately at kShownTextLimit, and the ellipsis comes on top of the
// limit. In the text a cut that would fall inside a tag moves back to before it.
TEST(ServerMessage, AVeryLongTitleOrTextShowsItsBeginningAndNoHalfTag) {
    Stage stage("res://scenes/ui/controls/server_message.tscn");
    ASSERT_TRUE(stage.host.started());
    // The opening words with their tags take 14 characters and the run of t takes the limit less
    // 20, which leaves 6 before the limit. The next tag is 29 long, so a plain cut would split it;
    // the expected text ends after the last t.
    const std::string text = "[b]Notice[/b] " + std::string(kShownTextLimit - 20, 't') +
                             "[url=https://example.invalid]" + std::string(1'000'000, 'u');
    stage.call("/root/ServerMessage", "set_message", {std::string(1'000'000, 'T'), text, 0});
    EXPECT_EQ(stage.text("/root/ServerMessage/Page/MessageBody/Texts/MessageTitle"),
              std::string(kShownTextLimit, 'T') + "\u2026");
    EXPECT_EQ(stage.text("/root/ServerMessage/Page/MessageBody/Texts/MessageText"),
              "[b]Notice[/b] " + std::string(kShownTextLimit - 20, 't') + "\u2026");
    EXPECT_EQ(stage.finish(), 0);
}

// 2147483648 is one more than a signed 32-bit integer can hold, and narrowing it would turn it
// into a negative type. The call is refused instead, the earlier type 2 stays, and finish()
// reports more than 0.
TEST(MessagePanel, ATypeBeyondThirtyTwoBitsIsRefusedAndTheStyleStays) {
    Stage stage("res://scenes/ui/controls/message_panel.tscn");
    ASSERT_TRUE(stage.host.started());
    stage.call("/root/MessagePanel", "set_message_type", {2});
    stage.call("/root/MessagePanel", "set_message_type", {std::int64_t{2147483648}});
    EXPECT_EQ(stage.get("/root/MessagePanel", "message_type").as_int(), 2);
    EXPECT_GT(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::widgets_test
