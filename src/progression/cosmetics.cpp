/*
 * Keeps the player's profile in memory and in step with its file. Most operations run through
 * `change_and_save`, which copies the ProfileFields part, applies the change, calls `save` and
 * puts the copy back on failure. `secure_pool` differs: its change stays in play and
 * `retry_pending_save` gets it written later. Shards earned in a run or duel enter the wallet at
 * once and are also counted in an at-risk pool, which is then cleared by `secure_run` or
 * `finish_duel`, or charged by a penalty that `load_profile` applies to a pool left from the last
 * session. Results reach the player through one notice text with a queue behind it.
 */
#include "progression/cosmetics.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/geometry.hpp"
#include "platform/json_file.hpp"
#include "platform/whole_number.hpp"
#include "progression/event_ledger.hpp"
#include "progression/profile_file.hpp"
#include "progression/purchase.hpp"

namespace {
constexpr double RAINBOW_PERIOD_TICKS = 240;

constexpr std::string_view BACKUP_NOTICE = "Recovered saved cosmetics from backup.";
constexpr std::string_view FOLDER_NOTICE = "Save folder is not writable. Keep the game in a writable folder.";
constexpr std::string_view WRITE_NOTICE = "Could not save cosmetic progress.";
constexpr std::string_view BACKUP_FAILED_NOTICE = "Could not back up cosmetic progress.";
constexpr std::string_view RENAME_NOTICE = "Could not finish saving cosmetic progress.";

// The length must match exactly, so a longer text with a valid start is refused. With
// `lower_only`, "AB" fails where "ab" passes.
bool is_hex_text(std::string_view text, std::size_t length, bool lower_only) {
    if (text.size() != length) return false;
    return std::all_of(text.begin(), text.end(), [&](char c) {
        const bool digit = c >= '0' && c <= '9';
        const bool lower = c >= 'a' && c <= 'f';
        const bool upper = c >= 'A' && c <= 'F';
        return digit || lower || (upper && !lower_only);
    });
}

// The file store reports which step failed only in its message; the profile tells the
// player which of the three write steps it was. A value that cannot become JSON is a
// failed write.
std::string_view write_failure_notice(const std::string& error) {
    // These prefixes have to match the file store's wording. A message reworded there would fall
    // through to the general write notice without any error here.
    if (error.starts_with("cannot copy")) return BACKUP_FAILED_NOTICE;
    if (error.starts_with("cannot replace") || error.starts_with("cannot look for")) return RENAME_NOTICE;
    return WRITE_NOTICE;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The two players' choices a link carries: exactly two, each passing `valid`.
bool pair_of(const Value& value, bool (*valid)(const Value&)) {
    // `as_array` is called only on an array, and the size is tested before either element is read,
    // so a short list is refused without touching it.
    const Value::Array* list = value.is_array() ? value.as_array() : nullptr;
    return list && list->size() == 2 && valid((*list)[0]) && valid((*list)[1]);
}

// The result points into the caller's table, so that table must outlive it; the goal tables passed
// here are static constants.
const UnlockGoal* find_goal(std::span<const UnlockGoal> goals, std::string_view id) {
    for (const UnlockGoal& goal : goals)
        if (goal.id == id) return &goal;
    return nullptr;
}

bool goal_reached(const UnlockGoal& goal, const AchievementCounters& counters) {
    return counters.*goal.stat >= goal.target;
}

// An id without a goal of its own is open from the start.
bool goal_open(std::span<const UnlockGoal> goals, std::string_view id, const AchievementCounters& counters) {
    // An unknown id finds no goal either and would read as open, so callers check first that the
    // id names a real class or model.
    const UnlockGoal* goal = find_goal(goals, id);
    return !goal || goal_reached(*goal, counters);
}
}  // namespace

Cosmetics::Cosmetics() {
    // Kind and default are paired by index, so the two arrays must keep the same order: index 0
    // gives palette "classic", index 6 gives class "standard". Lookups such as `color` dereference
    // the found entry without a test and rely on each kind being present.
    for (std::size_t i = 0; i < EQUIP_KINDS.size(); ++i)
        equipped[std::string(EQUIP_KINDS[i])] = std::string(EQUIP_DEFAULTS[i]);
}

// == Store ==

void Cosmetics::load_profile() {
    // A memory-only profile reads nothing and keeps the constructor's values.
    if (memory_only) return;
    const ProfileFile::Loaded loaded =
        ProfileFile::load(files, path, FileStore::utc_stamp(std::time(nullptr)));
    // The cast assigns only the ProfileFields part, leaving the path, notices, file store and
    // retry state of this object as they are.
    if (loaded.file) static_cast<ProfileFields&>(*this) = ProfileFile::fields_from(*loaded.file, *this);
    std::string told = loaded.from_backup ? std::string(BACKUP_NOTICE) : "";
    // Collects the loading messages into one text with a space between them, because `notice`
    // replaces the text shown rather than adding to it.
    const auto tell = [&](std::string text) { told += (told.empty() ? "" : " ") + text; };
    if (!loaded.kept_aside.empty()) tell("Unusable profile kept as " + joined(loaded.kept_aside) + ".");
    if (!loaded.not_kept.empty())
        tell("Unusable profile " + joined(loaded.not_kept) + " could not be kept aside.");
    // A pool still at risk means the last process ended mid-run or mid-duel.
    if (duel_at_risk > 0) disconnect_penalty();
    // Runs after the duel penalty, so it can take only what that one left. With a wallet of 100
    // and 200 in each pool, the duel costs 70 and the run the remaining 30, not another 70.
    if (run_at_risk > 0) run_disconnect_penalty();
    // The penalty's own notice, when there is one, follows what loading found.
    if (!told.empty()) notice(told + (notice().empty() ? "" : " " + notice()));
}

void Cosmetics::retry_pending_save(double dt) {
    if (!pending_save) return;
    retry_left -= dt;
    if (retry_left > 0.0) return;
    // The wait is reset before the attempt, so a failed save is followed by a full interval
    // instead of a new attempt each frame.
    retry_left = SAVE_RETRY_SECONDS;
    save();
}

// Any successful save settles a pending one, whichever operation asked for it, since the whole
// profile is written each time. A failed save leaves `pending_save` as it was; only `secure_pool`
// sets it.
bool Cosmetics::save() {
    if (memory_only) {
        // With no file to fall behind, a memory-only profile reports success, so `change_and_save`
        // keeps its changes.
        pending_save = false;
        return true;
    }
    // The folder is made here rather than by JsonFile::save: its failure has a notice of its own.
    std::string error;
    if (!files.ensure_dir(std::filesystem::path(path).parent_path(), error)) {
        notice(std::string(FOLDER_NOTICE));
        return false;
    }
    if (!JsonFile::write(files, path, profile_data(), error)) {
        notice(std::string(write_failure_notice(error)));
        return false;
    }
    pending_save = false;
    return true;
}

Value Cosmetics::profile_data() const { return ProfileFile::record(*this); }

std::string Cosmetics::file_beside(std::string_view file_name) const {
    return (std::filesystem::path(path).parent_path() / file_name).string();
}

bool Cosmetics::change_and_save(const std::function<void()>& change) {
    // Only the profile fields are copied and restored. `change` must therefore not touch other
    // members, which would stay changed after a failed save; the notice that `save` sets on
    // failure survives for the same reason.
    const ProfileFields before = *this;
    change();
    if (save()) return true;
    static_cast<ProfileFields&>(*this) = before;
    return false;
}

// == Wallet ==

std::int64_t Cosmetics::award(std::int64_t amount) {
    // Debt is served before the wallet. An amount of 100 against a debt of 30 repays 30 and
    // credits 70. A negative amount counts as 0 here, so it can never increase the debt.
    const std::int64_t repaid = std::min(std::max<std::int64_t>(0, amount), bank_state.debt);
    // The upper bound is the room left below LIMIT; shards beyond it are dropped and do not count
    // towards `lifetime` either.
    const std::int64_t credited = std::clamp<std::int64_t>(amount - repaid, 0, LIMIT - wallet);
    if (credited + repaid <= 0) return 0;
    const bool saved = change_and_save([&] {
        wallet += credited;
        bank_state.debt -= repaid;
        lifetime = std::min(LIMIT, lifetime + credited + repaid);
    });
    // Only the wallet's share is returned, so 0 does not always mean that nothing happened: 20
    // shards against a debt of 30 return 0 but bring the debt down to 10.
    return saved ? credited : 0;
}

std::int64_t Cosmetics::award_run(std::int64_t amount) {
    return award_at_risk(&ProfileFields::run_at_risk, amount);
}

std::int64_t Cosmetics::award_duel(std::int64_t amount) {
    return award_at_risk(&ProfileFields::duel_at_risk, amount);
}

std::int64_t Cosmetics::award_at_risk(std::int64_t ProfileFields::*pool, std::int64_t amount) {
    // Kept by hand because the copy in `change_and_save` is taken after the pool is raised, so its
    // restore would bring back the raised pool.
    const std::int64_t pool_before = this->*pool;
    // Raised before the award's save, so the file it writes already holds the pool.
    this->*pool += std::clamp<std::int64_t>(amount - bank_state.debt, 0, LIMIT - wallet);
    // The pool was raised by the same figure `award` is about to credit: the amount less the debt,
    // held between 0 and the room left in the wallet. The two calculations must stay alike, or the
    // penalty would be charged on shards that were never credited.
    const std::int64_t credited = award(amount);
    // Zero means a failed save or an award that added nothing to the wallet. In the second case
    // the pool was raised by 0, so putting it back changes nothing.
    if (credited == 0) this->*pool = pool_before;
    return credited;
}

SpendResult Cosmetics::spend(std::int64_t amount) {
    // Zero is refused as well, before the wallet is looked at.
    if (amount <= 0) return SpendResult::bad_amount;
    if (wallet < amount) return SpendResult::short_of_shards;
    const bool saved = change_and_save([&] {
        wallet -= amount;
        // Shards at risk are spent first, which lowers a later penalty. With 100 in the wallet and
        // 60 at risk, spending 50 leaves 50 and 10; spending 80 leaves 20 and 0. The duel pool is
        // not touched.
        run_at_risk = std::max<std::int64_t>(0, run_at_risk - amount);
    });
    return saved ? SpendResult::spent : SpendResult::not_saved;
}

bool Cosmetics::secure_run() { return secure_pool(&ProfileFields::run_at_risk); }

bool Cosmetics::finish_duel() { return secure_pool(&ProfileFields::duel_at_risk); }

bool Cosmetics::secure_pool(std::int64_t ProfileFields::*pool) {
    // Set directly and not through `change_and_save`, whose restore would put the pool back and
    // expose secured shards to a penalty.
    this->*pool = 0;
    if (save()) return true;
    // Left unsaved, the file keeps the old pool and the next start would charge it.
    pending_save = true;
    retry_left = SAVE_RETRY_SECONDS;
    return false;
}

std::int64_t Cosmetics::run_disconnect_penalty() {
    return charge_penalty(&ProfileFields::run_at_risk, "Early exit", ". Cleared sectors stay banked.");
}

std::int64_t Cosmetics::disconnect_penalty() {
    return charge_penalty(&ProfileFields::duel_at_risk, "Duel disconnect", "");
}

std::int64_t Cosmetics::charge_penalty(std::int64_t ProfileFields::*pool, std::string_view reason,
                                       std::string_view ending) {
    const std::int64_t risk = this->*pool;
    // Integer division rounds the loss down: 99 at risk gives 3465 / 100, so 34. The wallet caps
    // it, since shards at risk may already have been spent and the wallet must not go negative.
    const std::int64_t lost = std::min(wallet, risk * PENALTY_PERCENT / 100);
    // The loss and the cleared pool go into one save, so the file cannot hold the loss with the
    // pool still open to a second charge.
    const bool saved = change_and_save([&] {
        wallet -= lost;
        this->*pool = 0;
    });
    // After a failed save the pool is back at its old value and still open to the penalty. The
    // notice from `save` stays on show.
    if (!saved) return 0;
    // "Kept" is the rest of the pool, not the wallet: 200 at risk with enough in the wallet reads
    // as lost 70, kept 130. A loss of 0 is not announced.
    if (lost > 0)
        notice(std::string(reason) + ": lost " + std::to_string(lost) + " shards / kept " +
               std::to_string(risk - lost) + std::string(ending));
    return lost;
}

Value Cosmetics::bonus(double health, double maximum, double seconds, bool boss_room) {
    // The divisor is at least 1, so a maximum of 0 cannot divide by zero, and the clamp keeps
    // health above the maximum from earning more than the full bonus.
    const double ratio = std::clamp(health / std::max(1.0, maximum), 0.0, 1.0);
    const double target = boss_room ? BOSS_TARGET_SECONDS : ROOM_TARGET_SECONDS;
    // Falls evenly from 1 at zero seconds to 0 at the target time and stays there. A normal room
    // cleared in 30 of 75 seconds gives 0.6, so 36 speed shards; with half health (20) and the
    // flat 10 the total is 66.
    const double speed_share = std::clamp(1.0 - std::max(0.0, seconds) / target, 0.0, 1.0);
    // std::round takes halves away from zero, as the bonus rules want.
    const auto health_part = static_cast<std::int64_t>(std::round(HEALTH_BONUS * ratio));
    const auto speed_part = static_cast<std::int64_t>(std::round(SPEED_BONUS * speed_share));
    const std::int64_t clear = boss_room ? BOSS_CLEAR_BONUS : ROOM_CLEAR_BONUS;
    Value record = Value(Value::Dictionary{});
    record.set("health", Value(health_part));
    record.set("speed", Value(speed_part));
    record.set("clear", Value(clear));
    record.set("total", Value(health_part + speed_part + clear));
    record.set("seconds", Value(seconds));
    record.set("health_percent", Value(static_cast<std::int64_t>(std::round(100.0 * ratio))));
    return record;
}

bool Cosmetics::apply_bank_wallet(const Value& record) {
    // Each field is fetched only from a dictionary, so a record of any other type leaves three
    // null pointers and is refused by the test below. The empty account id needs its own test
    // there because `valid_account_id` accepts it.
    const Value* account = record.is_dictionary() ? record.get("account_id") : nullptr;
    const Value* revision_value = record.is_dictionary() ? record.get("revision") : nullptr;
    const Value* total_value = record.is_dictionary() ? record.get("total") : nullptr;
    if (!account || !account->is_string() || account->as_string().empty() ||
        !valid_account_id(account->as_string()) || !revision_value || !bank_number(*revision_value) ||
        !total_value || !bank_number(*total_value, BANK_LIMIT, true))
        return false;
    const std::string& id = account->as_string();
    // The results are dereferenced directly, which relies on the checks above having used the same
    // ranges.
    const std::int64_t revision = *WholeNumber::read(*revision_value, 0, BANK_LIMIT);
    const std::int64_t total = *WholeNumber::read(*total_value, -BANK_LIMIT, BANK_LIMIT);
    // A profile without an account takes the first one that arrives; after that, records of other
    // accounts are refused.
    if (!bank_state.account_id.empty() && bank_state.account_id != id) return false;
    if (revision < bank_state.revision) return true;  // an old record: already applied
    // One revision can stand for one total only, so the same number with a different total is a
    // conflict and not an update.
    if (revision == bank_state.revision && total != bank_state.total) return false;
    // Up to 2e15 each way, far inside 64 bits.
    const std::int64_t delta = total - bank_state.total;
    // Only the difference from the last applied total moves, so shards earned locally are kept.
    // Wallet 100, no debt and a total going from 500 to 350 give a delta of -150 and a net of -50:
    // the wallet becomes 0 and the debt 50.
    const std::int64_t net = wallet - bank_state.debt + delta;
    if (net > LIMIT) return false;
    // A repeat of the record already applied succeeds without a write. The account is part of the
    // test, so a first record with revision 0 and total 0 still gets its account id saved.
    if (bank_state.account_id == id && revision == bank_state.revision && delta == 0) return true;
    const bool saved = change_and_save([&] {
        wallet = std::max<std::int64_t>(0, net);
        // A transfer out that the wallet cannot cover becomes debt, repaid by later awards.
        bank_state = {id, revision, total, std::max<std::int64_t>(0, -net)};
        // Neither pool may exceed the wallet after a transfer out, so shards that have left can no
        // longer be charged.
        run_at_risk = std::min(run_at_risk, wallet);
        duel_at_risk = std::min(duel_at_risk, wallet);
    });
    if (!saved) return false;
    if (delta != 0)
        notice("CREW BANK / " + std::string(delta > 0 ? "+" : "") + std::to_string(delta) + " SHARDS");
    return true;
}

// == Notice ==

void Cosmetics::notice(std::string text) {
    // An empty text also ends the display time, which makes `notice("")` a way to clear it. Queued
    // texts are not affected.
    notice_left = text.empty() ? 0.0 : NOTICE_SECONDS;
    notice_text = std::move(text);
}

void Cosmetics::queue_notice(std::string text) {
    if (text.empty()) return;
    if (notice_text.empty())
        notice(std::move(text));
    else
        queued_notices.push_back(std::move(text));
}

void Cosmetics::advance_notice(double dt) {
    // Stops at 0, so a long frame cannot leave a negative time. At most one queued text is taken
    // per call, and it starts with the full NOTICE_SECONDS.
    notice_left = std::max(0.0, notice_left - dt);
    if (notice_left > 0.0) return;
    notice_text.clear();
    if (queued_notices.empty()) return;
    notice(std::move(queued_notices.front()));
    queued_notices.pop_front();
}

double Cosmetics::notice_alpha() const { return std::clamp(notice_left, 0.0, 1.0); }

// == Items ==

bool Cosmetics::owns(std::string_view id) const {
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

bool Cosmetics::acquire(std::string_view id) {
    const CatalogEntry* entry = item(id);
    if (!entry) return false;
    const std::string name(entry->name);
    // The class goal is tested before the level and the price, and also for a class already owned,
    // so owning it does not get round the lock.
    if (entry->kind == "class" && !class_unlocked(id)) {
        notice("CLASS LOCKED / " + class_requirement(id));
        return false;
    }
    if (highest_level < entry->unlock) {
        notice("Reach equipment unlock level " + std::to_string(entry->unlock) + " to unlock " + name + ".");
        return false;
    }
    // Paid as every store pays, so the shards of a run at risk go first here too.
    const bool buying = !owns(id);
    // Worked out before the purchase and used only in the too-few-shards notice, where it is the
    // amount still missing.
    const std::int64_t shortfall = entry->price - wallet;
    // These copies serve the undo step, which puts back only the two fields the change step
    // touches.
    const auto owned_before = owned;
    const auto equipped_before = equipped;
    const Purchase::Steps steps{
        .change =
            [&] {
                if (buying) owned.emplace_back(id);
                equipped[std::string(entry->kind)] = std::string(id);
            },
        .save = [this] { return save(); },
        .undo =
            [&] {
                owned = owned_before;
                equipped = equipped_before;
            },
    };
    // An item already owned is passed on at price 0, so choosing it again equips it without paying
    // twice.
    const Purchase::Outcome outcome = Purchase(*this).buy(buying ? entry->price : 0, steps);
    if (outcome == Purchase::Outcome::too_few_shards) {
        notice("Need " + std::to_string(shortfall) + " more Vesk Shards.");
        return false;
    }
    // Other outcomes add no notice here, which leaves any text set during the purchase on show.
    if (outcome != Purchase::Outcome::paid) return false;
    std::string use = " Cosmetic only.";
    if (entry->kind == "class") use = " Used in your next run or Duel.";
    if (entry->kind == "weapon" || entry->kind == "ability") use = " Used in your next Vault run.";
    notice(name + " equipped." + use);
    return true;
}

void Cosmetics::reset_look() {
    // Only the four look kinds are reset. Weapon, ability and class stay equipped, and `owned` is
    // not touched.
    const bool saved = change_and_save([&] {
        equipped["palette"] = "classic";
        equipped["halo"] = "none";
        equipped["trail"] = "none";
        equipped["bullet"] = "rig_rounds";
    });
    if (saved) notice("Classic look restored. Purchases and currency kept.");
}

std::string Cosmetics::color() const {
    // An id that is missing from the catalog or belongs to another kind falls back to the classic
    // color.
    const CatalogEntry* palette = item(equipped.find("palette")->second);
    return palette && palette->kind == "palette" ? std::string(palette->color) : std::string(CLASSIC_COLOR);
}

std::string Cosmetics::bullet_color(std::uint64_t physics_ticks) const {
    return shot_color(equipped.find("bullet")->second, color(), physics_ticks);
}

std::string Cosmetics::shot_color(std::string_view style, std::string_view fallback,
                                  std::uint64_t physics_ticks) {
    if (style == "rainbow_rounds") {
        // The remainder after whole turns is the hue, from 0 up to but not including 1: tick 60
        // gives 0.25, and so does tick 300.
        const double hue = std::fmod(static_cast<double>(physics_ticks) / RAINBOW_PERIOD_TICKS, 1.0);
        return Color::from_hsv(static_cast<float>(hue), 0.65f, 1.0f).to_hex();
    }
    const CatalogEntry* entry = item(style);
    // An unknown style, an item of another kind or a bullet style without a color of its own takes
    // the caller's fallback, which `bullet_color` sets to the palette color.
    if (entry && entry->kind == "bullet" && !entry->color.empty()) return std::string(entry->color);
    return std::string(fallback);
}

// == Classes ==

std::string Cosmetics::selected_class() const {
    const std::string& chosen = equipped.find("class")->second;
    // A locked choice plays as "standard", but the stored choice is left alone and takes effect
    // again once its goal is met.
    return class_unlocked(chosen) ? chosen : "standard";
}

bool Cosmetics::class_unlocked(std::string_view id) const { return class_unlocked_with(id, achievements); }

bool Cosmetics::class_unlocked_with(std::string_view id, const AchievementCounters& counters) {
    return Classes::valid(id) && goal_open(CLASS_GOALS, id, counters);
}

std::string Cosmetics::class_requirement(std::string_view id) const {
    if (id == "standard") return "Starter class / always available";
    const UnlockGoal* goal = find_goal(CLASS_GOALS, id);
    return goal ? goal_requirement(*goal) : "Unknown class";
}

bool Cosmetics::goal_met(const UnlockGoal& goal) const { return goal_reached(goal, achievements); }

std::string Cosmetics::goal_requirement(const UnlockGoal& goal) const {
    // Progress is held at the target, so 150 kills against a goal of 75 read "75 of 75 / UNLOCKED"
    // and not "150 of 75".
    const std::int64_t progress = std::min(achievements.*goal.stat, goal.target);
    return std::string(goal.detail) + " / " + std::to_string(progress) + " of " +
           std::to_string(goal.target) + (goal_met(goal) ? " / UNLOCKED" : "");
}

// == Name ==

bool Cosmetics::set_username(std::string_view text) {
    const std::string cleaned = clean_name(text);
    return change_and_save([&] { username = cleaned; });
}

// Works byte by byte and keeps only ASCII letters, digits, space, underscore and hyphen, so "
// Ace!7 " becomes "Ace7". Outer spaces go before the cut to NAME_LENGTH and so do not use up its
// room; a name with nothing left becomes the default.
std::string Cosmetics::clean_name(std::string_view text) {
    std::string kept;
    for (char c : text) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit || c == ' ' || c == '_' || c == '-') kept += c;
    }
    const std::size_t first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return std::string(DEFAULT_NAME);
    const std::size_t last = kept.find_last_not_of(' ');
    return kept.substr(first, last - first + 1).substr(0, NAME_LENGTH);
}

// == Models ==

bool Cosmetics::model_unlocked(std::string_view id) const { return model_unlocked_with(id, achievements); }

bool Cosmetics::model_unlocked_with(std::string_view id, const AchievementCounters& counters) {
    return CosmeticCatalog::model(id) && goal_open(MODEL_GOALS, id, counters);
}

std::string Cosmetics::model_requirement(std::string_view id) const {
    const UnlockGoal* goal = find_goal(MODEL_GOALS, id);
    return goal ? goal_requirement(*goal) : "Free starter model / cosmetic only";
}

bool Cosmetics::select_model(std::string_view id) {
    const ModelEntry* model = CosmeticCatalog::model(id);
    if (!model) return false;
    if (!model_unlocked(id)) {
        notice("MODEL LOCKED / " + model_requirement(id));
        return false;
    }
    // The model is stored only after the catalog and goal checks, and the success notice waits for
    // the save so that it cannot cover a save error.
    if (!change_and_save([&] { model_id = std::string(id); })) return false;
    notice(std::string(model->name) + " shape selected. Cosmetic only.");
    return true;
}

// == Levels and achievements ==

void Cosmetics::raise_to(std::int64_t ProfileFields::*field, std::int64_t value) {
    // Values only go up, and an equal value returns early, so repeated reports of the same level
    // or room cause no write.
    if (value <= this->*field) return;
    change_and_save([&] { this->*field = std::min(LIMIT, value); });
}

void Cosmetics::record_level(std::int64_t level) { raise_to(&ProfileFields::highest_level, level); }

void Cosmetics::record_clear(std::int64_t room) { raise_to(&ProfileFields::highest_clear, room); }

bool Cosmetics::record_run_progress(std::string_view key, std::int64_t kills, std::int64_t sectors,
                                    std::int64_t bosses, bool banked) {
    if (!valid_run_key(key) || kills < 0 || sectors < 0 || bosses < 0) return false;
    const AchievementCounters* stored = EventLedger::find(achievement_runs, key);
    const AchievementCounters old = stored ? *stored : AchievementCounters{};
    AchievementCounters latest{kills, sectors, bosses, banked ? 1 : 0};
    AchievementCounters counters = achievements;
    bool changed = false;
    for (const AchievementField& field : ACHIEVEMENT_FIELDS) {
        std::int64_t& value = latest.*field.member;
        // A report lower than the stored one counts as no change. Kills reported as 10, 14, 12 and
        // 14 add 10, 4, 0 and 0. `banks` is 0 or 1, so one run can add a bank only once.
        value = std::max(old.*field.member, value);
        if (value == old.*field.member) continue;
        changed = true;
        // Each cap equals the highest target of its counter in the two goal tables, such as 500
        // kills. A new goal above its cap could never be reached unless the cap is raised too.
        counters.*field.member =
            std::min(ACHIEVEMENT_CAPS.*field.member, counters.*field.member + value - old.*field.member);
    }
    if (!changed) return true;

    const AchievementCounters before = achievements;
    // Counters and ledger entry are saved together. If only the counters were kept, the next
    // report of this run would add the same progress again.
    const bool saved = change_and_save([&] {
        achievements = counters;
        EventLedger::record(achievement_runs, {{std::string(key), latest}}, RUN_LEDGER_LIMIT);
    });
    if (!saved) return false;

    std::string unlocked;
    const auto announce = [&](std::string_view name) {
        unlocked += (unlocked.empty() ? "" : ", ") + std::string(name);
    };
    // Compares the counters before and after, so only goals crossed by this report are named.
    // Reaching 2 bosses announces both the "warden" model and the "artificer" class. The name is
    // read without a null test, so each model goal needs a catalog entry.
    for (const UnlockGoal& goal : MODEL_GOALS)
        if (!goal_reached(goal, before) && goal_met(goal)) announce(CosmeticCatalog::model(goal.id)->name);
    for (const UnlockGoal& goal : CLASS_GOALS)
        if (!goal_reached(goal, before) && goal_met(goal))
            announce(std::string(Classes::stats(goal.id).name) + " class");
    if (!unlocked.empty()) notice("UNLOCKED / " + unlocked);
    return true;
}

void Cosmetics::prime_legacy_run(std::string_view key, std::int64_t sectors, std::int64_t bosses) {
    if (!valid_run_key(key)) return;
    if (EventLedger::contains(achievement_runs, key)) return;
    // Seeds the ledger with progress taken as already counted, never more than the counters hold.
    // With 5 sectors counted and 8 given, 5 are seeded, and a later report of 8 adds the other 3.
    // Kills and banks start at 0 and so count in full.
    const AchievementCounters seeded{0, std::min(achievements.sectors, sectors),
                                     std::min(achievements.bosses, bosses), 0};
    // Changes memory only; the entry reaches the file with the next save.
    EventLedger::record(achievement_runs, {{std::string(key), seeded}}, RUN_LEDGER_LIMIT);
}

void Cosmetics::reconcile_class_progress(const MissionBoard::Counters& counters) {
    const auto counter = [&](std::string_view name) {
        const auto found = counters.find(name);
        // A counter the mission board does not have reads as 0, which cannot raise anything.
        return found != counters.end() ? found->second : 0;
    };
    AchievementCounters raised = achievements;
    // Takes the larger of the two counts instead of their sum, so calling this again adds nothing.
    // `banks` is not raised from the mission board.
    raised.kills = std::min(ACHIEVEMENT_CAPS.kills, std::max(raised.kills, counter("kills")));
    raised.sectors = std::min(ACHIEVEMENT_CAPS.sectors, std::max(raised.sectors, counter("sectors")));
    raised.bosses = std::min(ACHIEVEMENT_CAPS.bosses, std::max(raised.bosses, counter("boss_kills")));
    if (raised != achievements) change_and_save([&] { achievements = raised; });
}

// == Checks ==

bool Cosmetics::valid_integer(const Value& value) {
    return WholeNumber::check(value, 0, static_cast<double>(LIMIT));
}

bool Cosmetics::bank_number(const Value& value, double limit, bool is_signed) {
    return WholeNumber::check(value, is_signed ? -limit : 0.0, limit);
}

bool Cosmetics::valid_bank_state(const Value& value) { return ProfileFile::valid_bank_state(value); }

bool Cosmetics::valid_account_id(std::string_view id) { return id.empty() || is_hex_text(id, 32, true); }

bool Cosmetics::valid_run_key(std::string_view key) { return is_hex_text(key, 16, false); }

bool Cosmetics::valid_tint(std::string_view tint) { return is_hex_text(tint, 6, false); }

bool Cosmetics::valid_bullet_style(const Value& value) {
    // A value that is not a string gives a null entry and is refused without a catalog lookup.
    const CatalogEntry* entry = value.is_string() ? item(value.as_string()) : nullptr;
    return entry && entry->kind == "bullet";
}

bool Cosmetics::valid_model(const Value& value) {
    return value.is_string() && CosmeticCatalog::model(value.as_string()) != nullptr;
}

bool Cosmetics::valid_bullet_styles(const Value& value) { return pair_of(value, valid_bullet_style); }

bool Cosmetics::valid_models(const Value& value) { return pair_of(value, valid_model); }

bool Cosmetics::valid_classes(const Value& value) { return pair_of(value, valid_class); }
