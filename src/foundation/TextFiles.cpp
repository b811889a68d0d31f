/*
 * Reads and writes the small text files. A read resolves the name, takes all the bytes, decodes
 * the code page and splits the lines. A write checks every line and every character before any
 * byte reaches the disk, then replaces the file through QSaveFile. WriteAllBytes loops over
 * partial writes, asks the shared FileWriteFault hook before each chunk, and turns errno into a
 * Russian reason through FileErrorReason. SyncFolderOf stands apart, for callers that rename a
 * file into a folder.
 */
#include "foundation/TextFiles.h"

#include "foundation/ErrorTrail.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QStringList ReadTextFileLines(const QString& path, bool loneCrEndsLine)
{
    QFile file(ResolvePath(path));
    // errorString is read when the exception is built, so it names the step that failed: the open
    // or the read.
    const auto refuse = [&] {
        return Exception(QStringLiteral("Не удается прочитать файл ") + file.fileName() +
                         QStringLiteral(": ") + file.errorString());
    };
    if (!file.open(QIODevice::ReadOnly))
        throw refuse();
    const QByteArray bytes = file.readAll();
    // A read that fails partway would otherwise hand back a cut-short text as if it were the whole
    // file.
    if (file.error() != QFileDevice::NoError)
        throw refuse();
    return SplitLines(DecodeCodePage(bytes), loneCrEndsLine);
}

QByteArray EncodeTextFileLines(const QString& path, const QStringList& lines)
{
    for (const QString& line : lines)
        if (line.contains(u'\r') || line.contains(u'\n'))
            throw Exception(QStringLiteral("Строка \"") + line +
                            QStringLiteral("\" содержит перевод строки и не может быть записана в файл ") +
                            path);
    const QString text = JoinLinesCrLf(lines);
    qsizetype bad = -1;
    // bad receives the position of the first character that code page 1251 cannot hold, counted in
    // the joined text, which is why text[bad] and not a line names it.
    QByteArray bytes = EncodeCodePage(text, TCodePage::Cp1251, &bad);
    if (bad >= 0)
        throw Exception(QStringLiteral("Знак \"") + text[bad] +
                        QStringLiteral("\" не может быть записан в файл ") + path +
                        QStringLiteral(" (кодовая страница 1251)"));
    return bytes;
}

void WriteFileBytes(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(ResolvePath(path));
    const QString what = QStringLiteral("Не удается записать файл ") + file.fileName();
    // errno is cleared so that a value left over from an earlier call is not reported as the
    // cause; the same holds before the commit.
    errno = 0;
    // Unbuffered: a buffered file would meet a full disk only in the commit's own flush,
    // whose failure the commit lets pass with the file cut short.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Exception(what + QStringLiteral(": ") + FileErrorReason(errno, file.errorString()));
    WriteAllBytes(file, bytes.constData(), bytes.size(), what);
    errno = 0;
    if (!file.commit())
        throw Exception(what + QStringLiteral(": ") + FileErrorReason(errno, file.errorString()));
}

QString FileErrorReason(int error, const QString& fallback)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("на диске нет свободного места");
    case EDQUOT: return QStringLiteral("превышена дисковая квота пользователя");
    case EACCES:
    case EPERM: return QStringLiteral("нет прав на запись в эту папку или файл");
    case EROFS: return QStringLiteral("диск доступен только для чтения");
    case EFBIG: return QStringLiteral("файл слишком велик для этого диска");
    case EIO: return QStringLiteral("ошибка ввода-вывода диска");
    case ENOENT:
    case ENOTDIR: return QStringLiteral("папка не найдена");
    case EISDIR: return QStringLiteral("под этим именем уже есть папка");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя файла");
    default: break;
    }
    // Qt's "Unknown error" tells the user nothing, so it gives way to strerror. With error 0 and
    // no fallback the generic text is used.
    if (!fallback.isEmpty() && fallback != QLatin1String("Unknown error"))
        return fallback;
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error))
                      : QStringLiteral("неизвестная ошибка записи");
}

std::function<int(qint64 written, qint64& n)>& FileWriteFault()
{
    // One static for all writes; empty means no injected faults.
    static std::function<int(qint64, qint64&)> fault;
    return fault;
}

void WriteAllBytes(QIODevice& out, const char* bytes, qint64 n, const QString& what)
{
    qint64 done = 0;
    while (done < n) {
        qint64 chunk = n - done;
        if (const auto& fault = FileWriteFault()) {
            if (const int error = fault(done, chunk))
                throw Exception(what + QStringLiteral(": ") + FileErrorReason(error, QString()));
            // Keeps a changed n within what is left. Example: n = 100, done = 40, the fault sets
            // 1000, and 60 is written.
            chunk = std::clamp<qint64>(chunk, 0, n - done);
        }
        errno = 0;
        const qint64 wrote = out.write(bytes + done, chunk);
        // errno is taken straight after the write, before any other call can change it.
        const int error = errno;
        // A write that stops short gives no reason; the next one, with nothing written,
        // gives the system's.
        if (wrote < 0 || (wrote == 0 && error != 0))
            throw Exception(what + QStringLiteral(": ") + FileErrorReason(error, out.errorString()));
        // A write that takes nothing and sets no errno still stops the loop, which would otherwise
        // never end.
        if (wrote == 0)
            throw Exception(what + QStringLiteral(": ") + FileErrorReason(0, out.errorString()));
        done += wrote;
    }
}

void WriteTextFileLines(const QString& path, const QStringList& lines)
{
    const QString resolved = ResolvePath(path);
    // The name is resolved once, so the file named in an encoding error is the file that is
    // written.
    WriteFileBytes(resolved, EncodeTextFileLines(resolved, lines));
}

void SyncFolderOf(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const auto refuse = [&folder](int error) {
        return Exception(QStringLiteral("Не удается сохранить на диске папку ") + folder +
                         QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    };
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw refuse(errno);
    const int synced = ::fsync(fd);
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(fd);
    // EINVAL and ENOTSUP are the answers of a file system that cannot sync a folder; they count as
    // done.
    if (synced != 0 && error != EINVAL && error != ENOTSUP)
        throw refuse(error);
}
