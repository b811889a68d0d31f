// The recent-plans list "Последние файлы.wri" of the user folder, read into the file
// menu's history as the main window reads it at its start and written back as at its
// end: a list that was written reads back the same.
#include "FuzzRun.h"
#include "FuzzWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartWindowRun();
    // One window for the whole run (its making reads the whole library), never freed:
    // at exit it would outlive what it stands on.
    static TFormMap* const form = FuzzNewMainWindow().release();
    FuzzWriteFile(FuzzUserFolder() + QStringLiteral("Последние файлы.wri"), data, size);
    try {
        form->ReadRecentPlans();
    } catch (const std::exception&) {
        return 0;   // said at the start, the history left empty
    }
    const QStringList read = form->RecentPlans;
    try {
        form->WriteRecentPlans();
    } catch (const std::exception&) {
        return 0;   // a name the code page cannot hold: said at the end
    }
    try {
        form->ReadRecentPlans();
    } catch (const std::exception& e) {
        FuzzFail("the recent plans written do not read back", QString::fromUtf8(e.what()));
    }
    if (form->RecentPlans != read)
        FuzzFail("the recent plans read back as another list", read.join(u'\n'));
    return 0;
}
