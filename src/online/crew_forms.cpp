/*
 * Opens, fills and submits the crew dialogs. show_form creates a CrewForm, stores it in
 * crews.dialog and lets build add the contents for its kind; confirming runs submit_form, which
 * reads the answers back through that same pointer. Option lists return only a position, so what a
 * position means is fixed when the form is built, either by the order of the items or by the
 * parallel recipients and actions lists.
 */
#include "online/crew_forms.hpp"

#include <algorithm>
#include <array>

#include "online/crew_screen.hpp"
#include "online/public_crews.hpp"
#include "platform/json.hpp"
#include "platform/ui/box_container.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/line_edit.hpp"
#include "platform/ui/option_list.hpp"
#include "presentation/number_format.hpp"
#include "presentation/ui_theme.hpp"

namespace {
// The kinds that show_form accepts. A new kind also needs its own branch in title_of, build and
// submit_form: the first two treat whatever they do not name as a payout, and the last does
// nothing with it.
constexpr std::array<const char*, 6> KINDS{"create", "search", "leave", "manage", "tax", "payout"};
// The rates run from 0 to 5 percent, and a rate's position in the list is the rate itself.
// submit_form sends the position as tax_rate, so reordering the items or changing the step would
// send the wrong tax.
constexpr int TAX_RATES = 6;

std::string title_of(const std::string& kind, const Value& selected) {
    if (kind == "create") return "Create a public crew";
    if (kind == "search") return "Find a crew";
    if (kind == "leave") return "Leave your crew";
    if (kind == "manage") return "Crew member / " + Json::get_string(selected, "name");
    if (kind == "tax") return "8-hour crew balance tax";
    return "Crew bank payout";
}

// Returns a reference, so a missing bank needs an object that outlives the call; the static empty
// Value serves as that.
const Value& bank_of(const PublicCrews& crews) {
    static const Value none;
    const Value* bank = crews.data.get("bank");
    return bank ? *bank : none;
}

void create_contents(CrewForm& form, BoxContainer& column) {
    form.field(column, "name", "Crew name / 3-32 letters or numbers", 32);
    form.field(column, "tag", "Tag / 2-5 letters or numbers", 5);
    form.field(column, "description", "Crew introduction / optional", 180);
    // The order matters: submit_form reads position 0 as "approval" and anything else as "open".
    form.option_list(column, {"Applications / leader approval", "Open / join immediately"}, 0);
}

void tax_contents(CrewForm& form, BoxContainer& column, const PublicCrews& crews) {
    std::vector<std::string> rates;
    for (int rate = 0; rate < TAX_RATES; ++rate)
        rates.push_back(std::to_string(rate) + "% of each member's saved shard balance / every 8 hours");
    const Value* bank = crews.data.get("bank");
    const int current =
        bank && bank->is_dictionary() ? static_cast<int>(CrewScreen::whole(*bank, "tax_rate")) : 0;
    // Preselects the present rate. A bank reporting 9 would select position 5, the last item, and
    // a missing bank selects 0.
    form.option_list(column, rates, std::clamp(current, 0, TAX_RATES - 1));
    form.line(column, "Settles every 8 hours from cloud-saved shards (00:00 / 08:00 / 16:00 UTC).");
    form.line(column, "Uncollected periods catch up when the crew reconnects.");
    form.line(column, "0% disables deductions. No tax for dates before joining.");
}

void payout_contents(CrewForm& form, BoxContainer& column, const PublicCrews& crews) {
    std::vector<std::string> names;
    for (const Value& member : CrewScreen::rows(bank_of(crews), "members")) {
        names.push_back(Json::get_string(member, "name") + " / " +
                        NumberFormat::integer(CrewScreen::whole(member, "remaining")) + " weekly remaining");
        // Pushed in step with names, so position 2 in the list is recipients[2]. Skipping a member
        // in one list but not the other would pay the wrong person.
        form.recipients.push_back(Json::get_string(member, "id"));
    }
    // With no members there is nothing to select; -1 later turns into an empty recipient id in
    // chosen.
    form.option_list(column, names, names.empty() ? -1 : 0);
    const std::int64_t balance = CrewScreen::whole(bank_of(crews), "balance");
    // Twelve digits reach at most 999,999,999,999, below CrewBankReceipt::MAX_AMOUNT. The reason's
    // 80 matches MAX_REASON_CHARS.
    form.field(column, "amount", "Shard amount / crew bank: " + std::to_string(balance), 12);
    form.field(column, "reason", "Payout reason / visible to crew members", 80);
    form.line(column, "Weekly limit: 5M + 10M per completed membership week; max 250M.");
    form.line(column, "Resets Monday UTC. Leaving resets tenure, not payouts already received.");
    form.line(column, "The recipient must have a synced cloud save.");
}

void build(CrewForm& form, const PublicCrews& crews) {
    BoxContainer& column = form.content();
    const std::string& kind = form.form;
    if (kind == "create") {
        create_contents(form, column);
    } else if (kind == "search") {
        // Starts with the search now in force, so it can be edited or cleared instead of typed
        // again.
        form.field(column, "search", "Crew name or tag / empty clears search", 32).set_text(crews.search);
    } else if (kind == "leave") {
        form.line(column, "Leave this crew? Your game progress stays in place.");
        form.line(column, "Leaders must transfer leadership before leaving other members.");
        form.line(column, "Leaving an empty crew dissolves it.");
    } else if (kind == "manage") {
        std::vector<std::string> texts;
        // The operations are stored with the form as it opens. submit_form uses this stored list
        // and does not work it out again, so a role that changes meanwhile cannot shift what a
        // position means.
        for (const CrewForms::Action& action :
             CrewForms::manage_actions(crews.own_role(), form.selected, crews.applicants)) {
            form.actions.emplace_back(action.operation);
            texts.emplace_back(action.text);
        }
        form.option_list(column, texts, 0);
    } else if (kind == "tax") {
        // Reached for "payout" alone, since show_form has already turned away kinds outside KINDS.
        tax_contents(form, column, crews);
    } else {
        payout_contents(form, column, crews);
    }
}

// Turns a list position into its entry, or "" for -1 or a position past the end.
std::string chosen(const std::vector<std::string>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : "";
}
}  // namespace

// The base class is initialised first, so title_of reads kind and row before the members below
// move them away.
CrewForm::CrewForm(std::string kind, Value row)
    : ConfirmationDialog(title_of(kind, row), "", "CrewForm"),
      form(std::move(kind)),
      selected(std::move(row)) {
    ok_button().set_text("CONFIRM");
    content().set_custom_minimum_size({COLUMN_WIDTH, 0});
}

void CrewForm::enter_tree() {
    ConfirmationDialog::enter_tree();
    UiTheme::apply_to(*this);
}

LineEdit& CrewForm::field(BoxContainer& column, const std::string& key, const std::string& label,
                          std::size_t limit) {
    line(column, label);
    LineEdit& edit = column.add<LineEdit>(key);
    edit.set_max_length(limit);
    edit.set_h_size_flags(SizeFlags::Fill);
    // Pressing Enter in a field calls confirm(), so the form can be sent without the button.
    edit.on_text_submitted = [this](const std::string&) { confirm(); };
    // The pointer does not own the field, which column created; it is kept so that text() can find
    // the field by key.
    fields.emplace_back(key, &edit);
    return edit;
}

OptionList& CrewForm::option_list(BoxContainer& column, const std::vector<std::string>& items,
                                  int chosen_item) {
    // A second call would replace the pointer, and choice() would then see only the newer list.
    mode = &column.add<OptionList>("mode");
    for (const std::string& item : items) mode->add_item(item);
    mode->select(chosen_item);
    mode->set_h_size_flags(SizeFlags::Fill);
    return *mode;
}

void CrewForm::line(BoxContainer& column, const std::string& text) {
    Label& label = column.add<Label>(text);
    label.set_wrap(true);
    label.set_custom_minimum_size({COLUMN_WIDTH, 0});
}

std::string CrewForm::text(const std::string& key) const {
    for (const auto& [name, edit] : fields)
        if (name == key) return edit->text();
    return "";
}

int CrewForm::choice() const { return mode ? mode->selected() : -1; }

bool CrewForms::opens_form(const std::string& op) {
    return std::find(KINDS.begin(), KINDS.end(), op) != KINDS.end();
}

// The order returned here is the order of the option list. A leader managing an officer gets kick,
// demote and transfer, so position 1 sends "demote"; an officer gets kick alone.
std::vector<CrewForms::Action> CrewForms::manage_actions(const std::string& own_role, const Value& row,
                                                         bool application) {
    if (application) return {{"accept", "Accept application"}, {"reject", "Decline application"}};
    std::vector<Action> actions{{"kick", "Remove from crew"}};
    if (own_role != "leader") return actions;
    if (Json::get_string(row, "role") == "officer")
        actions.push_back({"demote", "Return to member"});
    else
        actions.push_back({"promote", "Promote to officer"});
    actions.push_back({"transfer", "Transfer leadership to this pilot"});
    return actions;
}

void CrewForms::show_form(Node& parent, PublicCrews* crews_node, const std::string& kind,
                          const Value& extra) {
    if (!crews_node || crews_node->busy || !opens_form(kind)) return;
    PublicCrews& crews = *crews_node;
    // The earlier dialog is freed before the pointer moves on to the new one; afterwards nothing
    // here could reach it.
    if (crews.dialog) crews.dialog->queue_free();
    CrewForm& form = parent.add<CrewForm>(kind, extra);
    crews.dialog = &form;
    // The contents go in before the popup is shown and before the focus is set, which needs the
    // fields to exist.
    build(form, crews);
    // Holds crews by reference, so the crews node has to outlive the dialog.
    form.on_confirmed = [&crews] { submit_form(crews); };
    form.popup_centered();
    // The leave, manage and tax forms have no text field, and front() on an empty list would be
    // undefined.
    if (!form.fields.empty()) form.fields.front().second->grab_focus();
}

void CrewForms::submit_form(PublicCrews& crews) {
    if (!crews.dialog) return;
    const CrewForm& form = *crews.dialog;
    const std::string& kind = form.form;
    if (kind == "create") {
        // As typed: the service judges names and tags.
        crews.send("create", Value(Value::Dictionary{
                                 {"name", Value(form.text("name"))},
                                 {"tag", Value(form.text("tag"))},
                                 {"description", Value(form.text("description"))},
                                 {"recruitment", Value(form.choice() == 0 ? "approval" : "open")}}));
        // The tab is switched straight after the request is handed over, without looking at its
        // outcome.
        crews.tab = CrewScreen::MY_CREW_TAB;
    } else if (kind == "search") {
        crews.search_for(form.text("search"));
    } else if (kind == "leave") {
        crews.send("leave");
        crews.tab = CrewScreen::DIRECTORY_TAB;
    } else if (kind == "tax") {
        // No selection gives -1, which is raised to 0 and so sends a 0% tax; position 3 sends 3.
        crews.send("bank_tax", Value(Value::Dictionary{{"tax_rate", Value(std::max(0, form.choice()))}}));
    } else if (kind == "manage") {
        const std::string operation = chosen(form.actions, form.choice());
        // An empty operation means nothing was selected, and no request is sent.
        if (!operation.empty())
            crews.send(operation,
                       Value(Value::Dictionary{{"member_id", Value(Json::get_string(form.selected, "id"))}}));
    } else if (kind == "payout") {
        // The amount goes on as typed text, so turning it into a number is left to make_payout.
        crews.make_payout(chosen(form.recipients, form.choice()), form.text("amount"), form.text("reason"));
    }
}
