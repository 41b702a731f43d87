/*
 * Drives a CloudSave client by hand: a test sets the client's fields, passes completed() a crafted
 * HttpResult as if the service had answered, then reads the fields back. LinkedClient gives every
 * table row a fresh client, so one reply cannot colour the next. What completed() does depends on
 * the operation, request_code and request_fingerprint recorded beforehand, so these must be set
 * before the reply is handed over.
 */
#include <gtest/gtest.h>

#include "online/cloud_envelope.hpp"
#include "online/cloud_save.hpp"
#include "platform/json.hpp"

namespace {
const std::string CODE = "VK-" + std::string(64, 'd');

// The result defaults to COMPLETE, so a row passes it only when the connection itself failed.
HttpResult reply(long status, const std::string& body, int result = HttpResult::COMPLETE) {
    HttpResult made;
    made.result = result;
    made.status = status;
    made.body = body;
    return made;
}

// A client linked at revision 4, in step, with a save of its own in flight.
struct LinkedClient {
    // The two fingerprints differ so that a test can tell whether the reply was adopted: success
    // moves "new" into fingerprint, failure leaves "old".
    LinkedClient() {
        client.enabled = true;
        client.test_mode = true;
        client.code = CODE;
        client.revision = 4;
        client.fingerprint = "old";
        client.checked = true;
        client.busy = true;
        client.operation = "save";
        client.request_code = CODE;
        client.request_fingerprint = "new";
    }
    CloudSave client;
};
}  // namespace

TEST(CloudSync, FailedRepliesSetTheirStatusAndChangeNoLink) {
    // The client starts with checked true, so false in a row means that the reply cleared it; here
    // the 409 and 401 rows do. 2147483648 is one above the largest signed 32-bit value, so it must
    // be refused rather than wrapped.
    const struct {
        const char* label;
        HttpResult result;
        std::string status;
        bool conflict;
        bool checked;
    } cases[] = {
        {"409", reply(409, "{}"), CloudSave::NEWER_SAVE, true, false},
        {"409 update", reply(409, R"({"reason":"update_required"})"), CloudSave::UPDATE_REQUIRED, true,
         false},
        {"401", reply(401, "{}"), CloudSave::SIGN_IN, false, false},
        {"404", reply(404, "{}"), CloudSave::NOT_FOUND, false, true},
        {"429", reply(429, "{}"), CloudSave::BUSY_SERVICE, false, true},
        {"500", reply(500, "{}"), CloudSave::OFFLINE, false, true},
        {"no connection", reply(0, "", HttpResult::CANNOT_CONNECT), CloudSave::OFFLINE, false, true},
        {"200 not an object", reply(200, "[1]"), CloudSave::OFFLINE, false, true},
        {"revision 0", reply(200, R"({"revision":0})"), CloudSave::UNVERIFIED_REPLY, false, true},
        {"revision too large", reply(200, R"({"revision":2147483648})"), CloudSave::UNVERIFIED_REPLY, false,
         true},
        {"revision as text", reply(200, R"({"revision":"5"})"), CloudSave::UNVERIFIED_REPLY, false, true},
    };
    for (const auto& c : cases) {
        LinkedClient linked;
        linked.client.completed(c.result);
        const CloudSave& client = linked.client;
        EXPECT_EQ(client.status, c.status) << c.label;
        EXPECT_EQ(client.conflict, c.conflict) << c.label;
        EXPECT_EQ(client.checked, c.checked) << c.label;
        EXPECT_FALSE(client.busy) << c.label;
        // Revision and fingerprint stay put even for the 200 replies whose body fails validation.
        EXPECT_EQ(client.revision, 4) << c.label;
        EXPECT_EQ(client.fingerprint, "old") << c.label;
    }
}

TEST(CloudSync, AnAnsweredSaveLinksTheDeviceAtTheNewRevision) {
    LinkedClient linked;
    // A whole number written as 5.0 counts as revision 5, while the text "5" is refused in the
    // table above.
    linked.client.completed(reply(200, R"({"revision":5.0})"));
    EXPECT_EQ(linked.client.revision, 5);
    EXPECT_EQ(linked.client.fingerprint, "new");
    EXPECT_TRUE(linked.client.checked);
    EXPECT_EQ(linked.client.status, "Cloud saved / revision 5. Use your recovery code on another device.");
}

TEST(CloudSync, ALoadedEnvelopeThatFailsVerificationIsNotPending) {
    // This value seals and opens under CODE but fails the bundle check, so the first row gets past
    // the sealing and fails on its contents.
    const Value not_a_bundle(Value::Dictionary{{"format", Value(1)}});
    const struct {
        const char* label;
        Value envelope;
    } cases[] = {
        {"sealed but not a valid bundle", CloudEnvelope::seal(not_a_bundle, CODE)},
        {"sealed under another code", CloudEnvelope::seal(not_a_bundle, "VK-" + std::string(64, 'e'))},
        {"no envelope", Value()},
    };
    for (const auto& c : cases) {
        LinkedClient linked;
        // The operation decides how a 200 is read: as a load, the reply must also carry a valid
        // envelope.
        linked.client.operation = "load";
        std::string error;
        Value body(Value::Dictionary{{"revision", Value(7)}, {"envelope", c.envelope}});
        linked.client.completed(reply(200, *Json::write(body, error)));
        EXPECT_EQ(linked.client.status, CloudSave::FAILED_VERIFICATION) << c.label;
        EXPECT_FALSE(linked.client.checked) << c.label;
        EXPECT_EQ(linked.client.pending.size(), 0u) << c.label;
    }
}

TEST(CloudSync, SendRefusesWhileBusyDisabledOrWithABadCode) {
    LinkedClient linked;
    EXPECT_FALSE(linked.client.send("load", CODE)) << "busy";
    // From here one obstacle is lifted before the next is tried, so each refusal has a single
    // cause.
    linked.client.busy = false;
    EXPECT_FALSE(linked.client.send("load", "VK-123")) << "bad code";
    linked.client.enabled = false;
    EXPECT_FALSE(linked.client.send("load", CODE)) << "disabled";
    EXPECT_FALSE(linked.client.busy);
}

TEST(CloudSync, ACheckAnsweredAfterThePlayerWentOfflineChangesNothing) {
    LinkedClient linked;
    linked.client.operation = "check";
    // With this flag off, a check's reply is ignored; the same 409 would otherwise set the
    // conflict and a new status.
    linked.client.startup_check_pending = false;
    linked.client.status = "before";
    linked.client.completed(reply(409, "{}"));
    EXPECT_EQ(linked.client.status, "before");
    EXPECT_FALSE(linked.client.conflict);
}
