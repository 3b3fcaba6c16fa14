/*
 * Decodes a save in a single pass by comparing its bytes with the fixed blocks of save_layout, and
 * takes only streams that have exactly that shape and order. Reader moves one cursor forward and
 * fills the record's members as it meets them, while Table remembers what each object id stands
 * for, so that references can be checked. The class block after the header decides which of the
 * three records is read. The first mismatch ends the attempt with an empty result and no error
 * text.
 */
#include "game/persistence/TypedSaveDecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/persistence/NrbfGraph.h"
#include "game/persistence/NrbfText.h"
#include "game/persistence/SaveLayout.h"

namespace {

using namespace save_layout;

// What an id stands for so far. Pending entries were referred to by the array and must come next.
enum class Slot : std::uint8_t { Free, String, Root, List, Array, PendingItem, Item };

// Left uninitialised by construction: the table clears slots only as ids reach them.
struct Entry {
    Slot kind;
    std::uint32_t at;  // String: offset of the text; PendingItem: the entry's index
    std::uint32_t length;
};

// The longest class or member name of the layouts, which the general reader also holds to the limit.
constexpr std::size_t kLongestName = 20;

// Every object of the layout takes at least five bytes and the writer numbers them from 1, so valid
// ids of the layout stay below a bound set by the stream's size; larger ones go the general way. The
// table grows as ids reach it (the writer's come nearly in order), on the stack for a real save.
class Table {
public:
    // A stream of 500 bytes gives a bound of 103, so ids 1 to 102 are accepted.
    explicit Table(std::size_t streamSize) : bound_(streamSize / 5 + 3) { slots_ = local_.data(); }

    // The pointer lasts only until the next find or claim, since growing the table can move the
    // slots to other memory.
    [[gnu::always_inline]] Entry* find(std::int32_t id) {
        if (id <= 0 || std::size_t(id) >= bound_) return nullptr;
        if (std::size_t(id) >= ready_) grow(std::size_t(id));
        return &slots_[id];
    }
    // Only a free slot can be claimed, so a stream that defines the same id twice is refused.
    [[gnu::always_inline]] Entry* claim(std::int32_t id, Slot kind) {
        Entry* e = find(id);
        if (!e || e->kind != Slot::Free) return nullptr;
        e->kind = kind;
        return e;
    }

private:
    // Kept out of line so the common look-up stays small enough to inline.
    [[gnu::noinline]] void grow(std::size_t id) {
        // Grows to 32 slots at first and then at least doubles, but never past the bound. With a
        // bound of 103, ids 1, 32 and 64 make it 32, 64 and then 103 slots, since 128 is cut down.
        const std::size_t upTo = std::min(bound_, std::max({id + 1, ready_ * 2, std::size_t(32)}));
        if (upTo <= local_.size()) {
            // Zero bytes read as Slot::Free, the first enumerator, so cleared slots can be
            // claimed. The heap branch gets the same from resize, which zeroes the entries it
            // adds.
            std::memset(static_cast<void*>(slots_ + ready_), 0, (upTo - ready_) * sizeof(Entry));
        } else {
            // Done only on the first move to the heap, and only for the slots below ready_, as the
            // rest of the local array was never set.
            if (heap_.empty()) heap_.assign(local_.begin(), local_.begin() + std::ptrdiff_t(ready_));
            heap_.resize(upTo);
            slots_ = heap_.data();
        }
        ready_ = upTo;
    }

    std::size_t bound_;
    std::size_t ready_ = 0;
    // Points into this object while the local array is in use, so a plain copy or move of a Table
    // would leave it pointing at the old one.
    Entry* slots_;
    std::array<Entry, 128> local_;
    std::vector<Entry> heap_;
};

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const NrbfLimits& limits)
        : begin_(bytes.data()),
          p_(bytes.data()),
          end_(bytes.data() + bytes.size()),
          limits_(limits),
          table_(bytes.size()) {}

    // Fills `record` with what the stream holds; leaves it empty when the stream is not taken.
    bool run(std::optional<SavedRecord>& record) {
        // expect() compares the layouts' names without measuring them, so a string limit too small
        // for the longest is refused once here.
        if (std::size_t(end_ - begin_) > limits_.maxStreamBytes || limits_.maxStringBytes < kLongestName ||
            limits_.maxDepth < 0)
            return false;
        std::int32_t rootId = 0;
        // The header id is skipped whatever it holds; only major version 1 and minor version 0
        // behind it are compared.
        if (!is(NrbfRecordType::SerializedStreamHeader) || !i32(rootId) || !skip(4) ||
            !expect(kHeaderTail.substr(4)))
            return false;
        if (!is(NrbfRecordType::BinaryLibrary) || !i32(library_) || !string(libraryName_) ||
            !nrbfValidUtf8(libraryName_))
            return false;
        // The library takes the first count and the root object the second.
        objects_ = 1;
        std::int32_t id = 0;
        if (!is(NrbfRecordType::ClassWithMembersAndTypes) || !i32(id) || id != rootId ||
            !table_.claim(id, Slot::Root))
            return false;
        ++objects_;
        bool read = false;
        // expect() moves the cursor only on a match, so each failed test leaves the next one at
        // the same byte.
        if (expect(kDataClass))
            read = data(record);
        else if (expect(kSettingClass))
            read = settingData(record);
        else if (expect(kPlayerClass))
            read = playerData(record);
        // Bytes after the end record are refused too. The counted limits are compared once here,
        // while array and string lengths are checked as they are read, before anything is sized by
        // them.
        return read && is(NrbfRecordType::MessageEnd) && p_ == end_ && objects_ <= limits_.maxObjects &&
               values_ <= limits_.maxValues && maxMembers_ <= limits_.maxMembers &&
               (!inlineObjects_ || limits_.maxDepth >= 1);
    }

private:
    const std::uint8_t* begin_;
    const std::uint8_t* p_;
    const std::uint8_t* end_;
    const NrbfLimits& limits_;
    Table table_;
    std::int32_t library_ = 0;
    std::string_view libraryName_;
    // The general reader's bounds, counted as it counts them.
    std::size_t objects_ = 0;
    std::size_t values_ = 0;
    std::int32_t maxMembers_ = 0;
    bool inlineObjects_ = false;

    // Compares with the bytes that remain instead of advancing first, so the cursor never passes
    // the end, however large n is.
    bool skip(std::size_t n) {
        if (std::size_t(end_ - p_) < n) return false;
        p_ += n;
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (p_ == end_) return false;
        v = *p_++;
        return true;
    }
    // Consumes the byte only when it matches, which lets callers try one record type after
    // another.
    bool is(NrbfRecordType type) {
        if (p_ == end_ || *p_ != std::uint8_t(type)) return false;
        ++p_;
        return true;
    }
    bool i32(std::int32_t& v) {
        if (end_ - p_ < 4) return false;
        std::uint32_t u;
        // Copied because the value can lie at an unaligned address; the stream is little-endian,
        // so big-endian machines swap it.
        std::memcpy(&u, p_, 4);
        if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
        v = std::int32_t(u);
        p_ += 4;
        return true;
    }
    bool expect(std::string_view block) {
        if (std::size_t(end_ - p_) < block.size() || std::memcmp(p_, block.data(), block.size()) != 0)
            return false;
        p_ += block.size();
        return true;
    }
    // A length-prefixed string within the string limit; UTF-8 is checked by the caller where it matters.
    bool string(std::string_view& out) {
        std::uint32_t length = 0;
        // Lengths below 128 take one byte. Longer ones hold seven bits per byte, lowest first,
        // with the top bit set while more follow: 0x80 0x01 gives 0 + (1 << 7) = 128.
        if (p_ != end_ && *p_ < 0x80)
            length = *p_++;
        else
            for (int i = 0;; ++i) {
                std::uint8_t b = 0;
                if (!u8(b)) return false;
                // The fifth byte may add only three bits to the 28 before it, which keeps the
                // length within 31 bits. The mask also refuses a continuation bit there, so the
                // loop ends by then.
                if (i == 4 && (b & 0xF8) != 0) return false;
                length |= std::uint32_t(b & 0x7F) << (7 * i);
                if ((b & 0x80) == 0) break;
            }
        if (length > limits_.maxStringBytes || std::size_t(end_ - p_) < length) return false;
        out = std::string_view(reinterpret_cast<const char*>(p_), length);
        p_ += length;
        return true;
    }
    bool libraryId() {
        std::int32_t id = 0;
        return i32(id) && id == library_;
    }
    bool listType() {
        std::string_view name;
        // The exact length is tested first, so the prefix, library name and suffix cannot overlap,
        // and the substr below stays inside the name.
        if (!string(name) ||
            name.size() != kListTypePrefix.size() + libraryName_.size() + kListTypeSuffix.size())
            return false;
        return name.starts_with(kListTypePrefix) && name.ends_with(kListTypeSuffix) &&
               name.substr(kListTypePrefix.size(), libraryName_.size()) == libraryName_;
    }
    // Keeps the largest member count and the sum of all. A Data save with five entries in an array
    // of eight counts 6 + 3 + 8 + 5 = 22 values, with 6 as the largest.
    void members(std::int32_t count) {
        if (count > maxMembers_) maxMembers_ = count;
        values_ += std::size_t(count);
    }

    // A text member: a new string, a reference to one met before, or a null (no text). The text is
    // left in the stream's bytes for the caller to build its member from in place.
    bool textView(std::optional<std::string_view>& out) {
        std::uint8_t type = 0;
        if (!u8(type)) return false;
        if (type == std::uint8_t(NrbfRecordType::ObjectNull)) {
            out.reset();
            return true;
        }
        std::int32_t id = 0;
        if (!i32(id)) return false;
        if (type == std::uint8_t(NrbfRecordType::MemberReference)) {
            // Only a string read earlier in the stream will do; a reference to a later one, or to
            // another kind of object, is refused.
            const Entry* e = table_.find(id);
            if (!e || e->kind != Slot::String) return false;
            out.emplace(reinterpret_cast<const char*>(begin_ + e->at), e->length);
            return true;
        }
        if (type != std::uint8_t(NrbfRecordType::BinaryObjectString)) return false;
        std::string_view s;
        if (!string(s) || !nrbfValidUtf8(s)) return false;
        Entry* e = table_.claim(id, Slot::String);
        if (!e) return false;
        // Stored as an offset from the start of the stream, so a later reference can rebuild the
        // view without a copy of the text.
        e->at = std::uint32_t(reinterpret_cast<const std::uint8_t*>(s.data()) - begin_);
        e->length = std::uint32_t(s.size());
        ++objects_;
        inlineObjects_ = true;
        out = s;
        return true;
    }
    bool text(StoredText& out) {
        std::optional<std::string_view> view;
        if (!textView(view)) return false;
        if (view)
            out.emplace(*view);
        else
            out.reset();
        return true;
    }

    bool settingData(std::optional<SavedRecord>& record) {
        GameData::SettingData& s = std::get<GameData::SettingData>(record.emplace(GameData::SettingData{}));
        std::uint8_t bgm = 0, sfx = 0;
        // A flag byte other than 0 or 1 is refused, since a bool could not give it back on the
        // next save.
        if (!libraryId() || !u8(bgm) || !u8(sfx) || bgm > 1 || sfx > 1 || !i32(s.skybox) ||
            !i32(s.enviroment))
            return false;
        s.isBgm = bgm != 0;
        s.isSfx = sfx != 0;
        members(kSettingMembers);
        return true;
    }

    bool playerData(std::optional<SavedRecord>& record) {
        GameData::PlayerData& p =
            std::get<GameData::PlayerData>(record.emplace(GameData::PlayerData{0, {}, {}}));
        if (!libraryId() || !i32(p.money) || !text(p.currentSkin) || !text(p.currentWeapon)) return false;
        members(kPlayerMembers);
        return true;
    }

    bool data(std::optional<SavedRecord>& record) {
        // kDataClass stops just before the list's type name, because that name contains the
        // library name and so cannot be a fixed block.
        if (!listType() || !libraryId()) return false;
        members(kDataMembers);
        Data& d =
            std::get<Data>(record.emplace(std::in_place_type<Data>, std::nullopt, std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, StoredList<LevelItemData>()));
        std::int32_t listId = 0, arrayRef = 0, arrayId = 0, size = 0, version = 0, capacity = 0;
        if (!text(d.username) || !text(d.skinMaterial) || !text(d.shirtMaterial) || !text(d.shortMaterial) ||
            !text(d.lastLevel) || !is(NrbfRecordType::MemberReference) || !i32(listId))
            return false;

        std::int32_t id = 0;
        // The text members come inline, but the list is only referred to by id and follows as a
        // record of its own, which must carry that same id. The list refers to its array in the
        // same way.
        if (!is(NrbfRecordType::SystemClassWithMembersAndTypes) || !i32(id) || id != listId ||
            !table_.claim(id, Slot::List) || !listType() || !expect(kListMembers) || !libraryId() ||
            !expect(kListPrimitives) || !is(NrbfRecordType::MemberReference) || !i32(arrayRef) ||
            !i32(size) || !i32(version))
            return false;
        members(kListMemberCount);
        ++objects_;

        // The entry count was read with the list and the capacity only comes now, so the two are
        // compared here, before either is used for a loop or a reservation.
        if (!is(NrbfRecordType::BinaryArray) || !i32(arrayId) || arrayId != arrayRef ||
            !table_.claim(arrayId, Slot::Array) || !expect(kArrayShape) || !i32(capacity) || capacity < 0 ||
            capacity > limits_.maxArrayLength || !expect(kArrayElement) || !libraryId() || size < 0 ||
            size > capacity)
            return false;
        ++objects_;
        values_ += std::size_t(capacity);

        // The array holds references only; the entries follow after it. Each id is claimed with
        // its index, so an entry listed twice, or an id already used by another object, is
        // refused.
        for (std::int32_t i = 0; i < size; ++i) {
            Entry* e = nullptr;
            if (!is(NrbfRecordType::MemberReference) || !i32(id) ||
                !(e = table_.claim(id, Slot::PendingItem)))
                return false;
            e->at = std::uint32_t(i);
        }
        if (!nulls(capacity - size)) return false;

        std::vector<LevelItemData> items;
        // By now every one of these references has been read at five bytes each, so the amount
        // reserved is bounded by the stream's own size.
        items.reserve(std::size_t(size));
        for (std::int32_t i = 0; i < size; ++i) {
            std::int32_t layout = 0;
            // An entry either spells out its class or names an earlier entry whose layout it
            // shares. That one must already be marked Item, so the first entry has to spell the
            // class out, and an entry cannot name itself.
            if (is(NrbfRecordType::ClassWithMembersAndTypes)) {
                if (!i32(id) || !expect(kItemClass) || !libraryId()) return false;
                members(kItemMembers);
            } else if (is(NrbfRecordType::ClassWithId)) {
                const Entry* earlier = nullptr;
                if (!i32(id) || !i32(layout) || !(earlier = table_.find(layout)) ||
                    earlier->kind != Slot::Item)
                    return false;
                values_ += kItemMembers;
            } else {
                return false;
            }
            Entry* e = table_.find(id);
            // Entries must come in the order the array listed them, which is why the stored index
            // is compared with i.
            if (!e || e->kind != Slot::PendingItem || e->at != std::uint32_t(i)) return false;
            e->kind = Slot::Item;
            ++objects_;
            std::optional<std::string_view> bestTime;
            if (!textView(bestTime)) return false;
            if (bestTime)
                items.emplace_back(std::in_place, *bestTime);
            else
                items.emplace_back(std::nullopt);
        }
        d.levelsUnlocked = StoredList<LevelItemData>(std::move(items), capacity, version);
        return true;
    }

    // The array's unused tail: nulls one by one or in runs, exactly filling it.
    bool nulls(std::int32_t count) {
        while (count > 0) {
            std::int32_t run = 1;
            if (is(NrbfRecordType::ObjectNull)) {
            } else if (is(NrbfRecordType::ObjectNullMultiple256)) {
                std::uint8_t n = 0;
                if (!u8(n)) return false;
                run = n;
            } else if (!is(NrbfRecordType::ObjectNullMultiple) || !i32(run)) {
                return false;
            }
            // Empty runs and runs past the tail are refused. With three slots left, a run of 3 or
            // a single null and a run of 2 fit, while a run of 4 does not.
            if (run < 1 || run > count) return false;
            count -= run;
        }
        return true;
    }
};

}  // namespace

std::optional<SavedRecord> TypedSaveDecoder::decode(std::span<const std::uint8_t> bytes,
                                                    const NrbfLimits& limits) {
    std::optional<SavedRecord> record;
    // Members are read straight into the record, so an attempt that fails midway can leave it
    // partly filled; the reset keeps that from reaching the caller.
    if (!Reader(bytes, limits).run(record)) record.reset();
    return record;
}
