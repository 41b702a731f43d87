/*
 * Pins down the order and timing of what SceneTree does to its nodes: entering and leaving,
 * freeing, fixed ticks, deferred calls, timers, drawing, input, quitting and reloading, and how
 * the headless driver loops over frames. Probe nodes append their callbacks to a shared log, which
 * the tests compare whole or filtered by callback name. Frames are stepped by hand with chosen
 * lengths, so no result depends on the wall clock. Probes log their own destruction too, so a log
 * has to outlive the tree that writes to it.
 */
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.hpp"
#include "platform/headless_driver.hpp"

namespace {
// Every callback a node gets, as "name:callback", in the order they came.
using Log = std::vector<std::string>;

// The names of the nodes that got `callback`, in order.
std::vector<std::string> calls(const Log& log, const std::string& callback) {
    std::vector<std::string> names;
    // The colon makes the callback name match in full: "a1:enter" ends with ":enter" and yields
    // "a1". Free-form lines such as "first deferred" have no colon and drop out.
    const std::string suffix = ":" + callback;
    for (const std::string& line : log)
        if (line.size() > suffix.size() && line.ends_with(suffix))
            names.push_back(line.substr(0, line.size() - suffix.size()));
    return names;
}

// Node that logs what happens to it and lets a test inject behaviour. A hook runs after its
// callback is logged, so anything the hook causes appears later in the log.
class Probe : public Node {
public:
    Probe(std::string name, Log& log) : Node(std::move(name)), log(&log) {}
    // The base class is still intact while this body runs, so name() can be used here.
    ~Probe() override { record("destroyed"); }

    std::function<void(Probe&)> on_enter, on_ready, on_process;
    bool handles_input = false;
    bool handles_unhandled = false;
    // Physics steps are kept here and not in the log, so exact log comparisons are not disturbed
    // by ticks.
    std::vector<double> physics_dts;

    // Passes the same log on, so a whole subtree writes to one sequence. The parent owns the new
    // node; the reference lasts only as long as the node.
    Probe& child(const std::string& name) { return add<Probe>(name, *log); }

protected:
    void enter_tree() override {
        record("enter");
        run(on_enter);
    }
    void ready() override {
        record("ready");
        run(on_ready);
    }
    void exit_tree() override { record("exit"); }
    void process(double) override {
        record("process");
        run(on_process);
    }
    void physics_process(double dt) override { physics_dts.push_back(dt); }
    void input(InputEvent& event) override {
        record("input");
        if (handles_input) event.handled = true;
    }
    void unhandled_input(InputEvent& event) override {
        record("unhandled");
        if (handles_unhandled) event.handled = true;
    }
    void draw(Canvas&) override { record("draw"); }
    void notification(Notice notice) override { record(notice == Notice::CloseRequest ? "close" : "notice"); }

private:
    void record(const std::string& callback) { log->push_back(name() + ":" + callback); }
    void run(const std::function<void(Probe&)>& hook) {
        // Calling an empty std::function throws, and a probe may have no hook set.
        if (hook) hook(*this);
    }
    Log* log;
};

constexpr double FRAME = 1.0 / 60.0;

// A tree whose root is a Probe named "root"; `log` records every node's callbacks.
struct SceneFixture : ::testing::Test {
    // Declared before the tree, and so destroyed after it: the probes still write "destroyed"
    // while the tree goes down.
    Log log;
    SceneTree tree;
    // Builds the root on first use, so handlers connected earlier see it being added. Once the
    // root has been freed, a call would build a new one; tests for an empty tree ask tree.root()
    // instead. The cast requires the root to be a Probe.
    Probe& root() {
        if (!tree.root()) tree.set_root(std::make_unique<Probe>("root", log));
        return static_cast<Probe&>(*tree.root());
    }
    void step(int frames = 1, double dt = FRAME) {
        for (int i = 0; i < frames; ++i) tree.step_frame(dt, nullptr);
    }
};
}  // namespace

// == Lifetime ==

using SceneLifetime = SceneFixture;

TEST_F(SceneLifetime, EnterTopDownReadyChildrenFirstThenAddedNotices) {
    tree.connect_node_added([this](Node& node) { log.push_back(node.name() + ":added"); });
    Probe& top = root();
    auto branch = std::make_unique<Probe>("a", log);
    branch->child("a1");
    branch->child("a2");
    // The branch was built outside the tree, so clearing here drops only what the root logged when
    // it was set.
    log.clear();
    top.add_child(std::move(branch));
    EXPECT_EQ(log, (Log{"a:enter", "a1:enter", "a2:enter", "a1:ready", "a2:ready", "a:ready", "a:added",
                        "a1:added", "a2:added"}));
    top.child("b");
    EXPECT_EQ(calls(log, "added"), (std::vector<std::string>{"a", "a1", "a2", "b"}));
    // Root, a, a1, a2 and b make five nodes; count_descendants leaves out the node it is called
    // on, giving four.
    EXPECT_EQ(tree.node_count(), 5u);
    EXPECT_EQ(top.count_descendants(), 4u);
}

TEST_F(SceneLifetime, RemovedChildLeavesChildrenFirstAndComesBackWithoutASecondReady) {
    Probe& top = root();
    Probe& branch = top.child("a");
    branch.child("a1");
    branch.child("a2");
    const NodeId branch_id = branch.id();
    log.clear();

    // Ownership moves to the caller, so the branch reference stays valid for as long as this
    // pointer, or later the tree, holds the node.
    std::unique_ptr<Node> taken = top.remove_child(branch);
    ASSERT_EQ(taken.get(), &branch);
    // Leaving is the exact reverse of entering, which went a, a1, a2.
    EXPECT_EQ(log, (Log{"a2:exit", "a1:exit", "a:exit"}));
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_FALSE(taken->inside_tree());
    EXPECT_EQ(tree.find(branch_id), nullptr);
    EXPECT_EQ(tree.node_count(), 1u);
    EXPECT_EQ(top.remove_child(*taken), nullptr) << "not a child any more";

    log.clear();
    top.add_child(std::move(taken));
    EXPECT_EQ(log, (Log{"a:enter", "a1:enter", "a2:enter"})) << "ready runs once per node";
    EXPECT_EQ(tree.find(branch_id), &branch) << "a node keeps its id";
}

TEST_F(SceneLifetime, DestroyingTheTreeTakesEveryNodeOutFirst) {
    {
        SceneTree scoped;
        auto top = std::make_unique<Probe>("root", log);
        top->child("a").child("a1");
        top->child("b");
        scoped.set_root(std::move(top));
        // Drops the enter and ready lines, so what follows comes from the tree's destructor at the
        // closing brace.
        log.clear();
    }
    const Log exits{"b:exit", "a1:exit", "a:exit", "root:exit"};
    // Four nodes log one exit and one destruction each. The order of the destructions is left
    // open; only their number is checked below.
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(Log(log.begin(), log.begin() + 4), exits) << "every node is out before any is destroyed";
    EXPECT_EQ(calls(log, "destroyed").size(), 4u);
}

TEST_F(SceneLifetime, NodeAddedFiresOnceForNodesAddedFromInsideCallbacks) {
    std::vector<std::string> added;
    const int handle = tree.connect_node_added([&](Node& node) { added.push_back(node.name()); });
    auto parent = std::make_unique<Probe>("parent", log);
    // The hooks add nodes while the parent is itself still being added, where a node could easily
    // be announced twice or not at all.
    parent->on_enter = [](Probe& self) { self.child("made_in_enter"); };
    parent->on_ready = [](Probe& self) { self.child("made_in_ready").child("grandchild"); };
    parent->child("prebuilt");
    root().add_child(std::move(parent));

    // Sorted because this test is about each node being announced once, not about the order. The
    // root is among them since the handler was connected before root() built it.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{"grandchild", "made_in_enter", "made_in_ready", "parent",
                                               "prebuilt", "root"}));
    EXPECT_EQ(calls(log, "ready").size(), added.size()) << "every node ready exactly once";

    tree.disconnect_node_added(handle);
    root().child("after_disconnect");
    EXPECT_EQ(added.size(), 6u);
}

TEST_F(SceneLifetime, IdsAreWeakReferencesAndNeverReused) {
    Probe& doomed = root().child("doomed");
    const NodeId doomed_id = doomed.id();
    EXPECT_EQ(tree.find(doomed_id), &doomed);
    // Only queues the node; it stays findable until the frame ends.
    doomed.queue_free();
    step();
    EXPECT_EQ(tree.find(doomed_id), nullptr);
    const NodeId next = root().child("next").id();
    EXPECT_NE(next, doomed_id);
    // Ids keep growing, so a stale id cannot find a later node even if that node lands at the same
    // address.
    EXPECT_GT(next, doomed_id);
}

// == Freeing ==

using SceneFreeing = SceneFixture;

TEST_F(SceneFreeing, QueueFreeFromProcessTwiceFreesAtFrameEnd) {
    Probe& self_freeing = root().child("self_freeing");
    const NodeId id = self_freeing.id();
    // The second request must change nothing: the node still finishes the frame, its later sibling
    // is still processed, and it leaves and is destroyed once.
    self_freeing.on_process = [](Probe& self) {
        self.queue_free();
        self.queue_free();
    };
    root().child("later");
    step();
    EXPECT_EQ(calls(log, "process"), (std::vector<std::string>{"root", "self_freeing", "later"}));
    EXPECT_EQ(calls(log, "exit"), (std::vector<std::string>{"self_freeing"}));
    EXPECT_EQ(calls(log, "destroyed"), (std::vector<std::string>{"self_freeing"}));
    EXPECT_EQ(tree.find(id), nullptr);
    EXPECT_EQ(root().find_child("self_freeing"), nullptr);
    EXPECT_NE(root().find_child("later"), nullptr);
}

TEST_F(SceneFreeing, NodeDestroyedWhileTheTreeIteratesIsSkipped) {
    Probe& remover = root().child("remover");
    Probe& victim = root().child("victim");
    victim.child("victim_child");
    // The returned pointer is discarded, which destroys victim and its child in the middle of the
    // process pass. The hook's reference dangles from then on, so this test may step only once.
    remover.on_process = [&victim](Probe& self) { self.parent()->remove_child(victim); };  // dropped at once
    step();
    EXPECT_EQ(calls(log, "process"), (std::vector<std::string>{"root", "remover"}));
    // The parent is logged first because the Probe destructor body runs before the base class lets
    // go of the children.
    EXPECT_EQ(calls(log, "destroyed"), (std::vector<std::string>{"victim", "victim_child"}));
    EXPECT_EQ(tree.node_count(), 2u);
}

TEST_F(SceneFreeing, NodeTakenOutBeforeTheFrameEndsIsNotFreed) {
    Probe& kept = root().child("kept");
    kept.queue_free();
    // Taking the node out cancels the pending free. Were it still carried out, the tree would
    // destroy a node that owned holds.
    std::unique_ptr<Node> owned = root().remove_child(kept);
    step();
    EXPECT_TRUE(calls(log, "destroyed").empty());
    root().add_child(std::move(owned));
    step();
    EXPECT_NE(root().find_child("kept"), nullptr);
    // The queued mark must not survive the removal, or the node would be lost in some later frame.
    EXPECT_FALSE(kept.queued_for_free());
    kept.queue_free();  // back in the tree it can be queued again
    step();
    EXPECT_EQ(root().find_child("kept"), nullptr);
}

TEST_F(SceneFreeing, FreedRootLeavesAnEmptyTree) {
    root().child("a");
    root().queue_free();
    step();
    EXPECT_EQ(tree.root(), nullptr);
    EXPECT_EQ(tree.node_count(), 0u);
    EXPECT_EQ(calls(log, "exit"), (std::vector<std::string>{"a", "root"}));
    step();  // a frame with no scene is harmless
}

// == The frame ==

using SceneFrame = SceneFixture;

TEST_F(SceneFrame, FixedTicksFollowTheFrameTimes) {
    // Time is saved up and paid out in ticks of 1/60 s. Frames of 0.025 s are worth 1.5 ticks, so
    // the totals 1.5, 3 and 4.5 give 1, 3 and 4. The 0.5 s stall is worth 30 ticks, of which 8 run
    // and 22 are dropped, so the next frame adds just one.
    const struct {
        const char* label;
        std::vector<double> frames;
        std::vector<int> ticks_after_each;
    } cases[] = {
        {"one tick per 60 Hz frame", {FRAME, FRAME, FRAME}, {1, 2, 3}},
        {"120 Hz frames pay every other frame", {1.0 / 120, 1.0 / 120, 1.0 / 120, 1.0 / 120}, {0, 1, 1, 2}},
        {"30 Hz frames pay two", {1.0 / 30, 1.0 / 30}, {2, 4}},
        {"the remainder carries over", {0.025, 0.025, 0.025}, {1, 3, 4}},
        {"a stall runs at most 8 and drops the rest", {0.5, FRAME}, {8, 9}},
        {"a zero frame pays nothing", {0.0}, {0}},
    };
    for (const auto& c : cases) {
        SceneTree fresh;
        fresh.set_root(std::make_unique<Probe>("root", log));
        auto& probe = static_cast<Probe&>(*fresh.root());
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            fresh.step_frame(c.frames[i], nullptr);
            EXPECT_EQ(fresh.physics_tick_count(), static_cast<std::uint64_t>(c.ticks_after_each[i]))
                << c.label << ", frame " << i;
        }
        EXPECT_EQ(probe.physics_dts.size(), fresh.physics_tick_count()) << c.label;
        // Exact equality is intended: nodes get the constant itself, never a value derived from
        // the frame time.
        for (double dt : probe.physics_dts) EXPECT_EQ(dt, SceneTree::PHYSICS_DT) << c.label;
    }
}

TEST_F(SceneFrame, RoundedFrameTimesStillAddUpToWholeTicks) {
    const struct {
        double frame_dt;
        // Each row adds up to one second, but not exactly in floating point: ten times 0.1 sums to
        // 0.9999999999999999. A strict comparison could lose the last of the 60 ticks. At 0.1 s a
        // frame owes 6 ticks, which stays under the limit of 8.
        int frames;
    } cases[] = {{1.0 / 144, 144}, {1.0 / 75, 75}, {0.1, 10}};
    for (const auto& c : cases) {
        SceneTree fresh;
        for (int i = 0; i < c.frames; ++i) fresh.step_frame(c.frame_dt, nullptr);
        EXPECT_EQ(fresh.physics_tick_count(), 60u) << c.frames << " frames";
        EXPECT_NEAR(fresh.time(), 1.0, 1e-9);
    }
}

TEST_F(SceneFrame, SwitchedOffNodesAreNotStepped) {
    Probe& idle = root().child("idle");
    // Processing and physics are switched separately, so both have to be turned off here.
    idle.set_process(false);
    idle.set_physics_process(false);
    step();
    EXPECT_EQ(calls(log, "process"), (std::vector<std::string>{"root"}));
    EXPECT_TRUE(idle.physics_dts.empty());
    EXPECT_EQ(root().physics_dts.size(), 1u);
}

TEST_F(SceneFrame, DeferredCallsRunAfterProcessAndTheirOwnCallsWaitAFrame) {
    root().on_process = [this](Probe&) {
        // Schedules in the first frame only; otherwise the second step would queue another pair
        // and blur the order.
        if (tree.frame_count() != 0) return;
        tree.call_deferred([this] {
            log.push_back("first deferred");
            // Queued while deferred calls are being run, so it has to wait for the next frame.
            // Running it at once would let a call that requeues itself hold the frame forever.
            tree.call_deferred([this] { log.push_back("second deferred"); });
        });
    };
    step();
    EXPECT_EQ(log.back(), "first deferred");
    EXPECT_EQ(std::count(log.begin(), log.end(), "second deferred"), 0);
    step();
    EXPECT_EQ(log.back(), "second deferred");
    EXPECT_EQ(log[log.size() - 2], "root:process");
}

TEST_F(SceneFrame, TimersFireInTheFrameTheyFallDue) {
    const struct {
        double seconds;
        double frame_dt;
        std::uint64_t frame;
    } cases[] = {
        {0.0, FRAME, 1},   {FRAME, FRAME, 1}, {0.05, FRAME, 3},
        {0.051, FRAME, 4}, {1.0, FRAME, 60},  {1.0, 0.1, 10},  // ten frames of 0.1 add up to a hair under 1.0
    };
    for (const auto& c : cases) {
        SceneTree fresh;
        std::uint64_t fired_in_frame = 0;
        int fired = 0;
        fresh.create_timer(c.seconds, [&] {
            fired_in_frame = fresh.frame_count() + 1;  // counted once the frame is over
            ++fired;
        });
        // The latest timer is due in frame 60, so 70 frames leave room for a wrong second firing
        // to show in the count.
        for (int i = 0; i < 70; ++i) fresh.step_frame(c.frame_dt, nullptr);
        EXPECT_EQ(fired, 1) << c.seconds;
        EXPECT_EQ(fired_in_frame, c.frame) << c.seconds;
    }
}

TEST_F(SceneFrame, TimersDueTogetherFireByDueTimeThenCreation) {
    std::vector<std::string> fired;
    tree.create_timer(0.03, [&] { fired.push_back("late"); });
    tree.create_timer(0.02, [&] { fired.push_back("early a"); });
    tree.create_timer(0.02, [&] {
        fired.push_back("early b");
        // Already due when created, yet it waits for the next frame, so a timer that sets another
        // of zero length cannot keep one frame busy.
        tree.create_timer(0.0, [&] { fired.push_back("made while firing"); });
    });
    // One frame of 0.05 s passes all three due times. "late" was created first but is due last,
    // and the two at 0.02 s keep their creation order.
    step(1, 0.05);
    EXPECT_EQ(fired, (std::vector<std::string>{"early a", "early b", "late"}));
    step();
    EXPECT_EQ(fired.back(), "made while firing");
}

TEST_F(SceneFrame, DrawsByLayerThenTreeOrderSkippingHiddenSubtrees) {
    Probe& top = root();
    top.child("high_a").set_layer(2);
    Probe& inherits = top.child("inherits");
    inherits.child("low").set_layer(-1);
    Probe& hidden = top.child("hidden");
    hidden.set_visible(false);
    // Layer 5 would put this node last of all, so its absence below shows that hiding the parent
    // hides it too.
    hidden.child("under_hidden").set_layer(5);
    top.child("high_b").set_layer(2);
    EXPECT_FALSE(hidden.find_child("under_hidden")->visible());
    EXPECT_EQ(inherits.layer(), 0);

    tree.step_frame(FRAME, nullptr);
    EXPECT_TRUE(calls(log, "draw").empty()) << "no canvas, no drawing";
    // Needs nothing behind it, since a probe's draw only logs.
    Canvas canvas(nullptr);
    tree.step_frame(FRAME, &canvas);
    // The order is layer -1, then root and inherits on layer 0 in tree order, then the two on
    // layer 2 in tree order.
    EXPECT_EQ(calls(log, "draw"), (std::vector<std::string>{"low", "root", "inherits", "high_a", "high_b"}));
}

// == Input and notices ==

using SceneInput = SceneFixture;

TEST_F(SceneInput, LastChildFirstAndHandledEventsStop) {
    const struct {
        const char* label;
        const char* input_handler;
        const char* unhandled_handler;
        std::vector<std::string> inputs;
        std::vector<std::string> unhandled;
    } cases[] = {
        {"nobody handles", "", "", {"b", "a1", "a", "root"}, {"b", "a1", "a", "root"}},
        {"handled in input", "a1", "", {"b", "a1"}, {}},
        {"handled in unhandled", "", "a", {"b", "a1", "a", "root"}, {"b", "a1", "a"}},
    };
    for (const auto& c : cases) {
        Log events;  // outlives the tree, whose nodes log their destruction
        SceneTree fresh;
        auto top = std::make_unique<Probe>("root", events);
        Probe& a = top->child("a");
        Probe& a1 = a.child("a1");
        Probe& b = top->child("b");
        for (Probe* probe : {top.get(), &a, &a1, &b}) {
            probe->handles_input = c.input_handler == probe->name();
            probe->handles_unhandled = c.unhandled_handler == probe->name();
        }
        fresh.set_root(std::move(top));
        InputEvent event{KeyEvent{.physical = 4, .pressed = true}};
        fresh.deliver_input(event);
        EXPECT_EQ(calls(events, "input"), c.inputs) << c.label;
        EXPECT_EQ(calls(events, "unhandled"), c.unhandled) << c.label;
    }
}

TEST_F(SceneInput, NoticesReachEveryNodeAndCloseQuitsOnlyWhenAutomatic) {
    root().child("a").child("a1");
    tree.notify(Notice::FocusOut);
    EXPECT_EQ(calls(log, "notice"), (std::vector<std::string>{"root", "a", "a1"}));
    EXPECT_FALSE(tree.quit_requested());

    // With automatic quitting off, the nodes still hear of the close request, but the decision to
    // quit is left to them.
    tree.set_auto_accept_quit(false);
    tree.notify(Notice::CloseRequest);
    EXPECT_EQ(calls(log, "close").size(), 3u);
    EXPECT_FALSE(tree.quit_requested());

    tree.set_auto_accept_quit(true);
    tree.notify(Notice::CloseRequest);
    // Two requests to three nodes each.
    EXPECT_EQ(calls(log, "close").size(), 6u);
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_code(), 0);
}

TEST_F(SceneInput, FirstQuitCodeWins) {
    EXPECT_FALSE(tree.quit_requested());
    tree.quit(3);
    // A later quit must not replace the first code, or a failure reported as 3 would end as 0.
    tree.quit(0);
    EXPECT_TRUE(tree.quit_requested());
    EXPECT_EQ(tree.exit_code(), 3);
}

// == Reload ==

using SceneReload = SceneFixture;

TEST_F(SceneReload, RebuildsTheSceneAndDropsWhatTheOldOneLeftPending) {
    int builds = 0;
    std::vector<std::string> fired;
    tree.set_scene_factory([&] {
        ++builds;
        auto scene = std::make_unique<Probe>("scene " + std::to_string(builds), log);
        scene->child("child");
        scene->on_ready = [&](Probe& self) {
            // The name is copied because the timer fires later, when the scene that made it may be
            // gone; fired is a local of the test and outlives both.
            tree.create_timer(0.0, [&fired, name = self.name()] { fired.push_back(name + " timer"); });
        };
        return scene;
    });
    // Setting the factory already builds the first scene, without a call to reload_scene.
    ASSERT_EQ(builds, 1);
    const NodeId old_id = tree.root()->id();
    step();
    EXPECT_EQ(fired, (std::vector<std::string>{"scene 1 timer"}));

    // Due half a second from now, well after the reload, so it can only be missing below because
    // the reload dropped it.
    tree.create_timer(0.5, [&] { fired.push_back("old timer"); });
    // The hook sits on the old root only, so the scene built by the reload does not ask for
    // another one.
    static_cast<Probe&>(*tree.root()).on_process = [&](Probe&) {
        tree.call_deferred([&] {
            tree.call_deferred([&] { fired.push_back("old deferred"); });  // would run next frame
            EXPECT_TRUE(tree.reload_scene());
        });
    };
    log.clear();
    step();
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(calls(log, "exit"), (std::vector<std::string>{"child", "scene 1"}));
    EXPECT_EQ(calls(log, "enter"), (std::vector<std::string>{"scene 2", "child"}));
    EXPECT_EQ(tree.find(old_id), nullptr);
    EXPECT_EQ(tree.node_count(), 2u);

    // 40 frames last about 0.67 s, past the 0.5 s of the old timer. Only the new scene's own timer
    // may have fired by then.
    step(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"scene 1 timer", "scene 2 timer"}));
}

TEST(SceneReloadWithoutFactory, IsRefused) {
    SceneTree tree;
    tree.set_root(std::make_unique<Node>("root"));
    // With no factory there is nothing to rebuild from, so the existing scene has to stay in place
    // and keep working.
    EXPECT_FALSE(tree.reload_scene());
    tree.step_frame(FRAME, nullptr);
    EXPECT_NE(tree.root(), nullptr);
}

// == Headless driver ==

TEST(HeadlessDriver, RunsUntilQuitOrTheFrameLimit) {
    const struct {
        const char* label;
        int quit_at_frame;
        std::uint64_t max_frames, expected;
    } cases[] = {
        {"quits on its own", 5, 100, 5}, {"stops at the limit", -1, 10, 10}, {"already quitting", 0, 10, 0}};
    for (const auto& c : cases) {
        SceneTree tree;
        tree.set_root(std::make_unique<Node>("root"));
        // Quitting before the run starts must give no frame at all, not one frame followed by a
        // stop.
        if (c.quit_at_frame == 0) tree.quit(1);
        HeadlessDriver driver(tree);
        int provided = 0;
        driver.set_canvas_provider([&]() -> Canvas* {
            ++provided;
            // The provider is called before the current frame is counted, hence the + 1: to quit
            // at frame 5 it acts when the count is 4. That frame still completes, so the total is
            // 5. The value -1 never matches.
            if (static_cast<int>(tree.frame_count()) + 1 == c.quit_at_frame) tree.quit(0);
            return nullptr;
        });
        EXPECT_EQ(driver.run(c.max_frames), c.expected) << c.label;
        EXPECT_EQ(tree.frame_count(), c.expected) << c.label;
        EXPECT_EQ(provided, static_cast<int>(c.expected)) << c.label;
        EXPECT_NEAR(tree.time(), c.expected * HeadlessDriver::DEFAULT_FRAME_DT, 1e-9) << c.label;
        // The driver's default frame is exactly one physics tick long, so both counts stay equal.
        EXPECT_EQ(tree.physics_tick_count(), c.expected) << c.label << ": one tick per fixed frame";
    }
}
