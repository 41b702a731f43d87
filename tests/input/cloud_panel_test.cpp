/*
 * Drives the cloud panel of the options menu inside a running game and checks how its buttons look
 * in each state of the cloud client. The tests write the client's fields directly, so no state has
 * to be reached through a request, and then have the panel redraw itself from them. Buttons are
 * looked up by node name, so renaming a node in the panel breaks these tests.
 */
#include "input/cloud_panel.hpp"

#include <gtest/gtest.h>

#include "../core/game_fixture.hpp"
#include "input/preferences.hpp"
#include "input/settings_panel.hpp"
#include "online/cloud_save.hpp"
#include "platform/ui/button.hpp"

namespace {
class CloudPanelTest : public GameFixture {
protected:
    // An empty row searches from CloudDetails itself. Both names must exist and lead to a Button,
    // since the result of the cast is dereferenced at once.
    Button& button(const std::string& row, const std::string& name) {
        Node* details = panel().find_child("CloudDetails");
        Node* parent = row.empty() ? details : details->find_child(row);
        return *dynamic_cast<Button*>(parent->find_child(name));
    }
    CloudPanel& panel() { return *game().prefs->menu->cloud_panel; }
};
}  // namespace

TEST_F(CloudPanelTest, ButtonsFollowTheClientsState) {
    ASSERT_NE(game().prefs->menu->cloud_panel, nullptr);
    CloudSave& cloud = *game().cloud;
    const std::string code = "VK-" + std::string(64, 'a');
    const struct {
        const char* label;
        std::string code;
        bool checked, busy, conflict;
        bool create, save, load, unlink, copy;  // enabled
    } cases[] = {
        {"unlinked", "", false, false, false, true, false, true, false, false},
        {"linked, in step", code, true, false, false, false, true, true, true, true},
        {"linked, in conflict", code, false, false, true, false, false, true, true, true},
        {"a request in flight", code, true, true, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        // All the fields are set for each row, so nothing carries over from the row before, and
        // refresh() must follow them. With a request in flight only the copy button stays enabled;
        // a conflict turns off saving but leaves loading and unlinking.
        cloud.enabled = true;
        cloud.code = c.code;
        cloud.checked = c.checked;
        cloud.busy = c.busy;
        cloud.conflict = c.conflict;
        panel().refresh();
        EXPECT_EQ(!button("CloudUploads", "CreateCloudSave").disabled(), c.create) << c.label;
        EXPECT_EQ(!button("CloudUploads", "SaveNow").disabled(), c.save) << c.label;
        EXPECT_EQ(!button("CloudCodeRow", "LoadCloudSave").disabled(), c.load) << c.label;
        EXPECT_EQ(!button("", "UnlinkDevice").disabled(), c.unlink) << c.label;
        EXPECT_EQ(!button("CloudCodeRow", "CopyCode").disabled(), c.copy) << c.label;
    }
}

TEST_F(CloudPanelTest, ShowCodeUnmasksTheFieldAndBack) {
    Button& show = button("CloudCodeRow", "ShowCode");
    // The caption names what the next press will do, so it reads HIDE CODE while the code is
    // shown.
    show.on_pressed();
    EXPECT_EQ(show.text(), "HIDE CODE");
    show.on_pressed();
    EXPECT_EQ(show.text(), "SHOW CODE");
}
