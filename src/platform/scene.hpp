#pragma once
// The scene tree: nodes with children, lifetime notices, a per-frame step and a fixed-rate
// step at 60 ticks per second, input delivery with "handled" marking, canvas layers,
// deferred calls, one-shot timers, scene reload and quitting with an exit code.
//
// One frame (`SceneTree::step_frame`), in order: the fixed-rate ticks the frame time pays
// for (an accumulator; every tick gets exactly PHYSICS_DT), the per-frame step of every
// node, due timers, drawing layer by layer, deferred calls, nodes queued for freeing, and a
// queued scene reload. Input is delivered between frames by `deliver_input`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/input_event.hpp"

class Canvas;
class SceneTree;

// Identifies a node for as long as it lives, from the first time it enters a tree; a freed
// node's id never comes back, so an id works as a weak reference (`SceneTree::find`). Ids
// are numbered by the tree, so they are unique within one tree.
using NodeId = std::uint64_t;

class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return node_name; }
    void set_name(std::string name) { node_name = std::move(name); }
    NodeId id() const { return node_id; }
    Node* parent() const { return parent_node; }
    SceneTree* tree() const { return scene_tree; }
    bool inside_tree() const { return scene_tree != nullptr; }

    // Takes ownership; the child enters the tree at once when this node is inside it: enter_tree
    // top-down over its subtree, then ready children first, then the node-added notices.
    Node& add_child(std::unique_ptr<Node> child);
    template <class T, class... Args>
    T& add(Args&&... args) {
        return static_cast<T&>(add_child(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Hands the child back (it leaves the tree first); null when it is not a child.
    std::unique_ptr<Node> remove_child(Node& child);
    // Removed from its parent and destroyed at the end of the frame; only for a node inside the
    // tree (one outside belongs to whoever holds it). Calling it again changes nothing.
    void queue_free();
    bool queued_for_free() const { return free_queued; }
    const std::vector<std::unique_ptr<Node>>& children() const { return child_nodes; }
    Node* find_child(std::string_view name) const;
    std::size_t count_descendants() const;

    // Drawing order: layers from lowest to highest, tree order within a layer. A node draws
    // on its own layer when it set one, else on its parent's; the root's default is 0.
    void set_layer(int layer);
    int layer() const;
    void set_visible(bool visible) { is_visible = visible; }
    // Hidden when this node or any ancestor is hidden.
    bool visible() const;
    void set_process(bool on) { process_enabled = on; }
    void set_physics_process(bool on) { physics_enabled = on; }
    bool processing() const { return process_enabled; }
    bool physics_processing() const { return physics_enabled; }

protected:
    virtual void enter_tree() {}
    // Once per node: the first time the node and all its children have entered.
    virtual void ready() {}
    // Children leave first, last child first; the node is still inside during the call.
    virtual void exit_tree() {}
    virtual void process(double /*dt*/) {}
    virtual void physics_process(double /*dt*/) {}
    // First pass over every node, last child first; then `unhandled_input` in the same order
    // for events nobody marked handled.
    virtual void input(InputEvent& /*event*/) {}
    virtual void unhandled_input(InputEvent& /*event*/) {}
    virtual void draw(Canvas& /*canvas*/) {}
    virtual void notification(Notice /*notice*/) {}

private:
    friend class SceneTree;
    void enter_subtree(SceneTree& tree);
    void propagate_enter(SceneTree& tree, std::vector<NodeId>& entered);
    void propagate_ready();
    void propagate_exit();

    std::string node_name;
    NodeId node_id = 0;
    Node* parent_node = nullptr;
    SceneTree* scene_tree = nullptr;
    std::vector<std::unique_ptr<Node>> child_nodes;
    int own_layer = 0;
    bool has_own_layer = false;
    bool is_visible = true;
    bool process_enabled = true;
    bool physics_enabled = true;
    bool free_queued = false;
    bool ready_done = false;
};

class SceneTree {
public:
    static constexpr int PHYSICS_TICKS_PER_SECOND = 60;
    static constexpr double PHYSICS_DT = 1.0 / PHYSICS_TICKS_PER_SECOND;
    // A long stall (a debugger, a slow disk) must not make the world race to catch up: the
    // whole ticks beyond this are dropped, only the part of a tick left over is kept.
    static constexpr int MAX_TICKS_PER_FRAME = 8;

    using SceneFactory = std::function<std::unique_ptr<Node>()>;

    SceneTree();
    // Takes the root out of the tree first, so every node gets its exit_tree.
    ~SceneTree();
    SceneTree(const SceneTree&) = delete;
    SceneTree& operator=(const SceneTree&) = delete;

    // The scene: built by the factory now, and again on every reload.
    void set_scene_factory(SceneFactory factory);
    void set_root(std::unique_ptr<Node> root);
    Node* root() const { return root_node.get(); }
    // Tears the root down and builds it again with the factory at the end of the current
    // frame; the timers and deferred calls still pending then are dropped with the old scene.
    // False (nothing happens) without a scene factory.
    bool reload_scene();

    // Without a canvas nothing is drawn. The root must not be replaced from inside a frame's
    // callbacks: use reload_scene or queue_free.
    void step_frame(double frame_dt, Canvas* canvas);
    void deliver_input(InputEvent& event);
    void notify(Notice notice);

    // Runs at the end of this frame; a call queued by a deferred call runs a frame later.
    void call_deferred(std::function<void()> call);
    // A one-shot timer on the frame clock; it fires during the frame in which it falls due,
    // timers due together in the order they were made. Callbacks should hold node ids, not
    // pointers: the node may be gone by then.
    void create_timer(double seconds, std::function<void()> callback);

    // The first request wins: a later one (say the close button after a failed self-check
    // asked for 1) must not turn the exit code into a success.
    void quit(int exit_code);
    bool quit_requested() const { return quit_pending; }
    int exit_code() const { return quit_code; }
    // A close request always reaches the nodes; when this is on, it then quits with 0.
    void set_auto_accept_quit(bool on) { auto_quit = on; }
    bool auto_accept_quit() const { return auto_quit; }

    // Tree-wide notice when any node enters the tree. Returns a handle for disconnecting.
    int connect_node_added(std::function<void(Node&)> listener);
    void disconnect_node_added(int handle);

    // The live node with this id, or null once it has left the tree.
    Node* find(NodeId id) const;
    std::size_t node_count() const;

    std::uint64_t frame_count() const { return frames; }
    std::uint64_t physics_tick_count() const { return physics_ticks; }
    double time() const { return frame_time; }  // seconds of frame time since the tree began

private:
    friend class Node;
    // Frame times that add up to a tick or a timer's due time by rounding (60 frames of 1/60)
    // must still pay for it.
    static constexpr double TIME_TOLERANCE = 1e-9;  // seconds

    void register_node(Node& node);
    void unregister_node(Node& node);
    void announce_added(const std::vector<NodeId>& entered);
    std::vector<NodeId> tree_order() const;
    void tear_down_root();
    void destroy_node(Node& node);
    void perform_reload();
    void run_physics(double frame_dt);
    void run_process(double frame_dt);
    void run_timers();
    void run_draw(Canvas& canvas);
    void run_deferred();
    void free_queued_nodes();

    std::unique_ptr<Node> root_node;
    SceneFactory scene_factory;
    bool reload_pending = false;
    bool quit_pending = false;
    int quit_code = 0;
    bool auto_quit = true;
    double accumulator = 0.0;
    double frame_time = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t physics_ticks = 0;
    NodeId next_id = 1;
    struct Timer {
        double due = 0.0;
        std::function<void()> callback;
    };
    std::vector<Timer> timers;
    std::vector<std::function<void()>> deferred;
    std::vector<NodeId> free_queue;
    struct Listener {
        int handle;
        std::function<void(Node&)> call;
    };
    std::vector<Listener> node_added_listeners;
    int next_listener = 1;
    std::unordered_map<NodeId, Node*> live_nodes;
};
