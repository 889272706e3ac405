#include "timer/StageCategorySnapshot.h"

using namespace Qt::StringLiterals;

namespace StageCategorySnapshot {

TimeEntryCategorySnapshot forStage(const QString &stageName)
{
    struct Stage {
        QString name;
        QString colorHex;
        QString systemKey;
    };
    static const Stage stages[] = {
        {u"Development"_s, u"#007AFF"_s, u"development"_s},
        {u"Design"_s, u"#AF52DE"_s, u"design"_s},
        {u"QA"_s, u"#34C759"_s, u"review"_s},
        {u"Project Management"_s, u"#FF9500"_s, u"admin"_s},
        {u"Research"_s, u"#5AC8FA"_s, u"research"_s},
    };
    TimeEntryCategorySnapshot snapshot {
        std::nullopt, stageName, u"#8E8E93"_s, u"other"_s, 0.6, u"legacy_task_stage"_s};
    for (const Stage &stage : stages) {
        if (stage.name == stageName) {
            snapshot.colorHex = stage.colorHex;
            snapshot.systemKeyRaw = stage.systemKey;
        }
    }
    return snapshot;
}

} // namespace StageCategorySnapshot
