/*
 * Keeps a compile-time table with one row per mission and turns a mission number into a gun and
 * its five upgrade levels. Rows used more than once are named constants. For picks a row or the
 * fallback and copies it into a new GunRecommendation, so a caller that changes the result leaves
 * the table as it was.
 */
#include "game/menus/GunRecommendation.h"

namespace {

struct Row {
    int gun;
    std::array<int, GunRecommendation::kProperties> levels;
};

// Doubles as the fallback for numbers outside the table, so an edit here changes missions 1, 2, 5
// and 8 as well.
constexpr Row kNone = {0, {0, 0, 0, 0, 0}};
constexpr Row kGun0Full = {0, {5, 5, 5, 5, 5}};
constexpr Row kGun1 = {1, {0, 0, 0, 0, 0}};
constexpr Row kGun1Full = {1, {5, 5, 5, 5, 5}};
constexpr Row kGun2Full = {2, {5, 5, 5, 5, 5}};
constexpr Row kGun4Low = {4, {1, 0, 2, 0, 4}};
constexpr Row kGun4High = {4, {4, 4, 5, 3, 5}};

// By mission number 1 to 50. Columns: gun; Scope, Range, Stability, Magzine, Damage.
constexpr std::array<Row, 50> kRows = {{
    /*  1 */ kNone,
    /*  2 */ kNone,
    /*  3 */ {2, {0, 0, 0, 0, 0}},
    /*  4 */ {0, {2, 2, 0, 0, 3}},
    /*  5 */ kNone,
    /*  6 */ {0, {2, 2, 3, 3, 3}},
    /*  7 */ {2, {1, 2, 1, 1, 0}},
    /*  8 */ kNone,
    /*  9 */ kGun0Full,
    /* 10 */ kGun1,
    /* 11 */ {2, {3, 2, 2, 2, 0}},
    /* 12 */ kGun1,
    /* 13 */ {1, {0, 0, 3, 1, 3}},
    /* 14 */ {1, {1, 3, 3, 2, 3}},
    /* 15 */ {2, {4, 3, 2, 4, 0}},
    /* 16 */ kGun1,
    /* 17 */ {1, {2, 2, 3, 1, 1}},
    /* 18 */ {1, {3, 4, 4, 2, 4}},
    /* 19 */ kGun2Full,
    /* 20 */ kGun1Full,
    /* 21 */ kGun0Full,
    /* 22 */ kGun0Full,
    /* 23 */ kGun2Full,
    /* 24 */ kGun0Full,
    /* 25 */ kGun0Full,
    /* 26 */ kGun1Full,
    /* 27 */ kGun2Full,
    /* 28 */ kGun1Full,
    /* 29 */ kGun1Full,
    /* 30 */ kGun1Full,
    /* 31 */ kGun2Full,
    /* 32 */ {3, {0, 0, 0, 0, 0}},
    /* 33 */ {3, {1, 0, 2, 0, 4}},
    /* 34 */ kGun2Full,
    /* 35 */ {3, {1, 0, 3, 0, 4}},
    /* 36 */ {3, {1, 2, 3, 2, 4}},
    /* 37 */ kGun2Full,
    /* 38 */ {3, {3, 4, 3, 2, 4}},
    /* 39 */ {3, {4, 4, 5, 3, 5}},
    /* 40 */ {3, {5, 5, 5, 5, 5}},
    /* 41 */ {4, {0, 0, 0, 0, 0}},
    /* 42 */ kGun2Full,
    /* 43 */ kGun4Low,
    /* 44 */ kGun4Low,
    /* 45 */ kGun4Low,
    /* 46 */ {4, {1, 2, 3, 2, 4}},
    /* 47 */ {4, {3, 4, 3, 2, 4}},
    /* 48 */ kGun4High,
    /* 49 */ kGun4High,
    /* 50 */ {4, {5, 5, 5, 5, 5}},
}};

}  // namespace

GunRecommendation GunRecommendation::For(int levelNo) {
    // Missions count from 1 and the array from 0: mission 13 reads kRows[12], gun 1 with levels 0,
    // 0, 3, 1, 3. Both bounds are tested first because operator[] checks nothing; 0, negative
    // numbers and 51 take kNone.
    const Row& row =
        levelNo >= 1 && levelNo <= static_cast<int>(kRows.size()) ? kRows[levelNo - 1] : kNone;
    GunRecommendation r;
    r.gun = row.gun;
    r.levels = row.levels;
    return r;
}
