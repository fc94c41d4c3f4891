#!/usr/bin/env bash
# The README's pictures come from the program as it is: regenerated from a real
# run, the target panel and the DONE panel (pinned clock, no key during the
# rain), and the DONE panel in a wide terminal, must equal the committed ones
# byte for byte. The rain and the animation catch a moment that shifts with
# timing, so they are only checked for shape.
#   check_readme_pictures.sh SCREENSHOTS_PROGRAM SAMPLE_DIRECTORY COMMITTED_DIRECTORY
set -euo pipefail
screenshots=$1
sample=$2
committed=$3

source "$(dirname "$0")/../../testing/shell_checks.sh"

text_of_row() {  # text_of_row SVG ROW: the characters drawn on a screen row
    xmllint --xpath "string((//*[local-name()='text'][@data-row='$2'])[1])" "$1"
}

"$screenshots" "$sample" "$work" >/dev/null

for picture in target-panel.svg done-panel.svg wide-terminal.svg; do
    cmp -s "$committed/$picture" "$work/$picture" ||
        fail "$picture differs from a fresh run; regenerate with ./dev.sh pictures"
done

for picture in rain.svg run.svg; do
    xmllint --noout "$work/$picture" || fail "$picture is not well-formed XML"
    [ -f "$committed/$picture" ] || fail "$picture is not committed"
done

locked=$(text_of_row "$work/rain.svg" 2 | tr -cd '01' | wc -c)
[ "$locked" -gt 0 ] && [ "$locked" -lt 78 ] ||
    fail "the rain picture shows $locked locked digits on row 2, not a moment mid-run"
field=$(text_of_row "$work/rain.svg" 12 | tr -cd '01' | wc -c)
[ "$field" -gt 0 ] || fail "the rain picture shows no falling digits"

checks_passed || exit 1
echo "pictures match a fresh run ($locked locked digits in the rain picture)"
