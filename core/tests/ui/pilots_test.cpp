/*
 * Checks the bookkeeping about other players: the registry of names, scores and bounties, the
 * capture news, and the roster of who is present. Two sources write to one registry record:
 * update_tracker_stats adds to score, kills and deaths, while upsert_player overwrites name, team,
 * score and bounty. The roster is separate, and its functions return the line to announce, or
 * nothing when the change should pass in silence.
 */
#include "ui/pilots.h"

#include <gtest/gtest.h>

#include <limits>

namespace ov {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(TrackerStats, ScoresSaturateAndABountyOfZeroIsNoNews) {
    struct Case {
        std::int32_t score, delta, expected;
    };
    // Sums stop at the 32-bit limits instead of wrapping. The last case mixes both extremes and
    // needs no limit: 2147483647 - 2147483648 = -1.
    for (const Case& c : {Case{10, -25, -15}, Case{kMax, 1, kMax}, Case{kMin, -1, kMin}, Case{kMax, kMin, -1}}) {
        PlayerRegistry players;
        player_record(players, 7).score = c.score;
        update_tracker_stats(players, 7, c.delta, 0, false, false);
        EXPECT_EQ(players.at(7).score, c.expected) << c.score << " + " << c.delta;
    }

    PlayerRegistry players;
    // The update creates the record for an unknown id, with an empty name.
    update_tracker_stats(players, 9, 0, 300, false, false);
    update_tracker_stats(players, 9, 0, 0, false, false);
    EXPECT_EQ(players.at(9).bounty, 300);
    // A bounty other than 0 replaces the old one and isn't added to it: 300 becomes -50, not 250.
    update_tracker_stats(players, 9, 0, -50, false, false);
    EXPECT_EQ(players.at(9).bounty, -50);

    update_tracker_stats(players, 9, 0, 0, true, false);
    EXPECT_EQ(players.at(9).kills, 1) << "a kill counts one";
    EXPECT_EQ(players.at(9).deaths, 0);
    players.at(9).kills = kMax;
    // Kills saturate as the score does, and one update can count a kill and a death together.
    update_tracker_stats(players, 9, 0, 0, true, true);
    EXPECT_EQ(players.at(9).kills, kMax);
    EXPECT_EQ(players.at(9).deaths, 1);
    EXPECT_EQ(players.at(9).id, 9U);
    EXPECT_EQ(players.at(9).name, "");
}

TEST(PlayerRegistry, NamesMatchUnderFullUpperCasing) {
    PlayerRegistry players;
    // Upper-casing turns the sharp s into SS, so the name grows from six letters to seven;
    // comparing letter by letter, or lower-casing both sides, would miss the match.
    upsert_player(players, 4, "Straße", 1, 0, 0);
    upsert_player(players, 5, "kestrel", 2, 0, 0);
    EXPECT_EQ(player_id_by_name(players, "STRASSE"), 4U);
    EXPECT_EQ(player_id_by_name(players, "strasse"), 4U);
    EXPECT_EQ(player_id_by_name(players, "KeStReL"), 5U);
    EXPECT_EQ(player_id_by_name(players, "kestre"), std::nullopt);
    EXPECT_EQ(player_id_by_name(players, ""), std::nullopt);
    EXPECT_EQ(player_id_by_name(PlayerRegistry{}, "kestrel"), std::nullopt);
}

// A player list entry replaces what the list said before and keeps the tracker's kills and deaths.
TEST(PlayerRegistry, AnUpsertSetsNameTeamScoreAndBountyOverTheOldEntry) {
    PlayerRegistry players;
    // The tracker's 70 points and bounty of 500 are there to be overwritten, its kill and death to
    // survive both upserts.
    update_tracker_stats(players, 4, 70, 500, true, true);
    upsert_player(players, 4, "Heron", 2, 1200, -30);
    upsert_player(players, 4, "Heron II", 3, 1500, 250);
    const Player& p = players.at(4);
    EXPECT_EQ(p.id, 4U);
    EXPECT_EQ(p.name, "Heron II");
    EXPECT_EQ(p.team, 3);
    EXPECT_EQ(p.score, 1500);
    EXPECT_EQ(p.bounty, 250);
    EXPECT_EQ(p.kills, 1);
    EXPECT_EQ(p.deaths, 1);
}

TEST(News, ACaptureNamesBothTeamsUnlessTheOldOneIsNone) {
    EXPECT_EQ(station_captured_news("Outpost", 1, 2, 100), "Alpha captured Outpost from Bravo in Zone 100");
    // The arguments are station, new team, old team and zone. An old team of 0 or an unknown
    // number such as 77 drops the "from" part, while a new team without a name is still written as
    // "None".
    EXPECT_EQ(station_captured_news("Outpost", 9, 0, 7), "Bandits captured Outpost in Zone 7");
    EXPECT_EQ(station_captured_news("Outpost", 0, 3, 7), "None captured Outpost from Charlie in Zone 7");
    EXPECT_EQ(station_captured_news("Outpost", 4, 77, 7), "None captured Outpost in Zone 7");
}

PresenceEntry pilot(std::uint64_t id, std::string name, PresenceKind kind = PresenceKind::Human) {
    return {.player_id = id, .name = std::move(name), .team = 1, .kind = kind, .zone = 100};
}

TEST(Presence, OnlyOtherHumansWithANameAreAnnounced) {
    PresenceRoster roster;
    EXPECT_EQ(apply_player_entered(roster, pilot(2, "Heron"), 1), "Heron has entered");
    EXPECT_EQ(apply_player_entered(roster, pilot(1, "Me"), 1), std::nullopt);
    EXPECT_EQ(apply_player_entered(roster, pilot(3, "Drone", PresenceKind::Ai), 1), std::nullopt);
    EXPECT_EQ(apply_player_entered(roster, pilot(4, ""), std::nullopt), std::nullopt);
    // All four are stored, including the player, the AI and the nameless one: silence concerns the
    // announcement, not the roster.
    EXPECT_EQ(roster.size(), 4U);

    EXPECT_EQ(apply_player_left(roster, 2, 1), "Heron has left");
    // The first call removed the entry, so a repeated departure has nobody to name.
    EXPECT_EQ(apply_player_left(roster, 2, 1), std::nullopt);
    EXPECT_EQ(apply_player_left(roster, 3, 1), std::nullopt);
    EXPECT_EQ(roster.size(), 2U);

    EXPECT_TRUE(apply_player_changed_zone(roster, 1, 300));
    EXPECT_EQ(roster.at(1).zone, 300U);
    // A zone change for an unknown id is refused and adds no entry.
    EXPECT_FALSE(apply_player_changed_zone(roster, 99, 300));
    EXPECT_FALSE(roster.contains(99));

    // A snapshot replaces the whole roster, so players 1 and 4 are gone, and the later of two
    // entries with one id wins.
    apply_presence_snapshot(roster, {pilot(8, "First"), pilot(8, "Later")});
    ASSERT_EQ(roster.size(), 1U);
    EXPECT_EQ(roster.at(8).name, "Later");
}

}  // namespace
}  // namespace ov
