#pragma once
// The update checker's self-check (`--online-update-test`): a recording checker stands in for
// the game's own for the run, is walked through the manifest rules, the download's
// verification, the home screen's update button and the online gates, and is removed again.

class Main;
class Value;

class UpdateSelfCheck {
public:
    static constexpr int FIXTURE_BYTES = 2048;
    static constexpr char FIXTURE_BYTE = 42;
    static constexpr const char* FIXTURE_NAME = "updater-fixture.zip";

    // Runs to its end and returns the report.
    static Value run(Main& g);
};
