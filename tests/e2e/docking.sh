#!/usr/bin/env bash
# Docking under a real window manager, with real drags: the button goes down
# on a window's title bar, the pointer moves for half a second, the button
# comes up. Each case runs three times in a row:
# - the tool window dropped near its home goes home (its client area within
#   2 px of where it stood at start);
# - dropped about 200 px left of the drawing window and a little lower, its
#   frame docks left of the drawing window's frame (gap 0 to 8 px, tops
#   level within 4 px);
# - nudged by a few pixels while docked, it docks again;
# - the drawing window dropped about 200 px right of the tool window docks
#   beside it the same way.
# Run once per window manager (ctest runs the table):
#   docking.sh WYRLE_BIN TOOLS_DIR SOURCE_DIR openbox|metacity
WM="$4"
source "$(dirname "$0")/lib.sh" "$1" "$2" "$3"
case "$WM" in
  openbox | metacity) ;;
  *) fail "unknown window manager \"$WM\"" ;;
esac

xvfb_start
wm_start "$WM"
wyrle_start_windows
# The frame of window ID as "x y w h": its client area with the frame
# extents the window manager announces round it.
frame_box() {
  local l r t b x y w h
  read -r l r t b <<<"$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    awk -F'[=,]' '/=/ { print $2 + 0, $3 + 0, $4 + 0, $5 + 0 }')"
  read -r _ x y w h _ <<<"$(window_line "$1")"
  [ -n "$h" ] || return 1
  echo "$((x - ${l:-0})) $((y - ${t:-0})) $((w + ${l:-0} + ${r:-0})) $((h + ${t:-0} + ${b:-0}))"
}

# title_drag ID X Y: drags window ID by its title bar until its client area
# starts at (X, Y); DROPPED is where it was when the button came up.
DROPPED=""
title_drag() {
  local id="$1" x y top gx gy
  read -r _ x y _ <<<"$(window_line "$id")"
  read -r _ top <<<"$(frame_offset "$id")"
  [ "$top" -gt 0 ] || fail "$WM: window $id has no title bar to drag"
  gx=$((x + 60))
  gy=$((y - top / 2))
  drag_path 0.5 "$gx" "$gy" $((gx + $2 - x)) $((gy + $3 - y))
  DROPPED="$(window_line "$id" | cut -d' ' -f2,3)"
}
# Drags window ID by its title bar out of every zone, to (X, Y).
drag_away() {
  title_drag "$@"
  settled_line "$1" >/dev/null || fail "$WM: window $1 does not come to rest after the drag"
}

client_at() {
  local x y
  read -r _ x y _ <<<"$(window_line "$1")"
  [ $((x - $2)) -le 2 ] && [ $(($2 - x)) -le 2 ] && [ $((y - $3)) -le 2 ] && [ $(($3 - y)) -le 2 ]
}

# The tool window's frame stands left of the drawing window's: the gap
# between them 0 to 8 px, their tops level within 4 px.
docked() {
  local tx ty tw dx dy gap rise
  read -r tx ty tw _ <<<"$(frame_box "$tool_id")"
  read -r dx dy _ <<<"$(frame_box "$draw_id")"
  gap=$((dx - tx - tw))
  rise=$((dy - ty))
  [ "$gap" -ge 0 ] && [ "$gap" -le 8 ] && [ "${rise#-}" -le 4 ]
}
# How the two frames stand, for the log.
frames() {
  local tx ty tw dx dy
  read -r tx ty tw _ <<<"$(frame_box "$tool_id")"
  read -r dx dy _ <<<"$(frame_box "$draw_id")"
  echo "tool frame at ($tx, $ty), $tw wide; drawing frame at ($dx, $dy): gap $((dx - tx - tw)), tops $((dy - ty)) apart"
}

tool="$(settled_line "$tool_id")" || fail "$WM: the tool window does not come to rest"
read -r _ home_x home_y _ <<<"$tool"
echo "$WM: at start the tool window's client area is at ($home_x, $home_y); $(frames)"

# The tool window dropped near home goes home.
# expect_docked ID WHAT: window ID, just dropped as WHAT says, docks and
# stays docked.
expect_docked() {
  wait_for 5 docked || fail "$WM: $2, the windows did not dock: $(frames)"
  steady_value 0.5 window_line "$1" >/dev/null || fail "$WM: $2, the window never came to rest"
  docked || fail "$WM: $2, the docked window moved on: $(frames)"
  echo "$WM: $2, the windows docked: $(frames)"
}

for offset in "9 12" "12 -3" "-4 14"; do
  drag_away "$tool_id" 500 337
  read -r ox oy <<<"$offset"
  title_drag "$tool_id" $((home_x + ox)) $((home_y + oy))
  wait_for 5 client_at "$tool_id" "$home_x" "$home_y" ||
    fail "$WM: dropped at ($DROPPED), $ox, $oy from home, the tool window stayed at $(window_line "$tool_id" | cut -d' ' -f2,3)"
  steady_value 0.5 window_line "$tool_id" >/dev/null || fail "$WM: the tool window never came to rest at home"
  client_at "$tool_id" "$home_x" "$home_y" || fail "$WM: the tool window left home again"
  echo "$WM: dropped at ($DROPPED), the tool window went home: client at $(window_line "$tool_id" | cut -d' ' -f2,3)"
done

# The drawing window out of the way of the home zone.
drag_away "$draw_id" 800 300

# The tool window dropped left of the drawing window docks; nudged, it docks again.
for i in 1 2 3; do
  drag_away "$tool_id" 300 400
  read -r _ bx by _ <<<"$(window_line "$draw_id")"
  title_drag "$tool_id" $((bx - 200)) $((by - 10 + 4 * i))
  expect_docked "$tool_id" "the tool window dropped at ($DROPPED) beside the drawing window at ($bx, $by)"
done
# Nudges away from the drawing window: metacity holds a window at the edge
# of another for a few pixels, and a nudge towards it would not move it.
for nudge in "-6 -5" "-7 6" "-3 -9"; do
  read -r nx ny <<<"$nudge"
  read -r _ x y _ <<<"$(window_line "$tool_id")"
  title_drag "$tool_id" $((x + nx)) $((y + ny))
  [ "$DROPPED" != "$x $y" ] || fail "$WM: a nudge by ($nx, $ny) did not move the tool window from ($x, $y)"
  expect_docked "$tool_id" "the docked tool window nudged by ($nx, $ny) to ($DROPPED)"
done

# The drawing window dropped right of the tool window docks beside it.
for i in 1 2 3; do
  drag_away "$draw_id" 900 400
  read -r _ tx ty _ <<<"$(window_line "$tool_id")"
  title_drag "$draw_id" $((tx + 205)) $((ty + 12 - 4 * i))
  expect_docked "$draw_id" "the drawing window dropped at ($DROPPED) beside the tool window at ($tx, $ty)"
done
