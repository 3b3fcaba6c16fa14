#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "game/persistence/NrbfReader.h"
#include "game/persistence/SavedRecord.h"

// Reads the game's three records in one pass over the bytes, without building an object graph, when
// the stream is laid out the way the game writes them: records in the writer's order, one library,
// every string before its first use, ids small enough to index a flat table. Any library name, text
// sharing, nulls, list capacity and id numbering within that layout are taken.
//
// It answers only when it is sure: a record equal to what the general reader and SaveDecoder would
// give, or nothing. Nothing means "not taken" (another valid layout, or a damaged stream, or a limit
// reached), and the caller reads the stream the general way, which names the error if there is one.
class TypedSaveDecoder {
public:
    static std::optional<SavedRecord> decode(std::span<const std::uint8_t> bytes,
                                             const NrbfLimits& limits = {});
};
