// What the network and the operating system do in the middle of a write: the answer to an upload
// lost after the server wrote, and the program killed after an upload reached the server but
// before it saved the answer. Neither may undo a change or lose one.
#include "TwoDeviceRun.h"

#include "DrawingFrom.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int lostAnswerPercent = 8;
constexpr int killPercent = 4;
const QByteArray uploads = "rpc/upsert_time_entry";

} // namespace

void TwoDeviceRun::interruptSometimes()
{
    const DrawingFrom own(m_draws, m_interruptRandom);
    const int roll = pick(100);
    const int d = pick(SyncModel::devices);
    if (roll >= lostAnswerPercent + killPercent || !device(d).isLaunched())
        return;
    // Past the guard that takes a stop within a second of the start for a double click.
    advance(2 + pick(3));
    if (roll < lostAnswerPercent)
        loseAnAnswer(d);
    else
        killDuringAnUpload(d);
    settle();
    checkDevices();
}

void TwoDeviceRun::uploadingWrite(int d)
{
    if (pick(2) == 0)
        editEntry(d);
    else
        stop(d);
}

void TwoDeviceRun::loseAnAnswer(int d)
{
    if (!device(d).isOnline())
        return;
    device(d).loseNextAnswerTo(uploads);
    uploadingWrite(d);
    settle();
    if (device(d).stopLosingAnswers())
        log(d, u"loses the answer to its upload; the server wrote it"_s);
}

void TwoDeviceRun::killDuringAnUpload(int d)
{
    const QString image = device(d).fixture().dir.filePath(u"killed.sqlite"_s);
    // The upload reaches the server and its answer never reaches the program, which dies before it
    // could have saved one: the image is the store with the person's change and without the answer.
    device(d).loseNextAnswerTo(uploads);
    uploadingWrite(d);
    settle();
    device(d).stopLosingAnswers();
    device(d).imageStore(image);
    device(d).killAndRelaunch(image, m_scope);
    log(d, u"is killed after its upload, before saving the answer, and launched again"_s);
}
