#include "core/Docking.h"

namespace docking {

bool inHomeZone(int x, int y, const Home& home) {
    if (x >= -19 && x <= 19 && y >= 31 && y <= 69) return true;
    // The fixed zone lies round the home of a window with a short caption. A
    // tall caption (metacity's is 37 px) puts home near its lower edge, and a
    // drop a little below home would not snap: the zone also reaches as far
    // round the home itself.
    const int dx = x - home.clientX;
    const int dy = y - home.clientY;
    return dx >= -19 && dx <= 19 && dy >= -19 && dy <= 19;
}

bool inDockZone(int leftX, int leftY, int rightX, int rightY) {
    const int dx = rightX - leftX;
    const int dy = rightY - leftY;
    return dx >= 181 && dx <= 219 && dy >= -39 && dy <= -1;
}

bool toolTarget(int guiX, int guiY, int baseX, int baseY, const Home& home, const Frame& tool, const Frame& drawing,
                int& x, int& y) {
    // Home is tested first: a place in both zones goes home.
    if (inHomeZone(guiX, guiY, home)) {
        x = home.frameX;
        y = home.frameY;
    } else if (inDockZone(guiX, guiY, baseX, baseY)) {
        x = drawing.x - tool.width;
        y = drawing.y;
    } else {
        return false;
    }
    return x != tool.x || y != tool.y;
}

bool drawingTarget(int baseX, int baseY, int guiX, int guiY, const Frame& drawing, const Frame& tool, int& x,
                   int& y) {
    if (!inDockZone(guiX, guiY, baseX, baseY)) return false;
    x = tool.x + tool.width;
    y = tool.y;
    return x != drawing.x || y != drawing.y;
}

void RestWatch::moved(int64_t now) {
    waiting_ = true;
    since_ = now;
}

void RestWatch::sample(int x, int y, int64_t now) {
    if (seen_ && x == x_ && y == y_) return;
    seen_ = true;
    x_ = x;
    y_ = y;
    moved(now);
}

bool SnapGuard::mayDecide(int x, int y) {
    if (asked_) {
        asked_ = false;
        known_ = true;
        x_ = x;
        y_ = y;
        return false;
    }
    if (known_ && x == x_ && y == y_) return false;
    // Moved by the user since: the next snap's result is looked at anew.
    known_ = false;
    return true;
}

}  // namespace docking
