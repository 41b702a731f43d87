#include "progression/profile_file.hpp"

#include <algorithm>
#include <ctime>

#include "platform/field_table.hpp"
#include "platform/json.hpp"
#include "platform/json_file.hpp"
#include "progression/store.hpp"
#include "platform/whole_number.hpp"

// The link's and a run's own tables, which the profile's table reaches through these.
template <>
const FieldTable<BankState>& table_for<BankState>();
template <>
const FieldTable<AchievementCounters>& table_for<AchievementCounters>();

namespace {
constexpr std::string_view FILE_NAME = "vesk-profile.json";
constexpr std::string_view FIRST_MODEL = "runner";  // every pilot's until another unlocks
constexpr double COUNT_LIMIT = static_cast<double>(Cosmetics::LIMIT);
constexpr Limits COUNT{.min = 0, .max = COUNT_LIMIT, .integral = true};
constexpr Limits BY_STEP{.read_by_step = true};

std::optional<std::int64_t> profile_integer(const Value* value) {
    if (!value) return std::nullopt;
    return WholeNumber::read(*value, 0, COUNT_LIMIT);
}

std::string text_form(const Value& value) {
    if (value.is_string()) return value.as_string();
    std::string error;
    return Json::write(value, error).value_or("");
}

bool account_id(const Value& id) { return Cosmetics::valid_account_id(id.as_string()); }

// A crew-bank link is all four keys or none (an account never linked).
bool whole_link(const Value& bank, Refusal& refused) {
    const Value::Dictionary& entries = *bank.as_dictionary();
    if (entries.empty()) return true;
    for (const auto& field : table_for<BankState>().rows())
        if (!entries.get(field.key)) {
            refused = Refusal{std::string(field.key), "missing"};
            return false;
        }
    if (entries.size() == table_for<BankState>().rows().size()) return true;
    refused = Refusal{"", "holds other entries"};
    return false;
}

const FieldTable<BankState> BANK_TABLE(
    {
        {"account_id",
         &BankState::account_id,
         {.rule = account_id, .rule_fails = "not 32 lower-case hex digits"},
         false},
        {"revision", &BankState::revision, {.min = 0, .max = Cosmetics::BANK_LIMIT, .integral = true}, false},
        {"total",
         &BankState::total,
         {.min = -Cosmetics::BANK_LIMIT, .max = Cosmetics::BANK_LIMIT, .integral = true},
         false},
        {"debt", &BankState::debt, {.min = 0, .max = Cosmetics::DEBT_LIMIT, .integral = true}, false},
    },
    whole_link);

// A run's counters, one row for each achievement field.
const FieldTable<AchievementCounters> COUNTERS_TABLE([] {
    std::vector<FieldTable<AchievementCounters>::Field> rows;
    for (const AchievementField& field : Cosmetics::ACHIEVEMENT_FIELDS)
        rows.push_back({field.name, field.member, COUNT});
    return rows;
}());

bool known_model(const Value& id) { return CosmeticCatalog::model(id.as_string()) != nullptr; }
bool catalog_item(const Value& id) { return CosmeticCatalog::item(id.as_string()) != nullptr; }
bool run_key(std::string_view key, const Value&) { return Cosmetics::valid_run_key(key); }

Value first_model(const Value&) { return Value(FIRST_MODEL); }
Value no_entries(const Value&) { return Value(Value::Dictionary{}); }
Value no_items(const Value&) { return Value(Value::Array{}); }
Value nothing_at_risk(const Value&) { return Value(0); }

// The profile file, in its written key order. Version, wallet, lifetime and the crew-bank
// link refuse a file whole; the other keys are lenient, and those whose reading needs other
// keys first are read by the steps of `fields_from`.
const FieldTable<ProfileFields, BankState, AchievementCounters> PROFILE_TABLE({
    {"version",
     Fixed{ProfileFile::VERSION},
     {.min = ProfileFile::VERSION, .max = ProfileFile::VERSION, .integral = true}},
    {"bank_state", &ProfileFields::bank_state, {}, false},
    {"wallet", &ProfileFields::wallet, COUNT},
    {"lifetime", &ProfileFields::lifetime, COUNT},
    // A stored record out of its range or of another kind refuses the file: read as a new
    // pilot's, it would be written over the .bak at the second save. Older files lack them.
    {"highest_clear", &ProfileFields::highest_clear, COUNT, false},
    {"highest_level", &ProfileFields::highest_level, COUNT, false},
    {"username", &ProfileFields::username, BY_STEP},
    {"model", &ProfileFields::model_id, {.rule = known_model, .lenient = true}, false, first_model},
    {"achievements", &ProfileFields::achievements, BY_STEP},
    {"achievement_runs",
     &ProfileFields::achievement_runs,
     {.max_count = Cosmetics::RUN_LEDGER_LIMIT,
      .rule_fails = "not a run key",
      .entry_rule = run_key,
      .lenient = true},
     false,
     no_entries},
    {"owned",
     &ProfileFields::owned,
     {.rule = catalog_item, .distinct = true, .lenient = true},
     false,
     no_items},
    {"equipped", &ProfileFields::equipped, {.keys = Cosmetics::EQUIP_KINDS, .read_by_step = true}},
    {"duel_at_risk",
     &ProfileFields::duel_at_risk,
     {.min = 0, .max = COUNT_LIMIT, .integral = true, .lenient = true},
     false,
     nothing_at_risk},
    {"run_at_risk",
     &ProfileFields::run_at_risk,
     {.min = 0, .max = COUNT_LIMIT, .integral = true, .lenient = true},
     false,
     nothing_at_risk},
});

// A missing record is a new pilot's; a stored one passed the table's check.
void take_records(const Value& file, ProfileFields& into) {
    if (!file.get("highest_clear")) into.highest_clear = 0;
    into.highest_level = file.get("highest_level") ? std::max<std::int64_t>(1, into.highest_level) : 1;
    const Value* name = file.get("username");
    into.username = Cosmetics::clean_name(name ? text_form(*name) : std::string(Cosmetics::DEFAULT_NAME));
}

// Older files had no counters: sectors and bosses are seeded from the best room cleared.
void take_achievements(const Value& file, ProfileFields& into) {
    into.achievements = {0, std::min<std::int64_t>(12, into.highest_clear),
                         std::min<std::int64_t>(2, into.highest_clear / 6), 0};
    const Value* stored = file.get("achievements");
    if (!stored || !stored->is_dictionary()) return;
    for (const AchievementField& field : Cosmetics::ACHIEVEMENT_FIELDS)
        if (const auto count = profile_integer(stored->get(field.name)))
            into.achievements.*field.member = std::min(*count, Cosmetics::ACHIEVEMENT_CAPS.*field.member);
}

// Only owned items of the right kind are equipped; another choice keeps the current one.
void take_equipped(const Value& file, ProfileFields& into) {
    const Value* equipped = file.get("equipped");
    if (!equipped || !equipped->is_dictionary()) return;
    for (std::string_view kind : Cosmetics::EQUIP_KINDS) {
        const Value* stored = equipped->get(kind);
        if (!stored || !stored->is_string()) continue;
        const std::string id = stored->as_string();
        const CatalogEntry* entry = CosmeticCatalog::item(id);
        const bool owned = std::find(into.owned.begin(), into.owned.end(), id) != into.owned.end();
        if (entry && entry->kind == kind && owned) into.equipped[std::string(kind)] = id;
    }
}

}  // namespace

template <>
const FieldTable<BankState>& table_for<BankState>() {
    return BANK_TABLE;
}

template <>
const FieldTable<AchievementCounters>& table_for<AchievementCounters>() {
    return COUNTERS_TABLE;
}

std::optional<Value> ProfileFile::parse(ByteView bytes, std::string& reason) {
    const auto check = [](const Value& file, std::string& why) { return valid(file, why); };
    return JsonFile::parse(bytes, check, reason);
}

bool ProfileFile::valid(const Value& file, std::string& reason) { return PROFILE_TABLE.valid(file, reason); }

// The table's keys first, then the steps in the order the file's meaning requires (counters
// before the unlock fallbacks that read them, owned items before the equipped ones).
ProfileFields ProfileFile::fields_from(const Value& file, ProfileFields into) {
    PROFILE_TABLE.read(file, into);
    // Before the crew bank, nothing was ever spent from the lifetime total.
    if (!file.get("bank_state")) into.lifetime = std::max(into.lifetime, into.wallet);
    take_records(file, into);
    take_achievements(file, into);
    if (!Cosmetics::model_unlocked_with(into.model_id, into.achievements))
        into.model_id = std::string(FIRST_MODEL);
    take_equipped(file, into);
    if (!Cosmetics::class_unlocked_with(into.equipped["class"], into.achievements))
        into.equipped["class"] = "standard";
    return into;
}

Value ProfileFile::record(const ProfileFields& fields) { return Value(PROFILE_TABLE.to_dictionary(fields)); }

bool ProfileFile::valid_bank_state(const Value& bank) {
    return bank.is_dictionary() && BANK_TABLE.valid(bank);
}

ProfileFile::Loaded ProfileFile::load(FileStore& files, const std::string& path, const std::string& stamp) {
    const Store::Options options{
        .file_name = FILE_NAME, .max_bytes = Cosmetics::MAX_FILE_BYTES, .parse = parse};
    const Store::Loaded file = Store::load(files, path, options, stamp);
    Loaded loaded{file.record, file.from_backup, {}, {}};
    for (const Store::Path& kept : file.kept) loaded.kept_aside.push_back(kept.filename().string());
    for (const Store::Path& refused : file.not_kept) loaded.not_kept.push_back(refused.filename().string());
    return loaded;
}
