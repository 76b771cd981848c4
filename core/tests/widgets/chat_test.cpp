#include "ui/chat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "ui/bbcode.h"
#include "ui/unicode_text.h"

namespace ov {
namespace {

TEST(ChatCommand, PrefixesChooseTheChannelAndTheRemainderKeepsItsCase) {
    const struct {
        const char* line;
        ChatCommand command;
    } cases[] = {
        {"hello", ChatGlobal{"hello"}},
        {"/TEAM Hello", ChatTeam{"Hello"}},
        {"/team    hi  ", ChatTeam{"hi"}},
        {"/Squad Go go", ChatSquad{"Go go"}},
        {"/*arena hi", ChatArena{"hi"}},
        {"/arena hi", ChatGlobal{"/arena hi"}},
        // Alone, the prefix loses its blank to the trim and is plain text.
        {"/team", ChatGlobal{"/team"}},
        {"/squad ", ChatGlobal{"/squad"}},
        {"/*arena", ChatGlobal{"/*arena"}},
        {"/w", ChatGlobal{"/w"}},
        {"/w Bob", ChatUsage{}},
        {"/W Bob hello there", ChatWhisper{"Bob", "hello there"}},
        {"/w Bob   spaced ", ChatWhisper{"Bob", "spaced"}},
        {"/w  Bob hi", ChatWhisper{"", "Bob hi"}},
        // Unicode white space: no-break and ideographic spaces, a tab and a line break.
        {"\u00A0\t/team\u3000x\u2003\n", ChatGlobal{"/team\u3000x"}},
        {"\u3000/team  x\u00A0", ChatTeam{"x"}},
    };
    for (const auto& c : cases) {
        const auto command = parse_chat_command(c.line);
        ASSERT_TRUE(command.has_value()) << c.line;
        EXPECT_EQ(*command, c.command) << c.line;
    }
}

TEST(ChatCommand, BlankLinesAreNoCommand) {
    for (const char* line : {"", "   ", "\t\n", "\u00A0\u2028\u3000"}) EXPECT_FALSE(parse_chat_command(line)) << line;
}

TEST(ChatSubmission, WhispersAskTheWorldUnlessTheNameIsEmpty) {
    std::map<std::string, std::int64_t, std::less<>> players{{"bob", 42}, {"", 7}};
    int lookups = 0;
    const PlayerIdByName world = [&](std::string_view name) -> std::int64_t {
        ++lookups;
        const auto it = players.find(lower_unicode(name));
        return it == players.end() ? -1 : it->second;
    };
    EXPECT_EQ(plan_chat_submission("/w Bob hello there", world),
              (ChatOutcome{ChatSend{ChatRoute::Private, "hello there", 42}}));
    EXPECT_EQ(plan_chat_submission("/w Kim hi", world), (ChatOutcome{ChatNotice{"No player named 'Kim' is online."}}));
    EXPECT_EQ(lookups, 2);
    // A nameless player exists, yet an empty name never reaches the lookup.
    EXPECT_EQ(plan_chat_submission("/w  Bob hi", world), (ChatOutcome{ChatNotice{"No player named '' is online."}}));
    EXPECT_EQ(lookups, 2);
    // Without a world every whisper is to nobody.
    EXPECT_EQ(plan_chat_submission("/w Bob hi", {}), (ChatOutcome{ChatNotice{"No player named 'Bob' is online."}}));
    EXPECT_EQ(plan_chat_submission("/w Bob", world), (ChatOutcome{ChatNotice{"Usage: /w <player_name> <message>"}}));
    EXPECT_EQ(plan_chat_submission(" \t", world), (ChatOutcome{ChatIgnored{}}));
    EXPECT_EQ(plan_chat_submission("/*arena gg", world), (ChatOutcome{ChatSend{ChatRoute::Arena, "gg"}}));
}

TEST(ChatRow, FillsTheTwoCellTemplate) {
    EXPECT_EQ(chat_row(kHostSender, "x", {1.0F, 0.5F, 0.0F, 1.0F}, true),
              "[cell][color=#FF7F00][b]HOST:[/b][/color][/cell][cell][color=#FF7F00][b]x[/b][/color][/cell]\n");
    EXPECT_EQ(chat_row("Ann", "hi", {1.0F, 1.0F, 1.0F, 1.0F}, false),
              "[cell][color=#FFFFFF]Ann:[/color][/cell][cell][color=#FFFFFF]hi[/color][/cell]\n");
}

TEST(ChatRow, PlayerTextCannotOpenTags) {
    const std::string row =
        chat_row("[color=yellow]Staff[/color]", "[b]bold[/b] [img]res://x.png[/img]", {1.0F, 1.0F, 1.0F, 1.0F}, false);
    EXPECT_EQ(row,
              "[cell][color=#FFFFFF][lb]color=yellow]Staff[lb]/color]:[/color][/cell]"
              "[cell][color=#FFFFFF][lb]b]bold[lb]/b] [lb]img]res://x.png[lb]/img][/color][/cell]\n");
    EXPECT_EQ(escape_bbcode("a[[b"), "a[lb][lb]b");
    EXPECT_EQ(escape_bbcode("no tags ]"), "no tags ]");
}

TEST(ChatColorCode, TruncatesClampedChannels) {
    EXPECT_EQ(chat_color_code({0.68F, 0.35F, 2.0F, 1.0F}), "#AD59FF");
    EXPECT_EQ(chat_color_code({-1.0F, 0.0F, 0.0F, 1.0F}), "#000000");
    EXPECT_EQ(chat_color_code({std::nanf(""), 0.0F, 1.0F, 0.0F}), "#0000FF");
}

TEST(ChatStyles, ChannelsWarAndStaffAreBold) {
    EXPECT_EQ(chat_channel_style(3), (ChatStyle{{0.0F, 0.68F, 1.0F, 1.0F}, false}));
    EXPECT_EQ(chat_channel_style(5), (ChatStyle{{1.0F, 0.5F, 0.0F, 1.0F}, true}));
    EXPECT_EQ(chat_channel_style(6), (ChatStyle{{1.0F, 1.0F, 0.0F, 1.0F}, true}));
    EXPECT_EQ(chat_channel_style(7), kLocalLineStyle);
    EXPECT_EQ(chat_channel_style(ChatChannel{chat_channel::War{}}), chat_channel_style(5));
    // The client world queues the channel's name: matched exactly, anything else plain white.
    EXPECT_EQ(chat_channel_style(std::string_view("Staff")), chat_channel_style(6));
    EXPECT_EQ(chat_channel_style(std::string_view("Squad")), chat_channel_style(3));
    for (const std::string_view other : {"Global", "staff", "Staff ", ""})
        EXPECT_EQ(chat_channel_style(other), kLocalLineStyle) << other;
    EXPECT_EQ(chat_channel_style(ChatChannel{chat_channel::Private{}}).color, (Rgba{1.0F, 0.0F, 1.0F, 1.0F}));
    EXPECT_EQ(news_line_style(true), (ChatStyle{{0.55F, 0.85F, 1.0F, 1.0F}, true}));
    EXPECT_EQ(news_line_style(false), (ChatStyle{{1.0F, 1.0F, 0.35F, 1.0F}, true}));
    EXPECT_EQ(chat_sender_label("", 17), "P17");
    EXPECT_EQ(chat_sender_label("Zed", 17), "Zed");
}

}  // namespace
}  // namespace ov
