#pragma once

#include <QtGlobal>

// The meeting engine's result codes for creating and joining a conference: the message the user
// reads and the error code a web page receives. Codes outside the table are not reported.
namespace KvConferenceResult {

struct Entry {
    uint code;
    const char *message; // source text; translated when shown
    int webErrorCode;
};

// The result that the retry rule repeats before reporting it.
constexpr uint kCommonFailed = 1;

// The entry of this code, or nullptr.
const Entry *find(uint code);

} // namespace KvConferenceResult
