// The file an export writes (DXF, a raster image, a PDF page): whether its folder takes a
// new file and has room for it, asked before the export draws or writes anything, and the
// plain message for a file that could not be made or written on the way. Both are the
// user's situations, told under the export's caption with the file, the cause and what
// to do, never as a crash report.
#pragma once

#include "foundation/UserError.h"

#include <QIODevice>
#include <QString>
#include <functional>

// The bytes an ordinary user may still write in the folder that holds path; -1 when the
// system does not say.
qint64 FreeBytesFor(const QString& path);
// A seam for tests of a full or nearly full disk: when set, FreeBytesFor asks it (with
// the folder) instead of the system.
std::function<qint64(const QString& folder)>& FreeBytesSeam();

// Raises EUserError(caption, …) when no file path can be made (no such folder, a file
// where a folder should be, no right to write, a read-only disk, an existing file that
// refuses writing) or when its folder has fewer than bytes free; bytes of 0 or less
// weighs no room. what names the file in the message, as "Файл DXF". Leaves nothing
// behind on the disk: the trial file is removed.
void CheckExportTarget(const QString& caption, const QString& what, const QString& path, qint64 bytes);
// The room alone: raises EUserError(caption, …) when the folder of path has fewer than
// bytes free.
void CheckExportRoom(const QString& caption, const QString& what, const QString& path, qint64 bytes);

// The plain refusal of a file path whose writing failed: "<what> "<path>" не записан:
// <cause>." and what to do. error: the system's error number when the failure gave one,
// else 0, and the cause is then found by asking the folder again (it takes no new file,
// or its disk has no room left) or, failing that, is detail (the writer's own text).
EUserError ExportNotWritten(const QString& caption, const QString& what, const QString& path, int error,
                            const QString& detail);

// A writer's way to its file that keeps the first write the file refused, with the
// system's cause: the picture and PDF writers do not all look at what their writes
// return, and neither does the file's commit, so a disk that fills up would leave a file
// cut short reported as written. Opened for writing on construction; every write after
// a refusal is refused too.
class TWatchedWrite : public QIODevice {
public:
    explicit TWatchedWrite(QIODevice& out);

    bool Failed = false;
    int Error = 0;       // the system's error number of the refusal, 0 when it gave none
    QString Detail;      // the file's own words for it

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    QIODevice& Out;   // link, not owned
};
