/*
 * Follows an envelope from the code to the opened bundle: a code is made or cleaned up, keys are
 * derived from it, and a bundle is sealed under it and unsealed again. The helpers supply fixed
 * input, so two envelopes made with the same code can differ only through sealing itself. A
 * refusal by seal or unseal shows as a Value of size 0, which is why the refusals are checked by
 * size. The damage test edits one member at a time and expects that same empty result.
 */
#include "online/cloud_envelope.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "online/cloud_save.hpp"

namespace {
Value sample_bundle() {
    Value::Dictionary files;
    files.set("profile", Value(Bytes{'{', '}'}));
    files.set("vault", Value(Bytes(5000, 7)));
    return Value(Value::Dictionary{{"format", Value(1)}, {"build", Value("test")}, {"files", Value(files)}});
}

std::string code_of(char digit) { return "VK-" + std::string(64, digit); }

void set_member(Value& envelope, const std::string& key, Value member) {
    envelope.set(key, std::move(member));
}
}  // namespace

TEST(CloudEnvelope, NewCodesAreValidAndDiffer) {
    const auto first = CloudEnvelope::new_code();
    const auto second = CloudEnvelope::new_code();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(CloudSave::valid_code(*first)) << *first;
    EXPECT_NE(*first, *second);
}

TEST(CloudEnvelope, NormalizeCodeCleansWhatWasPasted) {
    const std::string code = code_of('a');
    // The middle case has a line break inside the digits, as a code copied from wrapped text
    // would, so trimming the ends alone is not enough. Text too short to be a code comes back as
    // it is: cleaning does not judge, and valid_code has to run afterwards.
    const std::pair<std::string, std::string> cases[] = {
        {" vk-" + std::string(64, 'A') + "\n", code},
        {"VK-" + std::string(32, 'a') + " \r\n" + std::string(32, 'a'), code},
        {code, code},
        {"VK-123", "VK-123"},
    };
    for (const auto& [pasted, cleaned] : cases)
        EXPECT_EQ(CloudEnvelope::normalize_code(pasted), cleaned) << pasted;
    EXPECT_FALSE(CloudSave::valid_code(CloudEnvelope::normalize_code("VK-123")));
}

TEST(CloudEnvelope, KeysDifferByPurposeAndCode) {
    const auto id = CloudEnvelope::identity(code_of('a'));
    const auto other = CloudEnvelope::identity(code_of('b'));
    ASSERT_TRUE(id && other);
    EXPECT_EQ(id->save_id.size(), 64u);
    EXPECT_NE(id->save_id, id->auth_key);
    EXPECT_NE(id->save_id, other->save_id);
    // The id is the hex text of the key derived for the purpose "id"; its 64 characters stand for
    // 32 key bytes.
    EXPECT_EQ(id->save_id, Crypto::hex(*CloudEnvelope::key_bytes(code_of('a'), "id")));
    EXPECT_NE(*CloudEnvelope::key_bytes(code_of('a'), "encryption"),
              *CloudEnvelope::key_bytes(code_of('a'), "authentication"));
}

TEST(CloudEnvelope, SealedBundleOpensWithItsCodeAlone) {
    const Value envelope = CloudEnvelope::seal(sample_bundle(), code_of('a'));
    // The five members are format, iv, data, size and mac, the same ones the damage cases below
    // edit.
    ASSERT_EQ(envelope.size(), 5u);
    EXPECT_EQ(CloudEnvelope::unseal(envelope, code_of('a')), sample_bundle());
    EXPECT_EQ(CloudEnvelope::unseal(envelope, code_of('b')).size(), 0u);
    const Value again = CloudEnvelope::seal(sample_bundle(), code_of('a'));
    // Bundle and code are the same both times, so equal text here would mean that an iv was used
    // again.
    EXPECT_NE(again.get("iv")->as_string(), envelope.get("iv")->as_string());
    EXPECT_NE(again.get("data")->as_string(), envelope.get("data")->as_string());
    EXPECT_EQ(CloudEnvelope::seal(sample_bundle(), "VK-123").size(), 0u);
}

TEST(CloudEnvelope, EveryDamagedEnvelopeIsRefused) {
    const Value sealed = CloudEnvelope::seal(sample_bundle(), code_of('a'));
    const std::string iv = sealed.get("iv")->as_string();
    const std::string data = sealed.get("data")->as_string();
    const std::int64_t size = sealed.get("size")->as_int();
    const std::pair<const char*, std::function<void(Value&)>> cases[] = {
        {"mac of zeros", [](Value& e) { set_member(e, "mac", Value(std::string(64, '0'))); }},
        {"size raised by one", [&](Value& e) { set_member(e, "size", Value(size + 1)); }},
        {"size 0", [](Value& e) { set_member(e, "size", Value(0)); }},
        {"size as text", [&](Value& e) { set_member(e, "size", Value(std::to_string(size))); }},
        {"format 2", [](Value& e) { set_member(e, "format", Value(2)); }},
        {"format missing", [](Value& e) { e.erase("format"); }},
        {"upper-case iv",
         [&](Value& e) {
             std::string upper = iv;
             for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             // An iv made of digits alone has no upper-case form; the edit would then change
             // nothing and the envelope would rightly open. 32 times 'A' takes its place in that
             // event.
             set_member(e, "iv", Value(upper == iv ? std::string(32, 'A') : upper));
         }},
        {"another iv", [](Value& e) { set_member(e, "iv", Value(std::string(32, '1'))); }},
        {"data over the limit",
         [](Value& e) { set_member(e, "data", Value(std::string(CloudEnvelope::MAX_DATA_TEXT + 1, 'A'))); }},
        {"cipher of 17 bytes",
         [](Value& e) { set_member(e, "data", Value(Crypto::base64_encode(Bytes(17, 1)))); }},
        {"cipher cut by a block",
         [&](Value& e) {
             Bytes cipher = *Crypto::base64_decode(data);
             // Removing 16 bytes leaves the remainder of the length by 16 unchanged, unlike the
             // 17-byte case, so a check for whole blocks does not catch this one.
             cipher.resize(cipher.size() - 16);
             set_member(e, "data", Value(Crypto::base64_encode(cipher)));
         }},
        {"one cipher byte changed",
         [&](Value& e) {
             Bytes cipher = *Crypto::base64_decode(data);
             // One flipped bit keeps the length and the base64 form valid, so only a check of the
             // content can refuse it.
             cipher[cipher.size() / 2] ^= 1;
             set_member(e, "data", Value(Crypto::base64_encode(cipher)));
         }},
        {"not base64", [](Value& e) { set_member(e, "data", Value("@@@@")); }},
    };
    for (const auto& [label, damage] : cases) {
        Value envelope = sealed;
        damage(envelope);
        EXPECT_EQ(CloudEnvelope::unseal(envelope, code_of('a')).size(), 0u) << label;
    }
    EXPECT_EQ(CloudEnvelope::unseal(Value("not a record"), code_of('a')).size(), 0u);
    // This guards the cases above: if sealed had never been able to open, or if an edit had
    // reached it, their refusals would prove nothing.
    EXPECT_EQ(CloudEnvelope::unseal(sealed, code_of('a')), sample_bundle()) << "the undamaged envelope opens";
}
