/*
 * Parses an MS-NRBF byte stream in one forward pass into a graph of class layouts, objects and
 * libraries, or stops at the first error. stream() loops over the top-level records, and object()
 * hands class and array records to readers that call valueRecord() for their contents, which calls
 * object() again for inline objects. Position, value budget and graph are shared members, so each
 * reader must consume its whole record and leave pos_ at the next type byte. Objects refer to each
 * other by id, and those ids are looked up only once the message end has been reached.
 */
#include "game/persistence/NrbfReader.h"

#include <optional>
#include <utility>

#include "game/persistence/NrbfText.h"

namespace {

// True for record kinds that define an object with an id of its own. stream() and valueRecord()
// use this test to decide what goes to object(), so a kind added only here would end in the
// UnexpectedRecord branch there.
bool isObjectRecord(std::uint8_t type) {
    switch (static_cast<NrbfRecordType>(type)) {
        case NrbfRecordType::ClassWithId:
        case NrbfRecordType::SystemClassWithMembersAndTypes:
        case NrbfRecordType::ClassWithMembersAndTypes:
        case NrbfRecordType::BinaryObjectString:
        case NrbfRecordType::BinaryArray:
            return true;
        default:
            return false;
    }
}

// Holds views only: the bytes and the limits belong to the caller and must outlive the parser. An
// instance serves one run(), because the position and budget are not reset and the graph is moved
// out at the end.
class Parser {
public:
    Parser(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) : bytes_(bytes), limits_(limits) {}

    // Dereferencing error_ relies on every reader going through fail() before it returns false; a
    // bare false from a new check would break this.
    NrbfResult<NrbfGraph> run() {
        if (!stream()) return *error_;
        return std::move(graph_);
    }

private:
    // A reference met in a value, kept with the offset of its type byte so that a missing target
    // is reported where it was used, not at the end of the stream.
    struct PendingReference {
        std::int32_t id;
        std::size_t offset;
    };

    std::span<const std::uint8_t> bytes_;
    const NrbfLimits& limits_;
    std::size_t pos_ = 0;
    NrbfGraph graph_;
    std::optional<NrbfError> error_;
    // Stays at or below limits_.maxValues, which keeps the subtraction in countValues() from
    // wrapping.
    std::size_t valueCount_ = 0;
    std::vector<PendingReference> references_;

    // Keeps the first error only, so a later call cannot hide the original cause. It returns false
    // so that a reader can report and leave in one statement.
    bool fail(NrbfErrorCode code, std::string detail, std::size_t offset) {
        if (!error_) error_ = NrbfError{code, offset, std::move(detail)};
        return false;
    }
    bool fail(NrbfErrorCode code, std::string detail) { return fail(code, std::move(detail), pos_); }

    // pos_ stays within the span, so this subtraction cannot wrap, whereas pos_ + n could for a
    // huge n. Call it before touching bytes_, which is indexed without further checks.
    bool need(std::size_t n) {
        if (bytes_.size() - pos_ < n) return fail(NrbfErrorCode::Truncated, "stream ends inside a record");
        return true;
    }
    bool u8(std::uint8_t& v) {
        if (!need(1)) return false;
        v = bytes_[pos_++];
        return true;
    }
    // Builds the value from little-endian bytes by shifting, so the host's byte order does not
    // matter: 2C 01 00 00 gives 0x12C, or 300.
    bool i32(std::int32_t& v) {
        if (!need(4)) return false;
        std::uint32_t u = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
                          std::uint32_t(bytes_[pos_ + 2]) << 16 | std::uint32_t(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }

    // Length-prefixed UTF-8 string; the length is 7-bit encoded in at most five bytes.
    bool string(std::string& out) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            // Four bytes supply 28 bits, so the fifth may add only three, which keeps the length
            // within 31 bits. The mask also refuses a continuation bit here, and that is what
            // bounds the loop.
            if (i == 4 && (b & 0xF8) != 0) return fail(NrbfErrorCode::LengthOutOfRange, "string length", at);
            // The lowest seven bits come first: AC 02 gives 0x2C | 2 << 7, that is 44 + 256 = 300.
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        // Both the limit and the remaining input are checked before assign(), so a false length
        // cannot cause a large allocation.
        if (length > limits_.maxStringBytes)
            return fail(NrbfErrorCode::LengthOutOfRange, "string of " + std::to_string(length) + " bytes",
                        at);
        if (!need(length)) return false;
        out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        if (!nrbfValidUtf8(out)) return fail(NrbfErrorCode::BadString, "string is not UTF-8", at);
        return true;
    }

    std::string tooManyRecords() const {
        return "more than " + std::to_string(limits_.maxObjects) + " objects and libraries";
    }

    // Charges n values to the whole stream's budget. Callers charge before they allocate, which
    // matters most for runs of nulls, where a few bytes can stand for thousands of elements.
    bool countValues(std::size_t n, std::size_t at) {
        if (n > limits_.maxValues - valueCount_)
            return fail(
                NrbfErrorCode::ValueBudgetExceeded,
                "more than " + std::to_string(limits_.maxValues) + " member values and array elements", at);
        valueCount_ += n;
        return true;
    }

    bool stream() {
        if (bytes_.size() > limits_.maxStreamBytes)
            return fail(NrbfErrorCode::StreamLimitExceeded,
                        "stream of " + std::to_string(bytes_.size()) + " bytes, more than " +
                            std::to_string(limits_.maxStreamBytes),
                        0);
        std::uint8_t type = 0;
        if (!u8(type)) return false;
        if (type != std::uint8_t(NrbfRecordType::SerializedStreamHeader))
            return fail(NrbfErrorCode::BadHeader, "no serialisation header", 0);
        std::int32_t headerId = 0, major = 0, minor = 0;
        if (!i32(graph_.rootId) || !i32(headerId) || !i32(major) || !i32(minor)) return false;
        if (major != 1 || minor != 0)
            return fail(NrbfErrorCode::BadHeader,
                        "version " + std::to_string(major) + "." + std::to_string(minor), 0);
        // Only a message end leaves this loop without an error; a stream that merely runs out
        // fails in u8() as truncated. Objects found here are at depth 0.
        for (;;) {
            const std::size_t at = pos_;
            if (!u8(type)) return false;
            if (type == std::uint8_t(NrbfRecordType::MessageEnd)) break;
            if (type == std::uint8_t(NrbfRecordType::BinaryLibrary)) {
                if (!library()) return false;
            } else if (isObjectRecord(type)) {
                std::int32_t id = 0;
                if (!object(type, 0, at, id)) return false;
            } else {
                return fail(NrbfErrorCode::UnexpectedRecord, "record type " + std::to_string(type), at);
            }
        }
        if (pos_ != bytes_.size()) return fail(NrbfErrorCode::TrailingData, "bytes after the message end");
        // Checked after the last record because a reference may come before the object it names.
        for (const PendingReference& ref : references_)
            if (!graph_.find(ref.id))
                return fail(NrbfErrorCode::MissingObject, "reference to id " + std::to_string(ref.id),
                            ref.offset);
        // The root id follows the header's type byte, hence offset 1 in the error.
        if (!graph_.find(graph_.rootId))
            return fail(NrbfErrorCode::MissingObject, "root id " + std::to_string(graph_.rootId), 1);
        return true;
    }

    bool library() {
        // The caller has already consumed the type byte, so the record began one byte back.
        const std::size_t at = pos_ - 1;
        std::int32_t id = 0;
        std::string name;
        if (!i32(id) || !string(name)) return false;
        if (graph_.libraries.size() + graph_.objects.size() >= limits_.maxObjects)
            return fail(NrbfErrorCode::ObjectLimitExceeded, tooManyRecords(), at);
        if (!graph_.libraries.emplace(id, std::move(name)).second)
            return fail(NrbfErrorCode::DuplicateId, "library id " + std::to_string(id), at);
        return true;
    }

    // Looks only at libraries read so far, so a library must be declared before the class or array
    // that names it. Object references are looser and may point forward.
    bool requireLibrary(std::int32_t id, std::size_t at) {
        if (!graph_.libraryName(id))
            return fail(NrbfErrorCode::MissingObject, "library id " + std::to_string(id), at);
        return true;
    }

    // Stores the object and hands back its position. Callers do this before reading the contents,
    // so objects stand in the order their records begin, and an inline object that repeats its
    // container's id is refused as a duplicate. Libraries count towards the same limit: with
    // maxObjects at 3 and two entries stored, one more is accepted and the next fails.
    bool addObject(NrbfObject object, std::size_t at, std::size_t& index) {
        if (graph_.libraries.size() + graph_.objects.size() >= limits_.maxObjects)
            return fail(NrbfErrorCode::ObjectLimitExceeded, tooManyRecords(), at);
        if (!graph_.objectById.emplace(object.id, graph_.objects.size()).second)
            return fail(NrbfErrorCode::DuplicateId, "object id " + std::to_string(object.id), at);
        index = graph_.objects.size();
        graph_.objects.push_back(std::move(object));
        return true;
    }

    // One object record whose type byte (at offset `at`) has been read.
    bool object(std::uint8_t type, int depth, std::size_t at, std::int32_t& id) {
        // Each inline level adds one, so with maxDepth at 8 an object at depth 8 is read and one
        // at depth 9 fails. This bounds the recursion through valueRecord(), and with it the call
        // stack.
        if (depth > limits_.maxDepth)
            return fail(NrbfErrorCode::NestingLimitExceeded,
                        "objects written inline more than " + std::to_string(limits_.maxDepth) + " deep", at);
        switch (static_cast<NrbfRecordType>(type)) {
            case NrbfRecordType::BinaryObjectString: {
                NrbfObject s;
                s.kind = NrbfObject::Kind::String;
                if (!i32(s.id) || !string(s.text)) return false;
                id = s.id;
                std::size_t index = 0;
                return addObject(std::move(s), at, index);
            }
            case NrbfRecordType::ClassWithMembersAndTypes:
            case NrbfRecordType::SystemClassWithMembersAndTypes:
                return classWithTypes(type == std::uint8_t(NrbfRecordType::SystemClassWithMembersAndTypes),
                                      depth, at, id);
            case NrbfRecordType::ClassWithId:
                return classWithId(depth, at, id);
            case NrbfRecordType::BinaryArray:
                return array(depth, at, id);
            default:
                return fail(NrbfErrorCode::UnexpectedRecord, "record type " + std::to_string(type), at);
        }
    }

    // The record lists all member names, then all type bytes, then the extra data of those types
    // that have any, hence three separate loops. The layout joins the graph only once it is fully
    // checked, and the first instance's values follow directly.
    bool classWithTypes(bool system, int depth, std::size_t at, std::int32_t& id) {
        NrbfClassInfo info;
        info.system = system;
        std::int32_t count = 0;
        if (!i32(id) || !string(info.name) || !i32(count)) return false;
        // Must precede resize(), where a negative count would turn into an enormous size.
        if (count < 0 || count > limits_.maxMembers)
            return fail(NrbfErrorCode::LengthOutOfRange, "member count " + std::to_string(count), at);
        info.members.resize(std::size_t(count));
        for (NrbfMemberInfo& m : info.members)
            if (!string(m.name)) return false;
        for (NrbfMemberInfo& m : info.members) {
            std::uint8_t b = 0;
            if (!u8(b)) return false;
            m.type = static_cast<NrbfBinaryType>(b);
            if (m.type != NrbfBinaryType::Primitive && m.type != NrbfBinaryType::String &&
                m.type != NrbfBinaryType::SystemClass && m.type != NrbfBinaryType::Class)
                return fail(NrbfErrorCode::UnsupportedType, "member type " + std::to_string(b), pos_ - 1);
        }
        for (NrbfMemberInfo& m : info.members) {
            if (m.type == NrbfBinaryType::Primitive) {
                std::uint8_t p = 0;
                if (!u8(p)) return false;
                m.primitive = static_cast<NrbfPrimitiveType>(p);
                if (m.primitive != NrbfPrimitiveType::Boolean && m.primitive != NrbfPrimitiveType::Int32)
                    return fail(NrbfErrorCode::UnsupportedType, "primitive type " + std::to_string(p),
                                pos_ - 1);
            } else if (m.type == NrbfBinaryType::SystemClass) {
                if (!string(m.typeName)) return false;
            } else if (m.type == NrbfBinaryType::Class) {
                if (!string(m.typeName) || !i32(m.libraryId)) return false;
                if (!requireLibrary(m.libraryId, pos_ - 4)) return false;
            }
        }
        // A system class record carries no library id, so reading one here would swallow the first
        // four bytes of its values.
        if (!system) {
            if (!i32(info.libraryId)) return false;
            if (!requireLibrary(info.libraryId, pos_ - 4)) return false;
        }
        const std::size_t classIndex = graph_.classes.size();
        graph_.classes.push_back(std::move(info));
        return classBody(id, classIndex, depth, at);
    }

    // Reads an instance that borrows the layout of an earlier object, so only two ids precede its
    // values. metadataId is an object id, not a class index, and it may name an instance that
    // itself borrowed the layout, since classBody() registers them all.
    bool classWithId(int depth, std::size_t at, std::int32_t& id) {
        std::int32_t metadataId = 0;
        if (!i32(id) || !i32(metadataId)) return false;
        auto it = graph_.classByObjectId.find(metadataId);
        if (it == graph_.classByObjectId.end())
            return fail(NrbfErrorCode::MissingObject, "class layout of id " + std::to_string(metadataId), at);
        return classBody(id, it->second, depth, at);
    }

    bool classBody(std::int32_t id, std::size_t classIndex, int depth, std::size_t at) {
        NrbfObject object;
        object.kind = NrbfObject::Kind::Class;
        object.id = id;
        object.classIndex = classIndex;
        std::size_t index = 0;
        if (!addObject(std::move(object), at, index)) return false;
        // Done before the members are read, so that an inline member of the same class can already
        // name this object as the source of its layout.
        graph_.classByObjectId.emplace(id, classIndex);

        const std::size_t count = graph_.classes[classIndex].members.size();
        // The budget is charged before reserve() sets memory aside.
        if (!countValues(count, at)) return false;
        std::vector<NrbfValue> values;
        values.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Copied: nested records may add classes and move the vector.
            const NrbfBinaryType type = graph_.classes[classIndex].members[i].type;
            const NrbfPrimitiveType primitive = graph_.classes[classIndex].members[i].primitive;
            NrbfValue v;
            if (type == NrbfBinaryType::Primitive) {
                if (primitive == NrbfPrimitiveType::Boolean) {
                    std::uint8_t b = 0;
                    if (!u8(b)) return false;
                    if (b > 1) return fail(NrbfErrorCode::BadValue, "Boolean " + std::to_string(b), pos_ - 1);
                    v.kind = NrbfValue::Kind::Boolean;
                    v.number = b;
                } else {
                    v.kind = NrbfValue::Kind::Int32;
                    if (!i32(v.number)) return false;
                }
            } else if (!value(type != NrbfBinaryType::String, depth, v)) {
                return false;
            }
            values.push_back(v);
        }
        // Reached through the index because inline members may have added objects and moved the
        // vector, which would leave an earlier reference dangling.
        graph_.objects[index].values = std::move(values);
        return true;
    }

    // A member value or array element written as a record: null, reference or inline object.
    // Returns the record type in `type` so arrays can handle runs of nulls.
    bool valueRecord(bool allowObjects, int depth, std::uint8_t& type, std::size_t& at, NrbfValue& out) {
        // Library records may stand in front of a value. They are stored without counting as the
        // value, and `at` moves on to the record that follows them.
        for (;;) {
            at = pos_;
            if (!u8(type)) return false;
            if (type != std::uint8_t(NrbfRecordType::BinaryLibrary)) break;
            if (!library()) return false;
        }
        if (type == std::uint8_t(NrbfRecordType::ObjectNull)) {
            out.kind = NrbfValue::Kind::Null;
            return true;
        }
        if (type == std::uint8_t(NrbfRecordType::MemberReference)) {
            out.kind = NrbfValue::Kind::Reference;
            if (!i32(out.number)) return false;
            references_.push_back({out.number, at});
            return true;
        }
        if (type == std::uint8_t(NrbfRecordType::BinaryObjectString) ||
            (allowObjects && isObjectRecord(type))) {
            // An inline object goes into the graph and the value becomes a reference to it, with
            // object() writing the id into out.number. Users of the graph therefore meet one form
            // for inline and referenced objects. Nothing is queued in references_, as the target
            // has just been added.
            out.kind = NrbfValue::Kind::Reference;
            return object(type, depth + 1, at, out.number);
        }
        return true;  // the caller decides about the remaining kinds
    }

    // Reads exactly one value, so runs of nulls are refused here. Without allowObjects, as for
    // String members, an inline record must be a string, but a reference may still name an object
    // of another kind; that is not checked at this point.
    bool value(bool allowObjects, int depth, NrbfValue& out) {
        std::uint8_t type = 0;
        std::size_t at = 0;
        if (!valueRecord(allowObjects, depth, type, at, out)) return false;
        if (!isValue(type, allowObjects))
            return fail(NrbfErrorCode::UnexpectedRecord,
                        "record type " + std::to_string(type) + " as a value", at);
        return true;
    }

    // Must accept the same kinds that valueRecord() consumes in full. For other types only the
    // type byte has been read, and accepting one would leave its contents to be taken for the next
    // record.
    static bool isValue(std::uint8_t type, bool allowObjects) {
        return type == std::uint8_t(NrbfRecordType::ObjectNull) ||
               type == std::uint8_t(NrbfRecordType::MemberReference) ||
               type == std::uint8_t(NrbfRecordType::BinaryObjectString) ||
               (allowObjects && isObjectRecord(type));
    }

    bool array(int depth, std::size_t at, std::int32_t& id) {
        NrbfObject arr;
        arr.kind = NrbfObject::Kind::Array;
        std::uint8_t shape = 0, elementType = 0;
        std::int32_t rank = 0, length = 0;
        if (!i32(arr.id) || !u8(shape)) return false;
        id = arr.id;
        // Only kind 0 with rank 1 is read, which is why a single length follows and no lower
        // bounds are expected.
        if (shape != 0)
            return fail(NrbfErrorCode::UnsupportedType, "array kind " + std::to_string(shape), pos_ - 1);
        if (!i32(rank)) return false;
        if (rank != 1)
            return fail(NrbfErrorCode::LengthOutOfRange, "array rank " + std::to_string(rank), pos_ - 4);
        if (!i32(length)) return false;
        if (length < 0 || length > limits_.maxArrayLength)
            return fail(NrbfErrorCode::LengthOutOfRange, "array length " + std::to_string(length), pos_ - 4);
        if (!u8(elementType)) return false;
        if (elementType == std::uint8_t(NrbfBinaryType::Class)) {
            if (!string(arr.elementTypeName) || !i32(arr.elementLibraryId)) return false;
            if (!requireLibrary(arr.elementLibraryId, pos_ - 4)) return false;
        } else if (elementType == std::uint8_t(NrbfBinaryType::SystemClass)) {
            arr.elementSystem = true;
            if (!string(arr.elementTypeName)) return false;
        } else {
            return fail(NrbfErrorCode::UnsupportedType, "array element type " + std::to_string(elementType),
                        pos_ - 1);
        }
        std::size_t index = 0;
        if (!addObject(std::move(arr), at, index)) return false;

        // No space is reserved for the claimed length; the vector grows as elements are read and
        // charged to the budget.
        std::vector<NrbfValue> elements;
        while (elements.size() < std::size_t(length)) {
            std::uint8_t type = 0;
            std::size_t valueAt = 0;
            NrbfValue v;
            if (!valueRecord(true, depth, type, valueAt, v)) return false;
            std::size_t run = 1;
            if (type == std::uint8_t(NrbfRecordType::ObjectNullMultiple256) ||
                type == std::uint8_t(NrbfRecordType::ObjectNullMultiple)) {
                std::int32_t n = 0;
                if (type == std::uint8_t(NrbfRecordType::ObjectNullMultiple256)) {
                    std::uint8_t small = 0;
                    if (!u8(small)) return false;
                    n = small;
                } else if (!i32(n)) {
                    return false;
                }
                // The run must fit in what is left: with length 5 and three elements read, a run
                // of 2 passes and a run of 3 fails. Testing n < 1 first keeps a negative count
                // from being converted to a huge size.
                if (n < 1 || std::size_t(n) > std::size_t(length) - elements.size())
                    return fail(NrbfErrorCode::LengthOutOfRange, "run of " + std::to_string(n) + " nulls",
                                valueAt);
                run = std::size_t(n);
                v.kind = NrbfValue::Kind::Null;
            } else if (!isValue(type, true)) {
                return fail(NrbfErrorCode::UnexpectedRecord,
                            "record type " + std::to_string(type) + " in an array", valueAt);
            }
            if (!countValues(run, valueAt)) return false;
            elements.insert(elements.end(), run, v);
        }
        graph_.objects[index].values = std::move(elements);
        return true;
    }
};

}  // namespace

NrbfResult<NrbfGraph> NrbfReader::read(std::span<const std::uint8_t> bytes, const NrbfLimits& limits) {
    return Parser(bytes, limits).run();
}
