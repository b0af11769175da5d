// Docking arithmetic: the zones on the client origins, the places on the
// frames, when a moved window is at rest and which rests may snap.

#include <gtest/gtest.h>

#include <utility>

#include "core/Docking.h"

using docking::Frame;
using docking::Home;

namespace {

// Under openbox at start: frame (0, 0), client area below the caption and
// the menu bar at (1, 45).
const Home kHome{1, 45, 0, 0};

}  // namespace

TEST(DockingZones, HomeAndDockingBandsAsATable) {
    // A home far away, so that only the fixed zone counts.
    const Home away{900, 900, 900, 900};
    const struct {
        int x, y;
        Home home;
        bool inHome;
    } homes[] = {
        {0, 40, away, true},   {-19, 31, away, true}, {19, 69, away, true},   {20, 50, away, false},
        {0, 30, away, false},  {-20, 50, away, false}, {0, 70, away, false},
        // Round the home itself, as far as the fixed zone reaches.
        {0, 81, Home{0, 62, 0, 0}, true},     // metacity's tall caption: 19 below home
        {0, 82, Home{0, 62, 0, 0}, false},
        {419, 300, Home{400, 300, 400, 255}, true},  // a home a panel pushed aside
        {420, 300, Home{400, 300, 400, 255}, false},
    };
    for (const auto& c : homes)
        EXPECT_EQ(docking::inHomeZone(c.x, c.y, c.home), c.inHome) << c.x << "," << c.y;

    // The left window's client origin against the right one's at (400, 100).
    const struct {
        int x, y;
        bool inBand;
    } bands[] = {
        {200, 110, true}, {219, 101, true}, {181, 139, true},  // dx 200, 181, 219; dy -10, -1, -39
        {200, 100, false},                                      // level: dy 0
        {200, 140, false},                                      // dy -40
        {220, 110, false}, {180, 110, false},                   // dx 180, 220
        {200, 90, false},                                       // above
    };
    for (const auto& c : bands) EXPECT_EQ(docking::inDockZone(c.x, c.y, 400, 100), c.inBand) << c.x << "," << c.y;
}

TEST(DockingTargets, FramesSideBySideWithTheTopsLevelOrHome) {
    // Openbox frames: 1 px sides, a 20 px caption; the tool window's client
    // area starts 25 px lower still, below its menu bar.
    const Frame drawing{799, 280, 962};
    const int baseX = 800, baseY = 300;
    const struct {
        const char* name;
        int guiX, guiY;
        Frame tool;
        bool moves;
        int x, y;
    } cases[] = {
        {"home from its zone", 10, 60, Frame{9, 15, 194}, true, 0, 0},
        {"home from round the home", 10, 62, Frame{9, 17, 194}, true, 0, 0},
        {"at home already", 1, 45, Frame{0, 0, 194}, false, 0, 0},
        {"docks left of the drawing window", 600, 330, Frame{599, 285, 194}, true, 605, 280},
        {"docked already", 606, 325, Frame{605, 280, 194}, false, 0, 0},
        {"nowhere", 300, 500, Frame{299, 455, 194}, false, 0, 0},
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(docking::toolTarget(c.guiX, c.guiY, baseX, baseY, kHome, c.tool, drawing, x, y), c.moves) << c.name;
        if (c.moves) {
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.name;
        }
    }

    // A place in both zones goes home.
    int x = -1, y = -1;
    ASSERT_TRUE(docking::toolTarget(1, 50, 202, 40, kHome, Frame{0, 5, 194}, Frame{201, 20, 962}, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 0));

    // The drawing window goes right of the tool window's frame, tops level.
    const Frame tool{605, 280, 194};
    const struct {
        const char* name;
        int baseX, baseY;
        Frame drawing;
        bool moves;
    } draws[] = {
        {"in the band", 806, 320, Frame{805, 300, 962}, true},
        {"docked already", 800, 300, Frame{799, 280, 962}, false},
        {"level with the tool window's client area", 806, 325, Frame{805, 305, 962}, false},
        {"too far right", 830, 310, Frame{829, 290, 962}, false},
    };
    for (const auto& c : draws) {
        x = y = -1;
        EXPECT_EQ(docking::drawingTarget(c.baseX, c.baseY, 606, 325, c.drawing, tool, x, y), c.moves) << c.name;
        if (c.moves) {
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(799, 280)) << c.name;
        }
    }
}

TEST(DockingRest, AMovedWindowRestsOnceItHasStoodStill) {
    docking::RestWatch w;
    EXPECT_FALSE(w.still(1000));
    // The first place seen counts as a move: a window just shown has yet to rest.
    w.sample(10, 10, 0);
    EXPECT_FALSE(w.still(100));
    EXPECT_TRUE(w.still(150));
    // Moving on restarts the wait; standing still does not.
    w.sample(20, 10, 140);
    w.sample(20, 10, 200);
    EXPECT_FALSE(w.still(289));
    EXPECT_TRUE(w.still(290));
    w.rested();
    EXPECT_FALSE(w.still(1000));
    // A move that the program asked for and that has not shown yet.
    w.moved(2000);
    w.sample(20, 10, 2100);
    EXPECT_TRUE(w.still(2150));
}

TEST(DockingRest, ARestAfterTheProgramsOwnSnapAsksNothingUntilTheWindowIsMoved) {
    docking::SnapGuard g;
    EXPECT_TRUE(g.mayDecide(5, 5));
    // The window manager put the snapped window elsewhere (a panel): that
    // rest and every rest in the same place are the snap's own result.
    g.asked();
    EXPECT_FALSE(g.mayDecide(0, 27));
    EXPECT_FALSE(g.mayDecide(0, 27));
    // Moved by the user, even a few pixels, it may snap again.
    EXPECT_TRUE(g.mayDecide(3, 34));
    EXPECT_TRUE(g.mayDecide(0, 27));
}
