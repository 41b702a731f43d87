# Sourced: starts Xvfb on the first free display number, exports DISPLAY, sets xvfb_pid and
# waits until the server answers. Returns 1 when it does not start.
start_virtual_display() {
    local number=90
    while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
        number=$((number + 1))
    done
    export DISPLAY=":${number}"
    Xvfb "$DISPLAY" -screen 0 1280x720x24 -br -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
