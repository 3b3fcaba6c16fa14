#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

// Why a binary save stream was refused. Readers return one of these instead of throwing; a caller that
// only needs to know "usable or not" tests the result, a tool prints message().
enum class NrbfErrorCode {
    Truncated,         // the stream ends inside a record
    BadHeader,         // no serialisation header first, or a version other than 1.0
    UnexpectedRecord,  // a record kind that is unknown or not allowed at this place
    UnsupportedType,   // a member or array type these files never use
    LengthOutOfRange,  // a negative or over-limit length, count, rank or run of nulls
    // One of the bounds of NrbfLimits, named after it:
    StreamLimitExceeded,   // maxStreamBytes
    ObjectLimitExceeded,   // maxObjects
    ValueBudgetExceeded,   // maxValues
    NestingLimitExceeded,  // maxDepth
    BadString,             // a string that is not UTF-8
    BadValue,              // a primitive value outside its type (a Boolean other than 0 or 1)
    DuplicateId,           // two objects, classes or libraries with one id
    MissingObject,         // a reference to an object, class layout or library that the stream lacks
    WrongShape,            // a valid stream whose objects are not the record being read
    TrailingData,          // bytes after the message end
};

const char* nrbfErrorName(NrbfErrorCode code);

struct NrbfError {
    NrbfErrorCode code;
    std::size_t offset = 0;  // byte offset where reading stopped
    std::string detail;

    std::string message() const;
};

// A value or the reason there is none.
template <class T>
class NrbfResult {
public:
    NrbfResult(T&& value) : state_(std::in_place_index<0>, std::move(value)) {}
    NrbfResult(const T& value) : state_(std::in_place_index<0>, value) {}
    NrbfResult(NrbfError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    const NrbfError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, NrbfError> state_;
};
