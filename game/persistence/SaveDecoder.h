#pragma once
#include <cstdint>
#include <span>

#include "game/persistence/NrbfError.h"
#include "game/persistence/NrbfGraph.h"
#include "game/persistence/NrbfReader.h"
#include "game/persistence/SavedRecord.h"

// Reads one of the game's records from a stream: the root must be a `Data`, a `GameData+SettingData`
// or a `GameData+PlayerData` of one game library (any library name), with its members in the stored
// order and types, and everything it refers to of the right kind; a text member may be a null
// reference. Ids, string sharing and the level list's capacity may be anything valid. Anything else is
// a WrongShape error (or the reader's error).
//
// decode() first tries TypedSaveDecoder, which takes the layout the game writes in one pass; every other
// stream, damaged ones included, goes through the general reader and its object graph (decodeGeneric),
// so the result and any error are the general reader's.
class SaveDecoder {
public:
    static NrbfResult<SavedRecord> decode(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});
    static NrbfResult<SavedRecord> decodeGeneric(std::span<const std::uint8_t> bytes,
                                                 const NrbfLimits& limits = {});
    static NrbfResult<SavedRecord> decode(const NrbfGraph& graph);
};
