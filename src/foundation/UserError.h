// The user's situations as against the program's faults: what the crash reporter tells
// in a plain message instead of a report.
#pragma once

#include "foundation/ErrorTrail.h"

#include <QString>
#include <utility>

// A situation of the user's, not a fault of the program: a cut or damaged file, a
// folder that refuses writing, an export that would not fit. Told in a plain message
// under Caption (what happened, which file and line, what to do), never as a crash
// report: no procedure names, no report files.
class EUserError : public Exception {
public:
    EUserError(QString caption, QString message)
        : Exception(std::move(message)), Caption(std::move(caption))
    {
    }

    QString Caption;
};

// The user gave an operation up at one of its questions (Esc, the close box): nothing
// was changed and nothing is told; the message says what was given up, for a caller
// that keeps a record.
class EUserCancelled : public Exception {
public:
    using Exception::Exception;
};
