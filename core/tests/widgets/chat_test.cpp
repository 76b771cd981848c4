#include "ui/chat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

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
    std::map<std::string, std::uint64_t, std::less<>> players{
        {"bob", 42}, {"", 7}, {"max", 0xFFFF'FFFF'FFFF'FFFFULL}, {"neg", 0x8000'0000'0000'0005ULL}};
    int lookups = 0;
    const PlayerIdByName world = [&](std::string_view name) -> std::optional<std::uint64_t> {
        ++lookups;
        const auto it = players.find(lower_unicode(name));
        if (it == players.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(plan_chat_submission("/w Bob hello there", world),
              (ChatOutcome{ChatSend{ChatRoute::Private, "hello there", 42}}));
    EXPECT_EQ(plan_chat_submission("/w Kim hi", world), (ChatOutcome{ChatNotice{"No player named 'Kim' is online."}}));
    // Ids of 2^63 and above are online too; the engine's signed form carries their bits.
    EXPECT_EQ(plan_chat_submission("/w Max hi", world), (ChatOutcome{ChatSend{ChatRoute::Private, "hi", -1}}));
    EXPECT_EQ(plan_chat_submission("/w Neg hi", world),
              (ChatOutcome{ChatSend{ChatRoute::Private, "hi", std::numeric_limits<std::int64_t>::min() + 5}}));
    EXPECT_EQ(lookups, 4);
    // A nameless player exists, yet an empty name never reaches the lookup.
    EXPECT_EQ(plan_chat_submission("/w  Bob hi", world), (ChatOutcome{ChatNotice{"No player named '' is online."}}));
    EXPECT_EQ(lookups, 4);
    // Without a world every whisper is to nobody.
    EXPECT_EQ(plan_chat_submission("/w Bob hi", {}), (ChatOutcome{ChatNotice{"No player named 'Bob' is online."}}));
    EXPECT_EQ(plan_chat_submission("/w Bob", world), (ChatOutcome{ChatNotice{"Usage: /w <player_name> <message>"}}));
    EXPECT_EQ(plan_chat_submission(" \t", world), (ChatOutcome{ChatIgnored{}}));
    EXPECT_EQ(plan_chat_submission("/*arena gg", world), (ChatOutcome{ChatSend{ChatRoute::Arena, "gg"}}));
}

TEST(ChatRow, ShowsTheSenderAndMessageAsTypedCutAndWithoutNul) {
    const struct {
        std::string sender, message;
        ChatRowText shown;
        std::size_t length;
    } cases[] = {
        {"HOST", "x", {"HOST:", "x"}, 5},
        // Plain text: tags show as typed, in the name as in the message.
        {"[color=yellow]Staff[/color]",
         "[b]bold[/b] [img]res://x.png[/img]",
         {"[color=yellow]Staff[/color]:", "[b]bold[/b] [img]res://x.png[/img]"},
         27 + 34},
        // The engine's text would end at a NUL: it is left out.
        {std::string("A\0n", 3), std::string("nul\0inside", 10), {"An:", "nulinside"}, 13},
        {"", "", {":", ""}, 0},
        // Each cut on its own, the ellipsis counting one.
        {std::string(kShownTextLimit, 'n') + "[img]",
         std::string(kShownTextLimit - 1, 'm') + "[b]" + std::string(100'000, 'x'),
         {std::string(kShownTextLimit, 'n') + "\u2026:", std::string(kShownTextLimit - 1, 'm') + "[\u2026"},
         2 * (kShownTextLimit + 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sender.substr(0, 30));
        EXPECT_EQ(chat_row_text(c.sender, c.message), c.shown);
        EXPECT_EQ(chat_row_shown_length(c.sender, c.message), c.length);
    }
}

TEST(EscapeBbcode, EveryOpeningBracketAndNoNulSurvives) {
    EXPECT_EQ(escape_bbcode("a[[b"), "a[lb][lb]b");
    EXPECT_EQ(escape_bbcode("no tags ]"), "no tags ]");
    EXPECT_EQ(escape_bbcode(std::string("\0[\0", 3)), "[lb]");
}

TEST(ShownText, ALongTextIsCutBetweenCharactersWithAnEllipsis) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string shown;
    } cases[] = {
        {"abc", 3, "abc"},  // at the limit: unchanged
        {"abcd", 3, "abc\u2026"},
        {"", 0, ""},
        {"a", 0, "\u2026"},
        // Two-, three- and four-byte characters count as one each and are never split.
        {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u00e9\u2026"},
        {"a\u20ac\u20acb", 2, "a\u20ac\u2026"},
        {"\U0001F680\U0001F680", 1, "\U0001F680\u2026"},
        // A stray continuation byte stays with the character before it.
        {"a\x80\x80"
         "bc",
         2,
         "a\x80\x80"
         "b\u2026"},
    };
    // Its length is the characters it shows: the ellipsis counts one, a stray continuation byte none.
    const std::size_t lengths[] = {3, 4, 0, 1, 4, 3, 2, 3};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(shown_text(c.text, TextForm::Plain, c.limit), c.shown) << testing::PrintToString(c.text);
        EXPECT_EQ(shown_length(c.text, c.limit), lengths[i]) << testing::PrintToString(c.text);
    }

    const std::string huge(1'000'000, 'x');
    EXPECT_EQ(shown_text(huge), std::string(kShownTextLimit, 'x') + "\u2026");
    EXPECT_EQ(shown_length(huge), kShownTextLimit + 1);
}

TEST(ShownText, ACombiningMarkWithoutABaseSitsOnADottedCircle) {
    // A wrapping label that breaks its line at the space before such a mark loses the line in the engine.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"a \u0301b", "a \u25CC\u0301b"},
        {"A\u200B\u0333B", "A\u200B\u25CC\u0333B"},  // after a zero-width space
        {"\U0001D5FC\u200B\u0333\u80A3", "\U0001D5FC\u200B\u25CC\u0333\u80A3"},
        {"a\t\u20DD", "a\t\u25CC\u20DD"},                  // an enclosing mark, after a tab
        {"a\u00A0\uFE0F", "a\u00A0\u25CC\uFE0F"},          // a variation selector, after a no-break space
        {"a\u3000\U000E0100", "a\u3000\u25CC\U000E0100"},  // after an ideographic space
        {"a\r\u0301", "a\r\u25CC\u0301"},
        {"a \uFE0F", "a \u25CC\uFE0F"},
        {"a \u0903", "a \u25CC\u0903"},  // a spacing mark
        // At the start too: a label may show the text after words of its own ("Server: ").
        {"\u0301x", "\u25CC\u0301x"},
        {"a \u0301\u0302\u0303", "a \u25CC\u0301\u0302\u0303"},  // one base for a run of marks
        {"a \u0301 \u0302", "a \u25CC\u0301 \u25CC\u0302"},
        // A mark after a line feed begins a paragraph, which no line break splits from it.
        {"a\n\u0301", "a\n\u0301"},
        {"a\r\n\u0301", "a\r\n\u0301"},
        // A code point unknown to these tables is a mark to the engine's newer ones only in a block of combining
        // marks (U+1AD6 is one there); elsewhere it is a new letter or emoji, such as U+1FAE9.
        {"\uFF2B\u1AFF\r\u1AD6M", "\uFF2B\u1AFF\r\u25CC\u1AD6M"},
        {"a \u20F1", "a \u25CC\u20F1"},
        {"lol \U0001FAE9", "lol \U0001FAE9"},
        {"a\u200B\U0001FAE9", "a\u200B\U0001FAE9"},
        {"a\r\U0001FAE9", "a\r\U0001FAE9"},
        {"\U0001FAE9", "\U0001FAE9"},
        {"a \U0001FAFF", "a \U0001FAFF"},
        {"a \U000E0FFF", "a \U000E0FFF"},
        // The joiner and tag characters extend what comes before them, as marks do.
        {"A\u2002\u200D", "A\u2002\u25CC\u200D"},
        {"A \U000E0020B", "A \u25CC\U000E0020B"},
        {"A\u200B\U000E0061", "A\u200B\u25CC\U000E0061"},
        // A skin-tone modifier is an emoji of its own there, and a non-joiner joins nothing.
        {"a \U0001F3FB", "a \U0001F3FB"},
        {"a\u200B\U0001F3FF", "a\u200B\U0001F3FF"},
        {"\U0001F3FB!", "\U0001F3FB!"},
        {"a \u200C", "a \u200C"},
        // Marks on a base are left alone: a decomposed accent, a vowel sign, marks after a joiner.
        {"cafe\u0301", "cafe\u0301"},
        {"\u0915\u093F", "\u0915\u093F"},
        {"a\u200D\u0301", "a\u200D\u0301"},
        {"a\x80\u0301", "a\x80\u0301"},  // a byte that is not UTF-8 counts as a base
        {"", ""},
        {"plain text", "plain text"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown_text(c.text), c.shown) << testing::PrintToString(c.text);
        EXPECT_EQ(shown_length(c.text), c.shown.empty() ? 0 : shown_length(c.shown)) << testing::PrintToString(c.text);
    }
    // The limit counts the server's characters; the circle comes on top, like the ellipsis.
    EXPECT_EQ(shown_text("a \u0301bc", TextForm::Plain, 3), "a \u25CC\u0301\u2026");
    EXPECT_EQ(shown_length("a \u0301bc", 3), 5U);

    // In markup the mark's base is what the tags leave before it.
    const struct {
        std::string text;
        std::string shown;
    } markup[] = {
        {"a [b]\u0301[/b]", "a [b]\u25CC\u0301[/b]"},
        {"a[b]\u0301[/b]", "a[b]\u0301[/b]"},
        {" [lb]\u0301", " [lb]\u0301"},  // an escaped bracket is shown
        {"[ \u0301", "[ \u25CC\u0301"},  // an unclosed bracket is text
    };
    for (const auto& c : markup) EXPECT_EQ(shown_text(c.text, TextForm::Markup), c.shown) << c.text;
}

TEST(ShownText, MarkupCutInsideATagLosesTheWholeTag) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"ab[url=https://x]", "ab\u2026"},  // the tag would open on the ellipsis
        {"a[b]cdef", "a[b]c\u2026"},        // a whole tag stays
        {"a]b[cdef", "a]b\u2026"},
        {"abcdefg", "abcde\u2026"},
    };
    for (const auto& c : cases) EXPECT_EQ(shown_text(c.text, TextForm::Markup, 5), c.shown) << c.text;
    // Plain text keeps its brackets: it is escaped where it is shown.
    EXPECT_EQ(shown_text("ab[url=https://x]", TextForm::Plain, 5), "ab[ur\u2026");
}

TEST(ChatRowColor, TruncatesClampedChannelsToTheirBytesAndIsOpaque) {
    const struct {
        Rgba given, shown;
    } cases[] = {
        {{0.68F, 0.35F, 2.0F, 1.0F}, {173.0F / 255, 89.0F / 255, 1.0F, 1.0F}},
        {{-1.0F, 0.0F, 0.0F, 1.0F}, {0.0F, 0.0F, 0.0F, 1.0F}},
        {{std::nanf(""), 0.0F, 1.0F, 0.0F}, {0.0F, 0.0F, 1.0F, 1.0F}},
        {{1.0F, 0.5F, 0.0F, 0.25F}, {1.0F, 127.0F / 255, 0.0F, 1.0F}},
    };
    for (const auto& c : cases) EXPECT_EQ(chat_row_color(c.given), c.shown) << c.given.r << " " << c.given.a;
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
