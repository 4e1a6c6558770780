/*
 * Checks the card rules and the menu that plays cards, using global state that every test shares.
 * The deck holds the owned cards, a rest copies it into the pile, and the hand is the pile's first
 * three entries. Tests set these with rest_with, place the cursor or send keys, then compare the
 * lists, the scene stack and the turn count. A test that writes the pile directly must call
 * remake_hand before it relies on the hand.
 */
#include <gtest/gtest.h>

#include "cards_fixture.h"

using cards::deck;
using cards::hand;
using cards::playdeck;
// The parentheses in cardlist({1, 2}) also keep the preprocessor from splitting the list at its
// commas inside EXPECT_EQ.
typedef std::vector<int> cardlist;

// The cards, stack and counters are globals that outlive a fixture object, so SetUp puts the room
// back before each test.
class Deck : public ::testing::Test {
  protected:
    void SetUp() override { card_room(); }
};

TEST_F(Deck, NewGameHoldsOneHeart) {
    // Start from a different deck, so that the single heart expected below can only come from
    // clear_deck.
    rest_with({3, 2, 0, 1, 1});
    cards::cursorpos = 2;
    cards::clear_deck();
    EXPECT_EQ(cards::cursor_pos(), 2);  // the cursor is never reset
    EXPECT_EQ(deck, cardlist({1}));
    EXPECT_EQ(playdeck, cardlist({1}));
    EXPECT_EQ(hand, cardlist({1}));
    EXPECT_EQ(cards::deck_remaining(), 0);
}

TEST_F(Deck, RestRefillsThePileInDeckOrder) {
    rest_with({1, 2, 0, 3});
    EXPECT_EQ(playdeck, cardlist({1, 2, 0, 3}));
    EXPECT_EQ(hand, cardlist({1, 2, 0}));
    EXPECT_EQ(cards::deck_remaining(), 1);
    playdeck = {3};
    // The hand follows the shortened pile first, so reset_cards has to restore both lists from the
    // deck.
    cards::remake_hand();
    cards::reset_cards();
    EXPECT_EQ(playdeck, cardlist({1, 2, 0, 3}));
    EXPECT_EQ(hand, cardlist({1, 2, 0}));
}

// The worked example, played with keys: club in slot 1, then the heart in
// slot 0, then "z" on the empty slot 2.
TEST_F(Deck, PlayingClosesTheGapFromTheRight) {
    playermob.hp = 10;
    rest_with({1, 2, 0, 3});

    // Moving the cursor returns 0, as no turn is taken; playing a card returns 1.
    EXPECT_EQ(spellmenu::action("^r"), 0);
    EXPECT_EQ(spellmenu::action("z"), 1);
    EXPECT_EQ(playdeck, cardlist({1, 0, 3}));
    EXPECT_EQ(hand, cardlist({1, 0, 3}));
    EXPECT_EQ(cards::deck_remaining(), 0);
    EXPECT_EQ(scene::scenestack, cardlist({scene::GAME}));
    EXPECT_EQ(effects.size(), 4u);  // the club's flames

    // A played card closes the menu, so it has to be pushed again before the next one.
    scene::add(scene::SPELLMENU);
    // The cursor stayed on slot 1 after the first play, and one step left reaches the heart.
    spellmenu::action("^l");
    EXPECT_EQ(spellmenu::action("z"), 1);
    EXPECT_EQ(playdeck, cardlist({0, 3}));
    EXPECT_EQ(hand, cardlist({0, 3}));
    EXPECT_EQ(playermob.hp, 14);
    EXPECT_EQ(movecount, 2);
    EXPECT_EQ(deck, cardlist({1, 2, 0, 3}));  // played cards stay owned

    scene::add(scene::SPELLMENU);
    spellmenu::action("^r");
    spellmenu::action("^r");
    EXPECT_EQ(cards::cursor_pos(), 2);
    EXPECT_EQ(spellmenu::action("z"), 0);
    EXPECT_EQ(playdeck, cardlist({0, 3}));
    EXPECT_EQ(scene::scenestack, cardlist({scene::GAME, scene::SPELLMENU}));
    EXPECT_EQ(movecount, 2);
}

// Only the pile entry under the cursor is spent, even among equal cards.
TEST_F(Deck, SpendingRemovesTheSelectedEntryOnly) {
    // Equal cards tell removal by position from removal by value: {1, 1, 2} with slot 0 must leave
    // {1, 2}, not {2}.
    struct Row { cardlist pile; int slot; cardlist after; };
    const Row rows[] = {
        {{1, 2, 0, 3}, 1, {1, 0, 3}},
        {{1, 0, 3}, 0, {0, 3}},
        {{1, 1, 2}, 0, {1, 2}},
        {{1, 1, 2, 3, 0}, 1, {1, 2, 3, 0}},
        {{2, 3, 0, 1}, 2, {2, 3, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::PrintToString(r.pile));
        rest_with(r.pile);
        cards::cursorpos = r.slot;
        // Calling the callback directly goes straight to the spending, so the spade in the last
        // row needs no aim.
        spellmenu::spell_cb(1);
        EXPECT_EQ(playdeck, r.after);
        // The second row leaves two cards, where begin() + 3 would run past the end.
        cardlist front(r.after.begin(), r.after.begin() + std::min<size_t>(3, r.after.size()));
        EXPECT_EQ(hand, front);
        EXPECT_EQ(deck, r.pile);
    }
}

TEST_F(Deck, CursorClampsToAFullHand) {
    struct Row { int from; const char* key; int to; };
    const Row rows[] = {
        {0, "^l", 0}, {0, "^r", 1}, {1, "^r", 2}, {2, "^r", 2},
        {2, "^l", 1}, {1, "^u", 1}, {1, "", 1},
    };
    rest_with({1});  // one card: the cursor still reaches slot 2
    for (const Row& r : rows) {
        cards::cursorpos = r.from;
        EXPECT_EQ(spellmenu::action(r.key), 0);
        EXPECT_EQ(cards::cursor_pos(), r.to) << r.from << " " << r.key;
    }
    // Large steps stop at the ends and do not wrap: 1 + 7 gives 2, and 2 - 7 gives 0.
    cards::cursorpos = 1;
    spellmenu::move_cursor(+7);
    EXPECT_EQ(cards::cursorpos, 2);
    spellmenu::move_cursor(-7);
    EXPECT_EQ(cards::cursorpos, 0);
}

TEST_F(Deck, EmptySlotDoesNothing) {
    rest_with({1});
    cards::cursorpos = 2;
    EXPECT_EQ(spellmenu::use_card(), 0);
    EXPECT_EQ(spellmenu::action("z"), 0);
    EXPECT_EQ(playdeck, cardlist({1}));
    EXPECT_EQ(scene::scenestack, cardlist({scene::GAME, scene::SPELLMENU}));
    EXPECT_EQ(movecount, 0);
    EXPECT_TRUE(combat_log.empty());
}

TEST_F(Deck, FullDeckRefusesACard) {
    // Parentheses make nine copies of card 1, one below the limit of ten; braces would make the
    // list {9, 1}.
    rest_with(cardlist(9, 1));
    // Two cards in the pile leave a hand slot free, so the new card shows up there at once.
    playdeck = {1, 1};
    cards::remake_hand();
    EXPECT_EQ(cards::deck_full(), 0);

    cards::give_card(2);
    EXPECT_EQ(deck.size(), 10u);
    EXPECT_EQ(deck.back(), 2);
    EXPECT_EQ(playdeck, cardlist({1, 1, 2}));  // drawable before the next rest
    EXPECT_EQ(hand, cardlist({1, 1, 2}));
    EXPECT_EQ(last_log(), "got a new card: CLUB");
    EXPECT_EQ(cards::deck_full(), 1);

    // An eleventh card changes neither list and logs nothing, which is why the log still has one
    // entry.
    cards::give_card(3);
    EXPECT_EQ(deck.size(), 10u);
    EXPECT_EQ(playdeck, cardlist({1, 1, 2}));
    EXPECT_EQ(combat_log.size(), 1u);
}

TEST_F(Deck, CardNamesInTheLog) {
    const char* const names[] = {"SPADE", "HEART", "CLUB", "DIAMOND"};
    rest_with({});
    for (int c = 0; c < 4; c++) {
        cards::give_card(c);
        EXPECT_EQ(last_log(), std::string("got a new card: ") + names[c]);
    }
    EXPECT_EQ(deck, cardlist({0, 1, 2, 3}));
}

TEST_F(Deck, RemainingCountsCardsBehindTheHand) {
    // The count is n - 3 but never below zero: five cards leave 2, two cards leave 0.
    const int expected[] = {0, 0, 0, 0, 1, 2};
    for (int n = 0; n <= 5; n++) {
        rest_with(cardlist(n, 2));
        EXPECT_EQ(cards::deck_remaining(), expected[n]) << n << " cards";
    }
}

// The spell menu's rows of the scene stack.

TEST_F(Deck, CancelKeysCloseWithoutATurn) {
    for (const char* key : {"s", "x"}) {
        // The previous key closed the menu, so each key needs its own fresh room.
        card_room();
        rest_with({1, 0});
        cards::cursorpos = 1;
        EXPECT_EQ(spellmenu::action(key), 0);
        EXPECT_EQ(scene::scenestack, cardlist({scene::GAME})) << key;
        EXPECT_EQ(playdeck, cardlist({1, 0}));
        EXPECT_EQ(cards::cursorpos, 1);
        EXPECT_EQ(movecount, 0);
    }
}

TEST_F(Deck, OtherKeysLeaveTheMenuOpen) {
    rest_with({1});
    for (const char* key : {"", "a", "^u", "^d", "^ret", "1"}) {
        EXPECT_EQ(spellmenu::action(key), 0);
        EXPECT_EQ(scene::scenestack, cardlist({scene::GAME, scene::SPELLMENU})) << key;
    }
    EXPECT_EQ(playdeck, cardlist({1}));
}

TEST_F(Deck, HeartIsCastAndSpent) {
    playermob.hp = 10;
    rest_with({1, 2});
    EXPECT_EQ(spellmenu::action("z"), 1);
    EXPECT_EQ(scene::scenestack, cardlist({scene::GAME}));
    EXPECT_EQ(playdeck, cardlist({2}));
    EXPECT_EQ(playermob.hp, 14);
    EXPECT_EQ(movecount, 1);
}

// A confirmed spade is spent whether the jump lands or hits a wall; a
// cancelled one stays in the hand under the same cursor.
TEST_F(Deck, SpadeThroughTheChooser) {
    // x and moves are the player's column and the turn count after the key: hitting the wall
    // spends the card but takes no turn.
    struct Row { const char* key; bool wall; cardlist stack; cardlist pile; int x; int moves; };
    const Row rows[] = {
        {"z", false, {scene::GAME}, {1, 3}, MID + 5, 1},
        {"z", true, {scene::GAME}, {1, 3}, MID, 0},
        {"x", false, {scene::GAME, scene::SPELLMENU}, {1, 0, 3}, MID, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.key) + (r.wall ? " into a wall" : ""));
        // The first row moves the player and counts a turn; without a new room the second would
        // start from there. The wall has to be placed after this call.
        card_room();
        if (r.wall) gmap[MID][MID + 5] = TILE_WALL;
        rest_with({1, 0, 3});
        cards::cursorpos = 1;
        // Choosing a spade only opens the chooser and returns 0; the turn is counted once the
        // chooser gets its key.
        EXPECT_EQ(spellmenu::action("z"), 0);
        EXPECT_EQ(scene::scenestack, cardlist({scene::GAME, scene::SPELLMENU, scene::CASTMENU}));
        EXPECT_EQ(playdeck, cardlist({1, 0, 3}));  // not spent before the aim

        castmenu::step(r.key);
        EXPECT_EQ(scene::scenestack, r.stack);
        EXPECT_EQ(playdeck, r.pile);
        EXPECT_EQ(cards::cursorpos, 1);
        EXPECT_EQ(playermob.x, r.x);
        EXPECT_EQ(movecount, r.moves);
    }
}
