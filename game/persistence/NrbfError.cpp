/*
 * Turns a refused stream's error into readable text: a fixed phrase for the code, then the byte
 * offset, then the detail if there is one.
 */
#include "game/persistence/NrbfError.h"

const char* nrbfErrorName(NrbfErrorCode code) {
    // There is no default case, so a compiler that checks enum switches can point out a code added
    // without a phrase.
    switch (code) {
        case NrbfErrorCode::Truncated: return "truncated";
        case NrbfErrorCode::BadHeader: return "bad header";
        case NrbfErrorCode::UnexpectedRecord: return "unexpected record";
        case NrbfErrorCode::UnsupportedType: return "unsupported type";
        case NrbfErrorCode::LengthOutOfRange: return "length out of range";
        case NrbfErrorCode::StreamLimitExceeded: return "stream size limit exceeded";
        case NrbfErrorCode::ObjectLimitExceeded: return "object limit exceeded";
        case NrbfErrorCode::ValueBudgetExceeded: return "value budget exceeded";
        case NrbfErrorCode::NestingLimitExceeded: return "nesting limit exceeded";
        case NrbfErrorCode::BadString: return "bad string";
        case NrbfErrorCode::BadValue: return "bad value";
        case NrbfErrorCode::DuplicateId: return "duplicate id";
        case NrbfErrorCode::MissingObject: return "missing object";
        case NrbfErrorCode::WrongShape: return "wrong shape";
        case NrbfErrorCode::TrailingData: return "trailing data";
    }
    // Reached only by a value that matches none of the cases, so the result is never null.
    return "unknown error";
}

// Truncated at offset 17 with the detail "class name" reads "truncated at offset 17: class name";
// with no detail the colon goes too.
std::string NrbfError::message() const {
    std::string text = nrbfErrorName(code);
    text += " at offset " + std::to_string(offset);
    if (!detail.empty()) text += ": " + detail;
    return text;
}
