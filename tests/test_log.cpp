/*
 * Checks the combat log, whose entries pair a colour, 0 or 1, with a text. combatlog gives lines
 * logged at the same movecount one colour and switches when the count has changed since the last
 * line. Only the latest fifty lines are kept, oldest first.
 */
#include "fixture.h"

class Log : public World {};

TEST_F(Log, OneTurnOneColourNextTurnTheOther) {
    // A fresh program logs its first turn in colour 0.
    combatlog("a");
    combatlog("b");
    combatlog("c");
    ASSERT_EQ(combat_log.size(), 3u);
    int first = combat_log[0].first;
    EXPECT_EQ(first, 0);
    EXPECT_EQ(combat_log[1].first, first);
    EXPECT_EQ(combat_log[2].first, first);
    movecount++;
    combatlog("d");
    EXPECT_EQ(combat_log[3].first, 1 - first);
    // Silent turns in between flip nothing.
    movecount += 3;
    combatlog("e");
    EXPECT_EQ(combat_log[4].first, first);
    // A new game only sets the move count back, which is a change too.
    movecount = 0;
    // Clearing the entries does not clear the remembered colour: "e" had the first colour, so "f"
    // still gets the other.
    combat_log.clear();
    combatlog("f");
    EXPECT_EQ(combat_log[0].first, 1 - first);
}

TEST_F(Log, LinesOfAPlayedTurnShareTheirColour) {
    set_map(walled_room(9, 9), FOG_UNEXPLORED);
    place_player(4, 4);
    gmobs.push_back(monster(5, 4, 1));
    gmobs.push_back(monster(4, 5, 9));
    action::playeraction("^r");
    // The order matters as well: the death is logged last, after both blows on bob.
    ASSERT_EQ(log_texts(), (std::vector<std::string>{"bob hits cakey: -1", "cakey hits bob: -1",
                                                     "cakey hits bob: -1", "cakey died. +3xp"}));
    for (const logentry& e : combat_log) EXPECT_EQ(e.first, combat_log[0].first);
    action::playeraction("z");
    EXPECT_EQ(combat_log.back().first, 1 - combat_log[0].first);
}

TEST_F(Log, KeepsTheLatestFifty) {
    for (int i = 0; i < 50; i++) combatlog("line " + std::to_string(i));
    EXPECT_EQ(combat_log.size(), 50u);
    EXPECT_EQ(combat_log.front().second, "line 0");
    combatlog("line 50");
    ASSERT_EQ(combat_log.size(), 50u);
    EXPECT_EQ(combat_log.front().second, "line 1");
    EXPECT_EQ(combat_log.back().second, "line 50");
    for (int i = 51; i < 60; i++) combatlog("line " + std::to_string(i));
    ASSERT_EQ(combat_log.size(), 50u);
    for (int i = 0; i < 50; i++) EXPECT_EQ(combat_log[i].second, "line " + std::to_string(i + 10));
}
