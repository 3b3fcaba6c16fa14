// libFuzzer target for the save-file reader. Any input must give a record or an error value, never a
// crash, a sanitizer report or a hang; a record that was read must write and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NrbfResult<SavedRecord> record = SaveDecoder::decode(std::span(data, size));
    if (!record) return 0;
    const std::vector<std::uint8_t> written = SaveEncoder::encode(record.value(), "FuzzLibrary");
    NrbfResult<SavedRecord> again = SaveDecoder::decode(written);
    if (!again || !(again.value() == record.value())) std::abort();
    if (SaveEncoder::encode(again.value(), "FuzzLibrary") != written) std::abort();
    return 0;
}
