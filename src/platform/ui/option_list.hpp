#pragma once
// A drop-down: a button showing the selected item that opens its list of items in a popup
// below it. Items carry ids of their own (their index when not given).

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/popup_list.hpp"

class OptionList : public Button {
public:
    static constexpr double ARROW_SIZE = 10.0;
    static constexpr double ARROW_GAP = 10.0;  // between the text and the arrow

    explicit OptionList(std::string name = {});

    void add_item(std::string text, int id = -1);
    void clear();
    std::size_t item_count() const { return entries.size(); }
    const ListItem& item(std::size_t index) const { return entries.at(index); }

    // -1 for none. Runs no callback; an index out of range selects nothing.
    void select(int index);
    int selected() const { return selected_index; }
    // The selected item's id, -1 when nothing is selected.
    int selected_id() const;
    // The index of the item with this id, or -1.
    int index_of_id(int id) const;

    // After the user chose an item from the list (also the one already selected).
    std::function<void(int)> on_item_selected;

    PopupList& list() { return popup; }

protected:
    void activated() override;
    Vec2 content_minimum_size(const TextMetrics& metrics) const override;
    void draw_control(Canvas& canvas, const TextMetrics& metrics) override;

private:
    void chosen(int index);

    std::vector<ListItem> entries;
    int selected_index = -1;
    PopupList& popup;
};
