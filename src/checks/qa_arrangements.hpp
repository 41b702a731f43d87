#pragma once
// Screens arranged for the web build's own page tooling: each stages one state and captures
// nothing unless a capture switch is given too. Progress is memory-only under these switches,
// so nothing staged here reaches a file.

class Main;

class QaArrangements {
public:
    // "--bank-chart-ui-qa": four banked runs on the star chart (maps 2, 2, 2 and 16), then home;
    // nothing without the switch.
    static void bank_chart(Main& g);
    // The arrangements made last at start-up: missions page, sector recap, empty home,
    // Nightmare home and a cleared run ready to bank, each under its own switch.
    static void run_late(Main& g);

private:
    static void missions_page(Main& g);
    static void empty_home(Main& g);
};
