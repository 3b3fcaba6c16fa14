#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/persistence/NrbfError.h"
#include "game/persistence/NrbfGraph.h"

// Bounds that keep a hostile stream from costing more than a real save file could.
struct NrbfLimits {
    std::size_t maxStreamBytes = 8u << 20;
    std::size_t maxStringBytes = 1u << 16;
    std::int32_t maxMembers = 16;
    std::int32_t maxArrayLength = 1 << 16;
    std::size_t maxObjects = 1u << 17;
    std::size_t maxValues = 1u << 18;  // members and array elements, summed over the stream
    int maxDepth = 8;                  // objects written inline inside other objects
};

// Reads one MS-NRBF stream (header, records, message end, nothing after) into an object graph.
// Only the record kinds the game's files use are accepted: libraries, classes with member types
// (game or system), classes reusing an earlier layout, strings, single-dimension arrays of class
// instances, references and nulls; members may be Boolean or Int32 primitives, strings or class
// instances. Everything else is an error value. Memory and time stay proportional to the input and the
// limits; every reference is checked to resolve, but what the objects mean is left to the caller.
class NrbfReader {
public:
    static NrbfResult<NrbfGraph> read(std::span<const std::uint8_t> bytes, const NrbfLimits& limits = {});
};
