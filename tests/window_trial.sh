# Sourced by the real-window tests: checks the tools they need, starts the virtual display and
# stops the game and the display on exit. Set `trial_folder` to a folder removed on exit too.
source "$(dirname "${BASH_SOURCE[0]}")/virtual_display.sh"

# begin_window_trial <test name>: exits 1 naming a missing tool and its package (tools/setup.sh
# installs them all, so a missing one is a broken machine, not a skip), or when Xvfb fails.
begin_window_trial() {
    local needed tool package
    for needed in Xvfb:xvfb xdotool:xdotool xwd:x11-apps import:imagemagick python3:python3; do
        tool="${needed%%:*}" package="${needed#*:}"
        command -v "$tool" >/dev/null || {
            echo "$1 FAILED: $tool is not installed (package $package; tools/setup.sh installs it)"
            exit 1
        }
    done
    start_virtual_display || { echo "STEP display: FAILED (Xvfb did not start)"; exit 1; }
    unset SDL_VIDEODRIVER  # a real window
}

xvfb_pid="" game_pid="" trial_folder=""
stop_game() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=""
}
finish_window_trial() {
    stop_game
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    [ -n "$trial_folder" ] && rm -rf "$trial_folder"
}
trap finish_window_trial EXIT

# A game folder of its own: the binary hard-linked beside a link to the shared assets.
link_game_into() {
    mkdir -p "$2"
    ln "$1" "$2/vesk" 2>/dev/null || cp "$1" "$2/vesk"
    ln -s "$(dirname "$1")/assets" "$2/assets"
}
