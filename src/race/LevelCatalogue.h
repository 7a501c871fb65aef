#pragma once
// Everything the race scene switches on the level number, in one place. The
// scene holds the superset of all levels; each layout component asks here
// which parts to keep and how to lay them out.
#include <array>

namespace dl {

class LevelCatalogue {
public:
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 16;
    static constexpr int kTrackVariants = 3;
    static constexpr int kHurdleSets = 12;
    static constexpr int kPickupAnchors = 5;
    // Pickup anchors sit on these slots of the hurdle grid, never a hurdle.
    static constexpr std::array<int, 4> kAnchorSlots = {2, 5, 8, 11};

    // What ends a level successfully at the finish line.
    enum class Goal { ReachFinish, DestroyJeep, HitCars };

    struct Level {
        int trackVariant = -1;  // index into hurdleManagement.tracks
        int hurdleSet = -1;     // index into hurdleManagement.TotalHurdles
        bool scenePositions = false; // the hurdle set keeps its scene layout
        float distance = 0.0f;  // slot spacing along z
        int totalPosition = 0;  // number of hurdle slots
        float finishZ = 0.0f;
        bool shieldAtStart = false;
        Goal goal = Goal::ReachFinish;
        int carsToHit = 0;      // car hunts only
    };

    // Finish z indexed by level number. Entries 0 and 17..19 are never reached
    // by a real level but are part of the table.
    static constexpr std::array<float, 20> kFinishZ = {0.0f,    -300.0f, -250.0f, -200.0f, -150.0f,
                                                       -100.0f, -50.0f,  -410.0f, 200.0f,  250.0f,
                                                       300.0f,  350.0f,  450.0f,  550.0f,  650.0f,
                                                       750.0f,  750.0f,  750.0f,  800.0f,  800.0f};

    static bool valid(int level) { return level >= kFirstLevel && level <= kLastLevel; }

    // The whole row of a level; a default row (nothing kept) outside 1..16.
    static Level level(int level);

    // Track variant kept for a level by the bit masks of the layout rule;
    // -1 outside 0..16 or when no mask matches (level 0).
    static int trackVariant(int level);
    // Hurdle set kept for a level; -1 outside 1..16.
    static int hurdleSet(int level);
    // Levels whose hurdle set keeps the positions it has in the scene.
    static bool keepsScenePositions(int level);
    static float slotSpacing(int level);
    static int slotCount(int level);
    // Entry `level` of the finish table; 0 for an index outside it.
    static float finishZ(int level);
    static bool shieldAtStart(int level);
    static Goal goal(int level);
    static int carsToHit(int level);
};

} // namespace dl
