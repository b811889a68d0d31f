// A crash right after an edit, while its snapshot is still being written beside the
// window: the process waits for the write before it ends, so the edit's step is on disk
// as it is when the command writes its snapshot itself.
#include "engine/file/SnapshotQueue.h"

#include <QByteArray>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

TEST(SnapshotCrash, ACrashEndsTheProcessOnlyOnceTheSnapshotsHandedOverAreOnDisk)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Large enough that the write and its sync outlast the crash that follows at once.
    const QByteArray bytes(96 * 1024 * 1024, 'x');
    const QString first = folder.filePath(QStringLiteral("снимки/1.500"));
    const QString second = folder.filePath(QStringLiteral("снимки/2.500"));
    EXPECT_EXIT(
        {
            TSnapshotQueue::FinishWritesOnCrash();
            TSnapshotQueue queue;
            queue.Write(first, bytes, 1);
            queue.Write(second, bytes.left(1000), 2);
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EQ(QFileInfo(first).size(), bytes.size());
    EXPECT_EQ(QFileInfo(second).size(), 1000);
}
