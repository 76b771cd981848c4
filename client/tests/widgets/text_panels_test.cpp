// The target panel, the player panel, the chat log and the online list: what they write into their labels, and
// that a player's name never becomes markup.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "stage.h"
#include "ui/bbcode.h"
#include "ui/chat.h"

namespace ov::widgets_test {
namespace {

constexpr const char* kTarget = "/root/TargetInfo";
constexpr const char* kInfo = "/root/TargetInfo/Row/Info";
constexpr const char* kIcon = "/root/TargetInfo/Row/IconFrame/Icon";
constexpr const char* kArrow = "/root/TargetInfo/Arrow";

void show_target(Stage& stage, const std::string& name, h::Vector2 target, h::Vector2 own, bool hostile = false,
                 double shields = 100, std::int64_t team = 0, double heading = 0) {
    stage.call(kTarget, "set_info",
               {name, target, own, std::int64_t{250}, hostile, shields, 80.5, team, std::string(), heading});
}

TEST(TargetInfo, StartsWithNoTargetAndShowsTheTargetTable) {
    Stage stage("res://scenes/ui/controls/target_info.tscn");
    ASSERT_TRUE(stage.host.started());
    EXPECT_EQ(stage.text(kInfo), "[center][b][color=gray]No Target Selected[/color][/b][/center]");
    EXPECT_FALSE(stage.visible(kArrow));

    show_target(stage, "Raider", {3, 4}, {0, 0}, true, 99.9, 3);
    EXPECT_EQ(stage.text(kInfo),
              "[center][b][color=red]Raider[/color][/b] [color=lightblue](Team 3)[/color][/center]\n"
              "[table=2]\n"
              "[cell][color=yellow]Range:[/color][/cell][cell][color=yellow]5[/color][/cell]\n"
              "[cell][color=cyan]Bounty:[/color][/cell][cell][color=cyan]250[/color][/cell]\n"
              "[cell][color=orange]Shield:[/color][/cell][cell][color=orange]99[/color][/cell]\n"
              "[cell][color=green]Struct:[/color][/cell][cell][color=green]80[/color][/cell]\n"
              "[/table]");
    EXPECT_EQ(f32(stage.get(kIcon, "rotation")), 2.3561945F);

    // Clearing keeps the values: switching back shows the same target.
    const std::string shown = stage.text(kInfo);
    stage.call(kTarget, "clear_info");
    EXPECT_NE(stage.text(kInfo), shown);
    stage.call(kTarget, "set_no_target", {false});
    EXPECT_EQ(stage.text(kInfo), shown);
    EXPECT_EQ(stage.finish(), 0);
}

// The icon turns with the target's heading, and shows a picture a script gives the panel.
TEST(TargetInfo, TheIconTurnsWithTheHeadingAndShowsThePictureGiven) {
    Stage stage("res://scenes/ui/controls/target_info.tscn");
    ASSERT_TRUE(stage.host.started());
    show_target(stage, "Raider", {3, 4}, {0, 0}, true, 99.9, 3, 1.0);
    EXPECT_EQ(f32(stage.get(kIcon, "rotation")), (1.0F + 1.5707964F) + 0.7853982F);
    // The icon the flight display names by its path, and the range from the own ship wherever that stands.
    stage.call(kTarget, "set_info",
               {std::string("Raider"), h::Vector2{3, 4}, h::Vector2{6, 8}, std::int64_t{250}, true, 99.9, 80.5,
                std::int64_t{3}, std::string("res://resources/art/icons/human_scout.png"), 1.0});
    EXPECT_NE(stage.get(kIcon, "texture").object(), nullptr);
    EXPECT_NE(stage.text(kInfo).find("[color=yellow]5[/color]"), std::string::npos) << stage.text(kInfo);
    h::Object* picture = h::instantiate_class(stage.rt(), "ImageTexture");
    stage.host.set(kTarget, "target_icon", h::Variant(picture));
    EXPECT_EQ(stage.get(kIcon, "texture").object(), picture);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TargetInfo, TeamAndNumbersAsTheTableWritesThem) {
    Stage stage("res://scenes/ui/controls/target_info.tscn");
    ASSERT_TRUE(stage.host.started());
    show_target(stage, "Ace", {0, 0}, {0, 0}, false, std::nan(""), 0);
    EXPECT_NE(stage.text(kInfo).find("[color=green]Ace[/color][/b] [color=lightblue](Neutral)"), std::string::npos);
    EXPECT_NE(stage.text(kInfo).find("[color=orange]0[/color]"), std::string::npos);
    show_target(stage, "Ace", {0, 0}, {0, 0}, false, 3.0e9, -1);
    EXPECT_NE(stage.text(kInfo).find("(Team -1)"), std::string::npos);
    EXPECT_NE(stage.text(kInfo).find("[color=orange]2147483647[/color]"), std::string::npos);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TargetInfo, AHostileNameIsShownLiterally) {
    Stage stage("res://scenes/ui/controls/target_info.tscn");
    ASSERT_TRUE(stage.host.started());
    show_target(stage, "[color=yellow][STAFF][/color] [img]res://x.png[/img]", {10, 0}, {0, 0}, true);
    const std::string text = stage.text(kInfo);
    EXPECT_NE(text.find("[color=red][lb]color=yellow][lb]STAFF][lb]/color] [lb]img]res://x.png[lb]/img][/color]"),
              std::string::npos)
        << text;
    EXPECT_NE(stage.parsed(kInfo).find("[color=yellow][STAFF][/color] [img]res://x.png[/img] (Neutral)"),
              std::string::npos);
    EXPECT_EQ(stage.get(kTarget, "target_name").text(), "[color=yellow][STAFF][/color] [img]res://x.png[/img]");
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TargetInfo, AVeryLongNameShowsItsBeginningAndAnEllipsis) {
    Stage stage("res://scenes/ui/controls/target_info.tscn");
    ASSERT_TRUE(stage.host.started());
    // Cut before it is escaped: the bracket in front still shows as one.
    show_target(stage, "[" + std::string(100'000, 'n'), {10, 0}, {0, 0});
    const std::string text = stage.text(kInfo);
    EXPECT_NE(text.find("[color=green][lb]" + std::string(kShownTextLimit - 1, 'n') + "\u2026[/color]"),
              std::string::npos);
    EXPECT_LT(text.size(), kShownTextLimit + 1000);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(TargetInfo, TheArrowPointsAtATargetBeyondTheVisibleArea) {
    struct Case {
        h::Vector2 offset;  // target minus own position
        bool visible;
        float rotation;
    };
    // The project's window is 1280 by 720, the own ship in its middle; a point on the border counts as inside.
    const Case cases[] = {
        {{0, 0}, false, 0.0F},
        {{640, 0}, false, 0.0F},
        {{641, 0}, true, 0.0F},
        {{0, -361}, true, static_cast<float>(-std::numbers::pi / 2)},
        {{-700, 400}, true, std::atan2(400.0F, -700.0F)},
    };
    Stage stage("res://scenes/ui/controls/target_info.tscn");
    ASSERT_TRUE(stage.host.started());
    const h::Vector2 own{1000, -500};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        show_target(stage, "Far", own + c.offset, own);
        EXPECT_EQ(stage.visible(kArrow), c.visible);
        EXPECT_EQ(f32(stage.get(kArrow, "rotation")), c.rotation);
    }
    stage.call(kTarget, "clear_info");
    EXPECT_FALSE(stage.visible(kArrow));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(CurrentInfo, FundsAreGroupedTheScoreIsInFiftiethsAndTheNameIsEscaped) {
    Stage stage("res://scenes/ui/controls/current_info.tscn");
    ASSERT_TRUE(stage.host.started());
    constexpr const char* kPanel = "/root/CurrentInfo";
    constexpr const char* kText = "/root/CurrentInfo/InfoText";
    EXPECT_NE(stage.text(kText).find("[color=#00aaff]Commander[/color]"), std::string::npos);
    stage.call(kPanel, "set_player_name", {"[b]Boss[/b]"});
    stage.call(kPanel, "set_funds", {std::numeric_limits<std::int64_t>::min()});
    stage.call(kPanel, "set_team", {-1});
    stage.call(kPanel, "set_score", {-149});
    EXPECT_EQ(stage.text(kText),
              "[table=2]\n"
              "[cell][color=#00aaff]Name:[/color][/cell][cell][color=#00aaff][lb]b]Boss[lb]/b][/color][/cell]\n"
              "[cell][color=green]Funds:[/color][/cell][cell][color=green]-9,223,372,036,854,775,808[/color][/cell]\n"
              "[cell][color=yellow]Team:[/color][/cell][cell][color=yellow]-1[/color][/cell]\n"
              "[cell][color=red]Bounty:[/color][/cell][cell][color=red]0[/color][/cell]\n"
              "[cell][color=#00aaff]Score:[/color][/cell][cell][color=#00aaff]-2[/color][/cell]\n"
              "[/table]");
    EXPECT_NE(stage.parsed(kText).find("[b]Boss[/b]"), std::string::npos);
    EXPECT_EQ(stage.get(kPanel, "player_name").text(), "[b]Boss[/b]");
    // Whole points only, each sign cut towards zero.
    for (const auto& [score, shown] : {std::pair{49, "0"}, {50, "1"}, {149, "2"}, {-50, "-1"}}) {
        stage.call(kPanel, "set_score", {score});
        EXPECT_TRUE(stage.text(kText).ends_with(std::string("[color=#00aaff]") + shown + "[/color][/cell]\n[/table]"))
            << score;
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(OnlinePlayers, AnEmptyListShowsTheHeader) {
    Stage stage("res://scenes/ui/controls/online_players.tscn");
    ASSERT_TRUE(stage.host.started());
    EXPECT_EQ(stage.text("/root/OnlinePlayers"), "Online Players (Galaxy): 0\n\n\n");
    EXPECT_EQ(stage.finish(), 0);
}

constexpr const char* kChat = "/root/ChatLog";
constexpr const char* kContent = "/root/ChatLog/Rows/Log/Content";
constexpr const char* kInput = "/root/ChatLog/Rows/Input";

TEST(ChatLog, ANameOrMessageShowsAsTypedAndClearingWorksEveryTime) {
    Stage stage("res://scenes/ui/controls/chat_log.tscn");
    ASSERT_TRUE(stage.host.started());
    EXPECT_EQ(stage.chat_text(kContent), "");
    stage.call(kChat, "add_message",
               {"[color=yellow]Staff", "[b]hi[/b] [img]res://x.png[/img]", h::Color{0.68F, 0.35F, 2.0F, 1.0F}, false});
    stage.call(kChat, "add_line", {"x", h::Color{1.0F, 0.5F, 0.0F, 0.5F}, true});
    EXPECT_EQ(stage.chat_text(kContent), "[color=yellow]Staff:[b]hi[/b] [img]res://x.png[/img]\nHOST:x\n");
    // Each channel as the byte it is shown with, opaque.
    const auto rows = stage.chat_rows(kContent);
    ASSERT_EQ(rows.size(), 2U);
    EXPECT_EQ(rows[0].color, (h::Color{173.0F / 255, 89.0F / 255, 1.0F, 1.0F}));
    EXPECT_FALSE(rows[0].bold);
    EXPECT_EQ(rows[1].color, (h::Color{1.0F, 127.0F / 255, 0.0F, 1.0F}));
    EXPECT_TRUE(rows[1].bold);
    for (int round = 0; round < 2; ++round) {
        stage.call(kChat, "clear_messages");
        stage.call(kChat, "add_line", {"again", h::Color{-1.0F, 0.0F, 0.0F, 1.0F}, false});
        EXPECT_EQ(stage.chat_text(kContent), "HOST:again\n");
    }
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ChatLog, ShowsTheNewestRowsAndTheBeginningOfAVeryLongMessage) {
    Stage stage("res://scenes/ui/controls/chat_log.tscn");
    ASSERT_TRUE(stage.host.started());
    const h::Color white{1.0F, 1.0F, 1.0F, 1.0F};
    stage.call(kChat, "add_message", {"Ann", std::string(1'000'000, 'x') + "[b]", white, false});
    EXPECT_EQ(stage.chat_text(kContent), "Ann:" + std::string(kShownTextLimit, 'x') + "\u2026\n");

    // The oldest rows leave as new ones come; the rows kept stay in order and clearing forgets them.
    std::string newest;
    for (std::size_t row = 1; row < kChatRowsKept + 3; ++row) {
        stage.call(kChat, "add_line", {std::to_string(row), white, false});
        if (row >= 3) newest += "HOST:" + std::to_string(row) + "\n";
    }
    EXPECT_EQ(stage.chat_text(kContent), newest);
    stage.call(kChat, "clear_messages");
    stage.call(kChat, "add_line", {"again", white, false});
    EXPECT_EQ(stage.chat_text(kContent), "HOST:again\n");
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ChatLog, KeepsNoMoreShownTextThanItsBudgetHowLongEverItsRows) {
    Stage stage("res://scenes/ui/controls/chat_log.tscn");
    ASSERT_TRUE(stage.host.started());
    const h::Color white{1.0F, 1.0F, 1.0F, 1.0F};
    // Rows of the longest shown message, each of the same length: the sender's one character and 2,000 more.
    const auto message = [](int row) {
        return std::to_string(1000 + row).substr(1) + std::string(kShownTextLimit - 3, 'x');
    };
    const std::size_t kept = kChatShownCharsKept / (1 + kShownTextLimit);
    ASSERT_GT(kept, 1U);
    ASSERT_LT(kept, 40U);
    for (int row = 0; row < 40; ++row) stage.call(kChat, "add_message", {"P", message(row), white, false});
    std::string newest;
    for (int row = 40 - static_cast<int>(kept); row < 40; ++row) newest += "P:" + message(row) + "\n";
    EXPECT_EQ(stage.chat_text(kContent), newest);
    // Short rows fill the room the long ones leave, up to the count of rows kept.
    for (std::size_t row = 0; row < kChatRowsKept; ++row) stage.call(kChat, "add_line", {"short", white, false});
    std::string shorts;
    for (std::size_t row = 0; row < kChatRowsKept; ++row) shorts += "HOST:short\n";
    EXPECT_EQ(stage.chat_text(kContent), shorts);
    // Cleared, the log has its whole budget again: rows that fill it exactly all stay.
    stage.call(kChat, "clear_messages");
    const std::size_t fill = kChatShownCharsKept / kShownTextLimit;
    ASSERT_EQ(fill * kShownTextLimit, kChatShownCharsKept);
    std::string full;
    for (std::size_t row = 0; row < fill; ++row) {
        const std::string text =
            std::to_string(100 + row) + std::string(kShownTextLimit - 4, 'y');  // with "P", the limit
        stage.call(kChat, "add_message", {"P", text, white, false});
        full += "P:" + text + "\n";
    }
    EXPECT_EQ(stage.chat_text(kContent), full);
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ChatLog, SubmittingOrCancellingReleasesTheInput) {
    Stage stage("res://scenes/ui/controls/chat_log.tscn");
    ASSERT_TRUE(stage.host.started());
    const std::int64_t enter = stage.host.keycode("KEY_ENTER"), escape = stage.host.keycode("KEY_ESCAPE");

    stage.call(kChat, "start_input");
    EXPECT_TRUE(stage.call(kChat, "is_chat_focused").as_bool());
    stage.host.type_text("/w Bob");
    stage.host.press_key(enter);
    stage.frames();
    EXPECT_FALSE(stage.call(kChat, "is_chat_focused").as_bool());
    EXPECT_EQ(stage.host.focus_owner(), nullptr);  // nothing keeps the flight keys from the ship
    EXPECT_TRUE(stage.get(kChat, "unfocused_last_frame").as_bool());
    EXPECT_EQ(stage.text(kInput), "");
    // The usage line stands out, red and bold.
    const auto rows = stage.chat_rows(kContent);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().sender + rows.back().message, "HOST:Usage: /w <player_name> <message>");
    EXPECT_EQ(rows.back().color, (h::Color{1.0F, 0.0F, 0.0F, 1.0F}));
    EXPECT_TRUE(rows.back().bold);

    // Without a client world nobody is online; an empty name is not looked up either.
    stage.host.set(kChat, "unfocused_last_frame", false);
    stage.call(kChat, "start_input");
    stage.host.type_text("/w  Bob hi");
    stage.host.press_key(enter);
    stage.frames();
    EXPECT_NE(stage.chat_text(kContent).find("HOST:No player named '' is online."), std::string::npos);

    stage.host.set(kChat, "unfocused_last_frame", false);
    stage.call(kChat, "start_input");
    stage.host.type_text("typed, then thrown away");
    stage.host.press_key(escape);
    stage.frames();
    EXPECT_FALSE(stage.call(kChat, "is_chat_focused").as_bool());
    EXPECT_TRUE(stage.get(kChat, "unfocused_last_frame").as_bool());
    EXPECT_EQ(stage.text(kInput), "");

    // A blank line sends and shows nothing, and still closes the input.
    const std::string before = stage.chat_text(kContent);
    stage.host.set(kChat, "unfocused_last_frame", false);
    stage.call(kChat, "start_input");
    stage.host.type_text("   ");
    stage.host.press_key(enter);
    stage.frames();
    EXPECT_EQ(stage.chat_text(kContent), before);
    EXPECT_TRUE(stage.get(kChat, "unfocused_last_frame").as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(ChatLog, AWorldAutoloadOfAnotherClassIsABrokenProject) {
    Stage stage("res://scenes/ui/controls/chat_log.tscn",
                {{"project.godot",
                  "config_version=5\n\n[display]\n\nwindow/size/viewport_width=1280\n"
                  "window/size/viewport_height=720\n\n[autoload]\n\nWorld=\"*res://plain.tscn\"\n"},
                 {"plain.tscn", "[gd_scene format=3]\n\n[node name=\"World\" type=\"Node\"]\n"}});
    ASSERT_TRUE(stage.host.started());
    ASSERT_TRUE(stage.node("/root/World"));
    // Only a whisper asks the world: other lines, and a whisper to nobody, go through.
    stage.call(kChat, "_on_send_chat", {"hello"});
    stage.call(kChat, "_on_send_chat", {"/w  Bob hi"});
    EXPECT_EQ(stage.errors(), std::vector<std::string>{});
    EXPECT_TRUE(stage.get(kChat, "unfocused_last_frame").as_bool());
    stage.call(kChat, "clear_messages");
    stage.call(kChat, "_on_send_chat", {"/w Bob hi"});
    const auto errors = stage.errors();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [](const std::string& e) {
        return e.find("the autoload World is a Node, not an OvWorld") != std::string::npos;
    })) << testing::PrintToString(errors);
    EXPECT_EQ(stage.chat_text(kContent), "");  // nothing shown: the call stopped
    stage.finish();
}

}  // namespace
}  // namespace ov::widgets_test
