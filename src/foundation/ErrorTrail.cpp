/*
 * Keeps the error trail, the lines naming each module and routine a failure passes through along
 * with its arguments. The lines go to a worker's own list while a TThreadTrail lives on that
 * thread, and otherwise to the global ErrorInfo. Per-thread counters tie the trail to one failure:
 * NewFailure counts a failure, and the next BeginBlock clears the lines an earlier failure left.
 * Exception holds its message as a QString.
 */
#include "foundation/ErrorTrail.h"

#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"

// Converts once and keeps the bytes in Utf8 for later calls; a failed conversion gives an empty
// text, since what() is noexcept.
const char* Exception::what() const noexcept
{
    try {
        if (Utf8.isEmpty())
            Utf8 = Message.toUtf8();
        return Utf8.constData();
    } catch (...) {
        return "";
    }
}

QString ExceptionMessage(const std::exception& e)
{
    // Own exceptions give their QString directly, without a UTF-8 round trip; any other is decoded
    // from what() as UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return own->Message;
    return QString::fromUtf8(e.what());
}

QString TrailValue(const QString& v) { return v; }
QString TrailValue(const char* v) { return QString::fromUtf8(v); }
QString TrailValue(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
QString TrailValue(int v) { return QString::number(v); }
QString TrailValue(unsigned v) { return QString::number(v); }
QString TrailValue(long v) { return QString::number(v); }
QString TrailValue(unsigned long v) { return QString::number(v); }
QString TrailValue(long long v) { return QString::number(v); }
QString TrailValue(unsigned long long v) { return QString::number(v); }
QString TrailValue(unsigned char v) { return QString::number(v); }
QString TrailValue(signed char v) { return QString::number(v); }
QString TrailValue(short v) { return QString::number(v); }
QString TrailValue(unsigned short v) { return QString::number(v); }
QString TrailValue(double v) { return FloatToStr(v); }
QString TrailValue(long double v) { return FloatToStr(v); }
// A pointer is shown as its address in decimal.
QString TrailValue(const void* v)
{
    return QString::number(reinterpret_cast<quintptr>(v));
}

void ClearErrorTrail() noexcept
{
    if (ErrorInfo)
        ErrorInfo->clear();
}

namespace {
// Counted per thread: a failure belongs to the thread that raised it.
thread_local unsigned long long FailureCount = 0;
thread_local unsigned long long TrailFailure = 0;   // the failure the trail's lines are of
// A worker's own trail while it has one (TThreadTrail).
thread_local QStringList* ThreadTrail = nullptr;

QStringList* Trail() { return ThreadTrail ? ThreadTrail : ErrorInfo.get(); }
}  // namespace

// Each guard saves the trail it hides and its destructor restores it, so nested guards must end in
// reverse order.
TThreadTrail::TThreadTrail() noexcept : Outer(ThreadTrail) { ThreadTrail = &Lines; }

TThreadTrail::~TThreadTrail() { ThreadTrail = Outer; }

// Marks the adopted lines as the current failure's, so the next BeginBlock appends to them instead
// of clearing them.
void AdoptErrorTrail(const QStringList& lines) noexcept
{
    trail_detail::NewFailure();
    TrailFailure = FailureCount;
    try {
        if (QStringList* trail = Trail())
            *trail = lines;
    } catch (...) {
    }
}

namespace trail_detail {

void NewFailure() noexcept { ++FailureCount; }

bool BeginBlock(const char* module, const char* declaration)
{
    QStringList* trail = Trail();
    // With no trail on this thread the caller gets false and must skip AddArgumentsHeader and
    // AddLine, which use Trail() unchecked.
    if (!trail)
        return false;
    // The first guard a new failure passes drops what an earlier, handled one left.
    if (TrailFailure != FailureCount) {
        trail->clear();
        TrailFailure = FailureCount;
    }
    const QString m = QString::fromUtf8(module);
    // A module holding a colon is taken whole; "UnitSetup" becomes "Module name: UnitSetup".
    trail->append(m.contains(QLatin1Char(':')) ? m : QStringLiteral("Module name: ") + m);
    trail->append(QString::fromUtf8(declaration));
    return true;
}

void AddArgumentsHeader() { Trail()->append(QStringLiteral("Arguments:")); }

void AddLine(const QString& line) { Trail()->append(line); }

bool ArgumentsOn() { return Trail() && LogArguments == 1; }

}  // namespace trail_detail
