#include "platform/scene.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

// Callbacks may add, remove and free nodes while the tree walks it, so every walk over the
// whole tree goes over a snapshot of ids and looks each one up again before calling it.

namespace {
void collect_tree_order(const Node& node, std::vector<NodeId>& order) {
    order.push_back(node.id());
    for (const auto& child : node.children()) collect_tree_order(*child, order);
}

struct DrawEntry {
    int layer = 0;
    NodeId id = 0;
};

// A hidden node hides its whole subtree, so the walk does not descend into it.
void collect_drawn(const Node& node, std::vector<DrawEntry>& entries) {
    if (!node.visible()) return;
    entries.push_back({node.layer(), node.id()});
    for (const auto& child : node.children()) collect_drawn(*child, entries);
}
}  // namespace

// == Node ==

Node::Node(std::string name) : node_name(std::move(name)) {}

Node::~Node() = default;

Node& Node::add_child(std::unique_ptr<Node> child) {
    assert(child && "add_child needs a node");
    Node& added = *child;
    added.parent_node = this;
    child_nodes.push_back(std::move(child));
    if (scene_tree) added.enter_subtree(*scene_tree);
    return added;
}

std::unique_ptr<Node> Node::remove_child(Node& child) {
    const auto holds_child = [&child](const std::unique_ptr<Node>& held) { return held.get() == &child; };
    if (std::none_of(child_nodes.begin(), child_nodes.end(), holds_child)) return nullptr;
    if (child.inside_tree()) child.propagate_exit();
    // The exit callbacks may have moved the children around (or taken this one already).
    const auto found = std::find_if(child_nodes.begin(), child_nodes.end(), holds_child);
    if (found == child_nodes.end()) return nullptr;
    std::unique_ptr<Node> removed = std::move(*found);
    child_nodes.erase(found);
    removed->parent_node = nullptr;
    return removed;
}

void Node::queue_free() {
    if (!scene_tree || free_queued) return;
    free_queued = true;
    scene_tree->free_queue.push_back(node_id);
}

Node* Node::find_child(std::string_view name) const {
    for (const auto& child : child_nodes)
        if (child->name() == name) return child.get();
    return nullptr;
}

std::size_t Node::count_descendants() const {
    std::size_t count = child_nodes.size();
    for (const auto& child : child_nodes) count += child->count_descendants();
    return count;
}

void Node::set_layer(int layer) {
    own_layer = layer;
    has_own_layer = true;
}

int Node::layer() const {
    if (has_own_layer) return own_layer;
    return parent_node ? parent_node->layer() : 0;
}

bool Node::visible() const { return is_visible && (!parent_node || parent_node->visible()); }

// The node-added notices go out last, once the whole subtree has entered and is ready, and
// only for the nodes this entry brought in: a node added from inside enter_tree or ready has
// already had its own notice.
void Node::enter_subtree(SceneTree& tree) {
    std::vector<NodeId> entered;
    propagate_enter(tree, entered);
    propagate_ready();
    tree.announce_added(entered);
}

// Children are walked by index because enter_tree may add children; those have entered on
// their own by then and are skipped.
void Node::propagate_enter(SceneTree& tree, std::vector<NodeId>& entered) {
    scene_tree = &tree;
    tree.register_node(*this);
    entered.push_back(node_id);
    enter_tree();
    for (std::size_t i = 0; i < child_nodes.size(); ++i)
        if (!child_nodes[i]->inside_tree()) child_nodes[i]->propagate_enter(tree, entered);
}

void Node::propagate_ready() {
    for (std::size_t i = 0; i < child_nodes.size(); ++i)
        if (child_nodes[i]->inside_tree()) child_nodes[i]->propagate_ready();
    if (ready_done || !inside_tree()) return;
    ready_done = true;
    ready();
}

void Node::propagate_exit() {
    for (std::size_t i = child_nodes.size(); i-- > 0;)
        if (i < child_nodes.size() && child_nodes[i]->inside_tree()) child_nodes[i]->propagate_exit();
    exit_tree();
    if (scene_tree) scene_tree->unregister_node(*this);
    scene_tree = nullptr;
    free_queued = false;  // a node taken out before the frame's end is not freed after all
}

// == SceneTree: nodes ==

SceneTree::SceneTree() = default;

SceneTree::~SceneTree() { tear_down_root(); }

void SceneTree::set_scene_factory(SceneFactory factory) {
    scene_factory = std::move(factory);
    set_root(scene_factory ? scene_factory() : nullptr);
}

void SceneTree::set_root(std::unique_ptr<Node> root) {
    tear_down_root();
    root_node = std::move(root);
    if (root_node) root_node->enter_subtree(*this);
}

bool SceneTree::reload_scene() {
    if (!scene_factory) return false;
    reload_pending = true;
    return true;
}

Node* SceneTree::find(NodeId id) const {
    const auto found = live_nodes.find(id);
    return found == live_nodes.end() ? nullptr : found->second;
}

std::size_t SceneTree::node_count() const { return live_nodes.size(); }

int SceneTree::connect_node_added(std::function<void(Node&)> listener) {
    node_added_listeners.push_back({next_listener, std::move(listener)});
    return next_listener++;
}

void SceneTree::disconnect_node_added(int handle) {
    std::erase_if(node_added_listeners,
                  [handle](const Listener& listener) { return listener.handle == handle; });
}

void SceneTree::register_node(Node& node) {
    if (node.node_id == 0) node.node_id = next_id++;
    live_nodes[node.node_id] = &node;
}

void SceneTree::unregister_node(Node& node) { live_nodes.erase(node.node_id); }

// Listeners may connect or disconnect listeners, so each call goes to a copy; one that was
// disconnected by an earlier listener is not called.
void SceneTree::announce_added(const std::vector<NodeId>& entered) {
    for (const NodeId id : entered) {
        const std::vector<Listener> listeners = node_added_listeners;
        for (const Listener& listener : listeners) {
            Node* node = find(id);
            if (!node) break;
            const bool connected =
                std::any_of(node_added_listeners.begin(), node_added_listeners.end(),
                            [&](const Listener& l) { return l.handle == listener.handle; });
            if (connected) listener.call(*node);
        }
    }
}

std::vector<NodeId> SceneTree::tree_order() const {
    std::vector<NodeId> order;
    order.reserve(live_nodes.size());
    if (root_node) collect_tree_order(*root_node, order);
    return order;
}

void SceneTree::tear_down_root() {
    if (!root_node) return;
    if (root_node->inside_tree()) root_node->propagate_exit();
    root_node.reset();
}

void SceneTree::destroy_node(Node& node) {
    if (&node == root_node.get()) {
        tear_down_root();
        return;
    }
    if (Node* parent = node.parent()) parent->remove_child(node);  // the returned owner frees it
}

// == SceneTree: the frame ==

void SceneTree::step_frame(double frame_dt, Canvas* canvas) {
    frame_time += frame_dt;
    run_physics(frame_dt);
    run_process(frame_dt);
    run_timers();
    if (canvas) run_draw(*canvas);
    run_deferred();
    free_queued_nodes();
    if (reload_pending) perform_reload();
    ++frames;
}

void SceneTree::run_physics(double frame_dt) {
    accumulator += frame_dt;
    const double whole_ticks = std::floor((accumulator + TIME_TOLERANCE) / PHYSICS_DT);
    accumulator = std::max(0.0, accumulator - whole_ticks * PHYSICS_DT);
    const int ticks = static_cast<int>(std::min<double>(whole_ticks, MAX_TICKS_PER_FRAME));
    for (int tick = 0; tick < ticks; ++tick) {
        ++physics_ticks;
        for (const NodeId id : tree_order()) {
            Node* node = find(id);
            if (node && node->physics_processing()) node->physics_process(PHYSICS_DT);
        }
    }
}

void SceneTree::run_process(double frame_dt) {
    for (const NodeId id : tree_order()) {
        Node* node = find(id);
        if (node && node->processing()) node->process(frame_dt);
    }
}

// Only the timers that exist when the pass starts can fire in it, so a callback that makes a
// zero-second timer does not keep the pass going for ever.
void SceneTree::run_timers() {
    std::vector<Timer> due;
    for (Timer& timer : std::exchange(timers, {}))
        (timer.due <= frame_time + TIME_TOLERANCE ? due : timers).push_back(std::move(timer));
    std::stable_sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due < b.due; });
    for (Timer& timer : due) timer.callback();
}

void SceneTree::run_draw(Canvas& canvas) {
    std::vector<DrawEntry> entries;
    if (root_node) collect_drawn(*root_node, entries);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DrawEntry& a, const DrawEntry& b) { return a.layer < b.layer; });
    for (const DrawEntry& entry : entries)
        if (Node* node = find(entry.id)) node->draw(canvas);
}

void SceneTree::run_deferred() {
    for (auto& call : std::exchange(deferred, {})) call();
}

// A node's exit_tree may queue more nodes; they go in the same frame.
void SceneTree::free_queued_nodes() {
    while (!free_queue.empty()) {
        for (const NodeId id : std::exchange(free_queue, {})) {
            Node* node = find(id);
            if (node && node->queued_for_free()) destroy_node(*node);
        }
    }
}

// What the old scene left pending (its timers, its deferred calls, including any made while it
// left the tree) goes with it; the new scene starts clean.
void SceneTree::perform_reload() {
    reload_pending = false;
    tear_down_root();
    timers.clear();
    deferred.clear();
    free_queue.clear();
    set_root(scene_factory ? scene_factory() : nullptr);
}

void SceneTree::call_deferred(std::function<void()> call) { deferred.push_back(std::move(call)); }

void SceneTree::create_timer(double seconds, std::function<void()> callback) {
    timers.push_back({frame_time + seconds, std::move(callback)});
}

// == SceneTree: input, notices, quitting ==

// Last child first: what is drawn on top gets the first say.
void SceneTree::deliver_input(InputEvent& event) {
    std::vector<NodeId> order = tree_order();
    std::reverse(order.begin(), order.end());
    for (const NodeId id : order) {
        if (event.handled) return;
        if (Node* node = find(id)) node->input(event);
    }
    for (const NodeId id : order) {
        if (event.handled) return;
        if (Node* node = find(id)) node->unhandled_input(event);
    }
}

void SceneTree::notify(Notice notice) {
    for (const NodeId id : tree_order())
        if (Node* node = find(id)) node->notification(notice);
    if (notice == Notice::CloseRequest && auto_quit) quit(0);
}

void SceneTree::quit(int exit_code) {
    if (quit_pending) return;
    quit_pending = true;
    quit_code = exit_code;
}
