#include "progression/profile_file.hpp"

#include <algorithm>

#include "platform/json.hpp"
#include "platform/json_file.hpp"
#include "progression/whole_number.hpp"

namespace {
constexpr double BANK_LIMIT = 1e15;

std::int64_t whole(const Value* value) {
    return value ? WholeNumber::read(*value, -BANK_LIMIT, BANK_LIMIT).value_or(0) : 0;
}

std::optional<std::int64_t> profile_integer(const Value* value) {
    if (!value) return std::nullopt;
    return WholeNumber::read(*value, 0, static_cast<double>(Cosmetics::LIMIT));
}

std::string text_form(const Value& value) {
    if (value.is_string()) return value.as_string();
    std::string error;
    const std::optional<Json::Document> document = Json::from_value(value, error);
    return document ? Json::dump(*document) : std::string();
}

std::optional<AchievementCounters> ledger_entry(const Value& value) {
    AchievementCounters counters;
    for (const AchievementField& field : Cosmetics::ACHIEVEMENT_FIELDS) {
        const std::optional<std::int64_t> count = profile_integer(value.get(field.name));
        if (!count) return std::nullopt;
        counters.*field.member = *count;
    }
    return counters;
}

void take_bank_state(const Value& file, ProfileFields& into) {
    const Value* bank = file.get("bank_state");
    if (!bank) return;
    into.bank_state = BankState{};
    if (const Value* account = bank->get("account_id")) into.bank_state.account_id = account->as_string();
    into.bank_state.revision = whole(bank->get("revision"));
    into.bank_state.total = whole(bank->get("total"));
    into.bank_state.debt = whole(bank->get("debt"));
}

void take_records(const Value& file, ProfileFields& into) {
    if (const Value* clear = file.get("highest_clear")) {
        if (const auto value = profile_integer(clear)) into.highest_clear = *value;
    } else {
        into.highest_clear = 0;
    }
    if (const Value* level = file.get("highest_level")) {
        if (const auto value = profile_integer(level)) into.highest_level = std::max<std::int64_t>(1, *value);
    } else {
        into.highest_level = 1;
    }
    const Value* name = file.get("username");
    into.username = Cosmetics::clean_name(name ? text_form(*name) : std::string(Cosmetics::DEFAULT_NAME));
    const Value* model = file.get("model");
    into.model_id = model && CosmeticCatalog::model(model->as_string()) ? model->as_string() : "runner";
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

void take_run_ledger(const Value& file, ProfileFields& into) {
    into.achievement_runs.clear();
    const Value* stored = file.get("achievement_runs");
    const Value::Dictionary* entries = stored ? stored->as_dictionary() : nullptr;
    if (!entries || entries->size() > Cosmetics::RUN_LEDGER_LIMIT) return;
    for (const auto& [key, value] : *entries) {
        if (!Cosmetics::valid_run_key(key)) continue;
        if (const auto counters = ledger_entry(value)) into.achievement_runs.emplace_back(key, *counters);
    }
}

// The whole-file checks: a file that fails any of them is refused and the next candidate
// is tried. The other keys are checked one by one while the file is taken.
bool passes_file_checks(const Value& file) {
    if (!file.is_dictionary()) return false;
    const Value* version = file.get("version");
    if (!version || WholeNumber::read(*version, 0, ProfileFile::VERSION) != ProfileFile::VERSION)
        return false;
    const Value* wallet = file.get("wallet");
    const Value* lifetime = file.get("lifetime");
    if (!wallet || !lifetime || !Cosmetics::valid_integer(*wallet) || !Cosmetics::valid_integer(*lifetime))
        return false;
    const Value* bank = file.get("bank_state");
    return !bank || Cosmetics::valid_bank_state(*bank);
}

void take_items(const Value& file, ProfileFields& into) {
    into.owned.clear();
    const Value* stored_owned = file.get("owned");
    const Value::Array* owned = stored_owned ? stored_owned->as_array() : nullptr;
    for (const Value& element : owned ? *owned : Value::Array{}) {
        const std::string id = element.as_string();
        const bool taken = std::find(into.owned.begin(), into.owned.end(), id) != into.owned.end();
        if (element.is_string() && CosmeticCatalog::item(id) && !taken) into.owned.push_back(id);
    }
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

std::optional<Value> ProfileFile::parse(ByteView bytes) { return JsonFile::parse(bytes, passes_file_checks); }

// Field by field, in the order the file's meaning requires (counters before the unlock
// fallbacks that read them).
ProfileFields ProfileFile::fields_from(const Value& file, ProfileFields into) {
    take_bank_state(file, into);
    into.wallet = *profile_integer(file.get("wallet"));
    into.lifetime = *profile_integer(file.get("lifetime"));
    if (!file.get("bank_state")) into.lifetime = std::max(into.lifetime, into.wallet);
    take_records(file, into);
    take_achievements(file, into);
    take_run_ledger(file, into);
    if (!Cosmetics::model_unlocked_with(into.model_id, into.achievements)) into.model_id = "runner";
    take_items(file, into);
    if (!Cosmetics::class_unlocked_with(into.equipped["class"], into.achievements))
        into.equipped["class"] = "standard";
    into.duel_at_risk = profile_integer(file.get("duel_at_risk")).value_or(0);
    into.run_at_risk = profile_integer(file.get("run_at_risk")).value_or(0);
    return into;
}

Value ProfileFile::record(const ProfileFields& fields) {
    Value::Dictionary bank{{"account_id", Value(fields.bank_state.account_id)},
                           {"revision", Value(fields.bank_state.revision)},
                           {"total", Value(fields.bank_state.total)},
                           {"debt", Value(fields.bank_state.debt)}};
    Value::Dictionary counters;
    for (const AchievementField& field : Cosmetics::ACHIEVEMENT_FIELDS)
        counters.set(std::string(field.name), Value(fields.achievements.*field.member));
    Value::Dictionary runs;
    for (const auto& [key, run] : fields.achievement_runs) {
        Value::Dictionary entry;
        for (const AchievementField& field : Cosmetics::ACHIEVEMENT_FIELDS)
            entry.set(std::string(field.name), Value(run.*field.member));
        runs.set(key, Value(std::move(entry)));
    }
    Value::Array items;
    for (const std::string& id : fields.owned) items.emplace_back(id);
    Value::Dictionary choices;
    for (std::string_view kind : Cosmetics::EQUIP_KINDS)
        choices.set(std::string(kind), Value(fields.equipped.find(kind)->second));

    return Value(Value::Dictionary{{"version", Value(VERSION)},
                                   {"bank_state", Value(std::move(bank))},
                                   {"wallet", Value(fields.wallet)},
                                   {"lifetime", Value(fields.lifetime)},
                                   {"highest_clear", Value(fields.highest_clear)},
                                   {"highest_level", Value(fields.highest_level)},
                                   {"username", Value(fields.username)},
                                   {"model", Value(fields.model_id)},
                                   {"achievements", Value(std::move(counters))},
                                   {"achievement_runs", Value(std::move(runs))},
                                   {"owned", Value(std::move(items))},
                                   {"equipped", Value(std::move(choices))},
                                   {"duel_at_risk", Value(fields.duel_at_risk)},
                                   {"run_at_risk", Value(fields.run_at_risk)}});
}
