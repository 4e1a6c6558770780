/*
 * Keeps the monsters' figures in one table, found by kind number or by creature name; the text
 * functions use the name lookup and fall back on the name they were given.
 */
#include "base/kinds.h"

const monster_kind MONSTER_KINDS[KIND_COUNT - 1] = {
    {KIND_CAKEY, "cakey", 1, 3, 4, 1, 0, "cake", "cakey", "a"},
    {KIND_SCORP, "scorp", 2, 6, 2, 2, 2, "scorpion", "scorp", "a"},
    {KIND_GHOST, "ghost", 3, 10, 5, 2, 5, "ghost", "ghost", "a"},
    {KIND_FDISK, "fdisk", 4, 25, 15, 3, 2, "fdisk", "fdisk", "an"},  // an "ef-disk"
    {KIND_GKING, "gking", 5, 100, 30, 3, 3, "gking", "Ash Tyrant", "the"},
};

const monster_kind* monster_kind_of(int kind) {
    if (kind <= KIND_PLAYER || kind >= KIND_COUNT) return nullptr;
    // The player, kind 0, has no row, so kinds sit one lower: KIND_GKING, 5, is at index 4.
    return &MONSTER_KINDS[kind - 1];
}

const monster_kind* monster_kind_named(const std::string& name) {
    for (const monster_kind& k : MONSTER_KINDS)
        if (name == k.name) return &k;
    return nullptr;
}

std::string shown_kind(const std::string& name) {
    const monster_kind* k = monster_kind_named(name);
    return k ? k->shown : name;
}

std::string called_kind(const std::string& name) {
    const monster_kind* k = monster_kind_named(name);
    return k ? std::string(k->article) + " " + k->shown : "a " + name;
}
