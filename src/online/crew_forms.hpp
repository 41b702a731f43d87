#pragma once
// The crew screen's forms: creating a crew, searching the directory, leaving, managing a
// member or an application, setting the bank's tax and paying out of the bank. Each is one
// confirmation dialog, a child of the game object; opening one frees the one before, and
// confirming ends in one crew request or a new directory search.

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/confirmation_dialog.hpp"
#include "platform/value.hpp"

class BoxContainer;
class LineEdit;
class Node;
class OptionList;
class PublicCrews;

class CrewForm : public ConfirmationDialog {
public:
    static constexpr double COLUMN_WIDTH = 500;

    CrewForm(std::string kind, Value selected);

    // A line of label text and under it a one-line text field of at most `limit` characters,
    // kept under `key`.
    LineEdit& field(BoxContainer& column, const std::string& key, const std::string& label,
                    std::size_t limit);
    // The form's one option list, with `chosen` selected.
    OptionList& option_list(BoxContainer& column, const std::vector<std::string>& items, int chosen);
    void line(BoxContainer& column, const std::string& text);
    // What was typed under `key`, as typed; "" for no such field.
    std::string text(const std::string& key) const;
    // The selected position of the option list, -1 for none.
    int choice() const;

    const std::string form;
    const Value selected;  // the row the form was opened for, for "manage"
    std::vector<std::pair<std::string, LineEdit*>> fields;
    OptionList* mode = nullptr;
    std::vector<std::string> recipients;  // member ids in the order of the option list
    std::vector<std::string> actions;     // operations in the order of the option list

protected:
    void enter_tree() override;
};

class CrewForms {
public:
    struct Action {
        const char* operation;
        const char* text;
    };

    static bool opens_form(const std::string& op);
    // Opens the form as a child of `parent`; nothing opens without the crews node or while a
    // crew request is in flight.
    static void show_form(Node& parent, PublicCrews* crews, const std::string& kind,
                          const Value& extra = Value());
    // The open form's confirmation.
    static void submit_form(PublicCrews& crews);
    // What managing this row offers: an application is accepted or declined; a member is
    // removed, and by a leader also promoted or returned to member, or made leader.
    static std::vector<Action> manage_actions(const std::string& own_role, const Value& row,
                                              bool application);
};
