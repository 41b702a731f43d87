#pragma once
// The cloud bundle: the player's whole progress as eight byte slots, each the bytes its owner
// writes to its own file, so an installed bundle is read at the next start by the ordinary
// loaders. The slot names are a closed list and every slot passes its owner's validator, so
// no other file and no record an owner would refuse can come in through a bundle.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bytes.hpp"
#include "platform/value.hpp"

class Cosmetics;
class Crew;
class GalaxyGates;
class Hangar;
class PilotCareer;
class RunSave;
class Supplies;

class CloudBundle {
public:
    struct Slot {
        std::string_view name;
        std::size_t cap;  // bytes
    };
    static constexpr int FORMAT = 1;
    static constexpr std::string_view GATES_HEADER = "VKGG01\r\n";
    static constexpr std::string_view RUN_HEADER = "VKVR05\r\n";
    // In digest order, which is also the order of the slot files.
    static constexpr std::array<Slot, 8> SLOT_LIMITS = {{{"profile", 16'384},
                                                         {"hangar", 131'072},
                                                         {"pilot", 65'536},
                                                         {"supplies", 16'384},
                                                         {"crew", 8'192},
                                                         {"gates", 2'097'152},
                                                         {"vault", 2'097'152},
                                                         {"coop", 2'097'152}}};

    // The header, the serialisation's length (u32, little-endian), then the serialisation:
    // the framing of the gates and run checkpoint files. Empty when the record cannot be framed.
    static Bytes encode_run(const Value& record, std::string_view header);
    // The record, or an empty record for short bytes, another header, a length field that
    // differs from the bytes after it, or a value that is not a keyed record.
    static Value decode_run(ByteView bytes, std::string_view header);

    // The live progress a bundle is made of. A self-check may set the solo store aside for a
    // scratch one, so the bundle takes whichever store the game holds when it is collected.
    struct Sources {
        const Cosmetics& profile;
        const Hangar& hangar;
        const PilotCareer& career;
        const Supplies& supplies;
        const Crew& crew;
        const GalaxyGates& gates;
        const std::unique_ptr<RunSave>& solo_store;
        const Value& resume_data;
        const Value& coop_resume_data;
    };

    // The bundle of the live game: {format, build, files}.
    static Value collect(const Sources& game);
    // SHA-256 over each slot's name, "/", byte count, "/" and bytes, as lower-case hex.
    static std::string digest(const Value& bundle);
    // True only for a bundle that may be installed.
    static bool valid_bundle(const Value& bundle);

    // The bytes of one slot of a bundle that passed `valid_bundle`.
    static ByteView slot(const Value& bundle, std::string_view name);
};
