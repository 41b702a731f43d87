# Sourced: starts Xvfb on a free display number, exports DISPLAY, sets xvfb_pid and waits until
# the server answers. Returns 1 when it does not start. Xvfb picks the number itself and writes
# it once it takes connections: two tests starting together could otherwise both see the same
# number free, share one server, and lose it when the first one ends.
start_virtual_display() {
    local ready
    ready="$(mktemp)"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -br -nolisten tcp 3>"$ready" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do
        if [ -s "$ready" ]; then
            export DISPLAY=":$(head -n 1 "$ready")"
            rm -f "$ready"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    rm -f "$ready"
    return 1
}
