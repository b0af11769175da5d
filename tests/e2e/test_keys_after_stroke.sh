#!/usr/bin/env bash
# Keys pressed right after a stroke, while its tail still fades out, are not
# lost: Ctrl+Z 30 ms after the release takes the whole stroke away once it
# has ended, and E 30 ms after the release chooses the eraser, so that the
# next stroke takes paint away instead of adding it.
source "$(dirname "$0")/lib.sh" "$@"
command -v xdotool >/dev/null || fail "xdotool is not installed"
command -v import >/dev/null || fail "ImageMagick's import is not installed"
xvfb_start
wyrle_start_windows
focus_window "$draw_id"

# The inside of the 800 x 600 canvas at (80, 41) in the window. Its shots
# are taken with the pointer parked, not with the space bar held: no other
# key may take the place of the key under test.
CANVAS="796x596+$((dx + 82))+$((dy + 43))"
# How light the canvas is: the mean of its grey levels, in millionths.
lightness() { convert "$1" -colorspace gray -format '%[fx:int(1000000*mean)]' info:; }
# A drag in the drawing window whose key follows the release by 30 ms; with
# instant input it follows at once, which must work as well.
stroke_then_key() {
  local key="$1"
  shift
  drag_line "$@"
  pause 0.03
  xdotool key "$key"
  park_pointer
}

# One stroke stays on the canvas: an undo that went too far would take it.
parked_shot "$WORK_DIR/blank.png" "$CANVAS"
drag_line 150 120 450 260
park_pointer
engine_ready
parked_until differs "$WORK_DIR/blank.png" "$WORK_DIR/first.png" "$CANVAS" || fail "the first drag left no mark"

# Ctrl+Z right after the second stroke: once it has faded out, the canvas is
# the first stroke alone, its tail gone too.
stroke_then_key ctrl+z 200 450 650 330
parked_until same "$WORK_DIR/first.png" "$WORK_DIR/undone.png" "$CANVAS" ||
  fail "Ctrl+Z 30 ms after the release did not take the stroke away (the canvas differs in" \
    "$(differ "$WORK_DIR/first.png" "$WORK_DIR/undone.png") pixels from the one before it)"
echo "Ctrl+Z 30 ms after the release took the stroke away"

# E right after a stroke lights the Eraser button once the stroke has ended,
# and the next drag over the paint erases.
stroke_then_key e 150 300 600 180
wait_for 5 tool_lit eraser || fail "E 30 ms after the release did not choose the eraser"
parked_shot "$WORK_DIR/painted.png" "$CANVAS"
drag_line 150 120 600 280
parked_until differs "$WORK_DIR/painted.png" "$WORK_DIR/erased.png" "$CANVAS" || fail "the drag after E changed nothing"
before="$(lightness "$WORK_DIR/painted.png")"
after="$(lightness "$WORK_DIR/erased.png")"
[ "$after" -lt "$before" ] || fail "the drag after E added paint (lightness $before, then $after millionths)"
echo "E 30 ms after the release chose the eraser: the next drag took the canvas from $before to $after millionths of light"
