// The desktop's opener run detached under a shell that writes its exit status into a
// file of a folder of our own, read back while the opener may still be starting.
#include "platform/DocumentOpener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// The opener's exit status, once the shell has written it whole; false before.
bool ReadStatus(const QString& path, int& status)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    if (!text.endsWith('\n'))
        return false;   // not written yet, or only in part
    bool number = false;
    status = text.trimmed().toInt(&number);
    return number;
}

}  // namespace

TOpenOutcome OpenWithDesktop(const QString& file, const QString& folder, int waitMs)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sh"));
    if (opener.isEmpty() || shell.isEmpty())
        return TOpenOutcome::NoOpener;
    QTemporaryDir statusFolder;
    if (!statusFolder.isValid())
        return QProcess::startDetached(opener, {file}, folder) ? TOpenOutcome::Opened : TOpenOutcome::NoOpener;
    const QString statusFile = statusFolder.filePath(QStringLiteral("status"));
    // Every name is an argument of its own: none is ever split or read by the shell. A
    // status that comes after the wait finds its folder gone and is dropped.
    const QString script = QStringLiteral("exec 2>/dev/null; \"$0\" \"$1\" </dev/null >/dev/null; echo $? >\"$2\"");
    if (!QProcess::startDetached(shell, {QStringLiteral("-c"), script, opener, file, statusFile}, folder))
        return TOpenOutcome::NoOpener;
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (!ReadStatus(statusFile, status)) {
        if (clock.elapsed() >= waitMs)
            return TOpenOutcome::Opened;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(20);
    }
    return status == 0 ? TOpenOutcome::Opened : TOpenOutcome::NoHandler;
}
