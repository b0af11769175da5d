#!/usr/bin/env bash
# Home under a window manager that maps a window only a second after it is
# shown, and lower than it asked (below a 60-pixel panel), as a busy desktop
# does: home is where the tool window stands once it is mapped. Moved a few
# pixels from there, it goes back; moved far off, it stays. The window
# manager draws no title bar, so the moves are asked of it; the real drags
# are in docking.sh.
source "$(dirname "$0")/lib.sh" "$@"
PANEL=60

xvfb_start
wm_start panelwm --panel "$PANEL" --map-delay 1000
wyrle_start_windows
tool="$(settled_line "$tool_id")" || fail "the tool window does not come to rest"
read -r _ home_x home_y _ <<<"$tool"
[ "$home_y" -ge "$PANEL" ] || fail "the tool window was mapped at ($home_x, $home_y), above the panel"
echo "mapped late, the tool window stands at ($home_x, $home_y)"

client_at() {
  local x y
  read -r _ x y _ <<<"$(window_line "$tool_id")"
  [ "$x" = "$1" ] && [ "$y" = "$2" ]
}
# move_tool X Y: asks for the tool window at (X, Y) and waits until it is there.
move_tool() {
  xdotool windowmove "$tool_id" "$1" "$2"
  wait_for 5 client_at "$1" "$2" || fail "the tool window was not moved to ($1, $2)"
}

# The drawing window out of the way of every zone.
xdotool windowmove "$draw_id" 900 400
steady_value 0.5 window_line "$draw_id" >/dev/null || fail "the drawing window does not come to rest"

# Below home, as the panel keeps it.
for offset in "9 12" "12 3" "-4 14"; do
  read -r ox oy <<<"$offset"
  move_tool 500 $((home_y + 300))
  steady_value 0.5 window_line "$tool_id" >/dev/null || fail "the tool window does not rest out of the zones"
  client_at 500 $((home_y + 300)) || fail "moved out of the zones, the tool window went on to $(window_line "$tool_id")"
  move_tool $((home_x + ox)) $((home_y + oy))
  wait_for 5 client_at "$home_x" "$home_y" ||
    fail "moved $ox, $oy from home, the tool window stayed at $(window_line "$tool_id" | cut -d' ' -f2,3)"
  steady_value 0.5 window_line "$tool_id" >/dev/null || fail "the tool window never came to rest at home"
  client_at "$home_x" "$home_y" || fail "the tool window left home again"
  echo "moved $ox, $oy from home, the tool window went home"
done
