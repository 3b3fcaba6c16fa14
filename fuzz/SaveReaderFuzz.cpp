// libFuzzer target for the save-file reader. Any input must give a record or an error value, never a
// crash, a sanitizer report or a hang; a record that was read must write and read back unchanged.
// The record-specific reader and writer are held to the general ones: the typed reader may decline a
// stream, but what it reads is what the general reader reads, and both writers give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/TypedSaveDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const std::optional<SavedRecord> typed = TypedSaveDecoder::decode(bytes);
    NrbfResult<SavedRecord> record = SaveDecoder::decodeGeneric(bytes);
    if (typed && (!record || !(*typed == record.value()))) std::abort();
    if (!record) return 0;
    const std::vector<std::uint8_t> written = SaveEncoder::encode(record.value(), "FuzzLibrary");
    if (SaveEncoder::encodeGeneric(record.value(), "FuzzLibrary") != written) std::abort();
    const std::optional<SavedRecord> again = TypedSaveDecoder::decode(written);
    if (!again || !(*again == record.value())) std::abort();
    if (SaveEncoder::encode(*again, "FuzzLibrary") != written) std::abort();
    return 0;
}
