#pragma once
// The stand-alone page touch check: runs in place of the game's own start, builds the game
// scene itself and drives the touch bridge with assigned samples, as a web page would feed
// it, and then through a scripted page for the page's own calls (reads, acknowledgements,
// state updates, the audio status line of "--web-qa"). Prints "WEB_TOUCH_REPORT=" and
// returns the exit code (0 when no check failed).

int run_web_touch_check();
