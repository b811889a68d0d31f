// The export's target file: a trial file in its folder before the export starts, its
// disk's free space, and the cause and the advice of a refusal in the user's words.
#include "engine/export/ExportTarget.h"

#include "foundation/TextFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <cerrno>

namespace {

// A failure that gave no error number and no cause the folder shows.
constexpr int UnknownCause = -1;

QString CauseText(int error, const QString& detail)
{
    switch (error) {
    case UnknownCause:
    case 0: return detail.isEmpty() ? QStringLiteral("ошибка записи") : detail;
    default: return FileErrorReason(error, detail);
    }
}

QString Advice(int error, const QString& folder)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return QStringLiteral("Освободите место на диске или выберите другую папку.");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Выберите другую папку или разрешите запись в папку \"%1\".").arg(folder);
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG: return QStringLiteral("Выберите существующую папку и сохраните файл еще раз.");
    case EISDIR: return QStringLiteral("Выберите другое имя файла.");
    default:
        return QStringLiteral("Проверьте, есть ли место на диске и право на запись в папку \"%1\", или "
                              "выберите другую папку.")
            .arg(folder);
    }
}

// The error a new file at path meets, 0 when one can be made there; detail takes the
// device's own text. A file made on trial is removed at once.
int TrialWrite(const QString& path, QString& detail)
{
    const QFileInfo info(path);
    if (info.isDir())
        return EISDIR;
    errno = 0;
    QSaveFile trial(path);
    if (trial.open(QIODevice::WriteOnly)) {
        trial.cancelWriting();   // never committed: the trial file goes with the object
        return 0;
    }
    const int error = errno;
    detail = trial.errorString();
    if (error != 0)
        return error;
    // Refused before the system was asked: a file there that the user may not change.
    if (info.exists() && !info.isWritable())
        return EACCES;
    return UnknownCause;
}

EUserError Refusal(const QString& caption, const QString& what, const QString& path, int error,
                   const QString& detail)
{
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    return EUserError(caption, QStringLiteral("%1 \"%2\" не записан: %3.\r%4")
                                   .arg(what, QDir::toNativeSeparators(path), CauseText(error, detail),
                                        Advice(error, folder)));
}

// A size for the messages: kilobytes below a megabyte, else megabytes; up gives the
// next whole unit (what a file needs), else the one below (what a disk has).
QString SizeText(qint64 bytes, bool up)
{
    constexpr qint64 KB = 1024, MB = 1024 * 1024;
    const auto whole = [up](qint64 n, qint64 unit) { return QString::number(up ? (n + unit - 1) / unit : n / unit); };
    return bytes < MB ? whole(bytes, KB) + QStringLiteral(" КБ") : whole(bytes, MB) + QStringLiteral(" МБ");
}

}  // namespace

std::function<qint64(const QString&)>& FreeBytesSeam()
{
    static std::function<qint64(const QString&)> seam;
    return seam;
}

qint64 FreeBytesFor(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (const auto& seam = FreeBytesSeam())
        return seam(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

void CheckExportTarget(const QString& caption, const QString& what, const QString& path, qint64 bytes)
{
    QString detail;
    if (const int error = TrialWrite(path, detail))
        throw Refusal(caption, what, path, error, detail);
    CheckExportRoom(caption, what, path, bytes);
}

void CheckExportRoom(const QString& caption, const QString& what, const QString& path, qint64 bytes)
{
    if (bytes <= 0)
        return;
    const qint64 free = FreeBytesFor(path);
    if (free < 0 || bytes <= free)
        return;
    throw EUserError(caption,
                     QStringLiteral("%1 \"%2\" не записан: для него нужно около %3, а в папке \"%4\" "
                                    "свободно %5.\r%6")
                         .arg(what, QDir::toNativeSeparators(path), SizeText(bytes, true),
                              QDir::toNativeSeparators(QFileInfo(path).absolutePath()), SizeText(free, false),
                              Advice(ENOSPC, QString())));
}

EUserError ExportNotWritten(const QString& caption, const QString& what, const QString& path, int error,
                            const QString& detail)
{
    if (error == 0) {
        // The writer gave no cause: the folder may no longer take files, or the disk
        // may have filled up under the write.
        QString trialDetail;
        const int trial = TrialWrite(path, trialDetail);
        if (trial != 0 && trial != UnknownCause)
            return Refusal(caption, what, path, trial, trialDetail);
        if (FreeBytesFor(path) == 0)
            error = ENOSPC;
    }
    return Refusal(caption, what, path, error, detail);
}

TWatchedWrite::TWatchedWrite(QIODevice& out) : Out(out)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 TWatchedWrite::writeData(const char* data, qint64 len)
{
    if (Failed)
        return -1;
    for (qint64 done = 0; done < len;) {
        errno = 0;
        const qint64 wrote = Out.write(data + done, len - done);
        // A write that stops short gives no cause; the next one, with nothing written,
        // gives the system's.
        if (wrote <= 0) {
            Failed = true;
            Error = errno;
            Detail = Out.errorString();
            return -1;
        }
        done += wrote;
    }
    return len;
}
