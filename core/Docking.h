#pragma once
// Docking of the tool window and the drawing window, as plain arithmetic.
// Whether a window snaps is read on the client origins, as the two windows
// report them; where it goes is read on the frames the window manager put
// round them, because a move places a frame, not a client area. A snap is
// decided only once the window has come to rest: a window manager that is
// still dragging a window takes no orders for it.

#include <cstdint>

namespace docking {

// A window's outer frame on the screen (the window itself without one): its
// place and width.
struct Frame {
    int x = 0, y = 0, width = 0;
};

// Where the tool window stood when it first came to rest: its client origin
// and its frame.
struct Home {
    int clientX = 0, clientY = 0, frameX = 0, frameY = 0;
};

// The tool window's client origin (x, y) lies near the screen's top-left
// corner, or near its home.
bool inHomeZone(int x, int y, const Home& home);

// A window whose client origin is (leftX, leftY) stands about 200 pixels left
// of one whose client origin is (rightX, rightY), and a little lower.
bool inDockZone(int leftX, int leftY, int rightX, int rightY);

// Where the tool window's frame goes when its client origin rests at
// (guiX, guiY): home, or left of the drawing window's frame with the tops
// level. False when it stays.
bool toolTarget(int guiX, int guiY, int baseX, int baseY, const Home& home, const Frame& tool, const Frame& drawing,
                int& x, int& y);

// Where the drawing window's frame goes when its client origin rests at
// (baseX, baseY): right of the tool window's frame with the tops level.
// False when it stays.
bool drawingTarget(int baseX, int baseY, int guiX, int guiY, const Frame& drawing, const Frame& tool, int& x,
                   int& y);

// Tells when a window that moved has come to rest: it has stood still for
// kStillMs since its last move, and then the caller checks that the pointer
// button is up (a drag held still is not over).
class RestWatch {
public:
    static constexpr int64_t kStillMs = 150;

    // A move was seen at `now`, or one is expected (the program asked for it).
    void moved(int64_t now);
    // The window's place at `now`; a change from the last one is a move.
    void sample(int x, int y, int64_t now);
    // Moved, and still since for kStillMs.
    bool still(int64_t now) const { return waiting_ && now - since_ >= kStillMs; }
    // The rest was taken.
    void rested() { waiting_ = false; }

private:
    bool waiting_ = false;
    bool seen_ = false;
    int x_ = 0, y_ = 0;
    int64_t since_ = 0;
};

// Which rests may ask for a snap. The rest that follows a snap the program
// asked for is its result, wherever the window manager put the window: a
// manager that refused the place (a panel, a constraint) would refuse it
// again and again. Only a window that rests somewhere else, moved by the
// user, may ask again.
class SnapGuard {
public:
    void asked() { asked_ = true; }
    bool mayDecide(int x, int y);

private:
    bool asked_ = false;
    bool known_ = false;
    int x_ = 0, y_ = 0;
};

}  // namespace docking
