/*
 * Holds the monsters' figures and finds them by position, so the rows must stay in the order of
 * the KIND values.
 */
#include "rules/kinds.h"

const monster_kind MONSTER_KINDS[KIND_COUNT - 1] = {
    {KIND_CAKEY, "cakey", 1, 3, 4, 1, 0, "cake"},
    {KIND_SCORP, "scorp", 2, 6, 2, 2, 2, "scorpion"},
    {KIND_GHOST, "ghost", 3, 10, 5, 2, 5, "ghost"},
    {KIND_FDISK, "fdisk", 4, 25, 15, 3, 2, "fdisk"},
    {KIND_GKING, "gking", 5, 100, 30, 3, 3, "gking"},
};

const monster_kind* monster_kind_of(int kind) {
    if (kind <= KIND_PLAYER || kind >= KIND_COUNT) return nullptr;
    // The player's kind, 0, has no row, so kind 1 is row 0.
    return &MONSTER_KINDS[kind - 1];
}
