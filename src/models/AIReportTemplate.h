#pragma once

#include "platform/store/Entity.h"
#include "platform/store/ModelObject.h"

#include <QDateTime>

#include <optional>

/// Generation settings saved under a name and applied again in the generation sheet. Kept on
/// this device only.
class AIReportTemplate : public Model<AIReportTemplate> {
public:
    struct Values {
        QUuid id = QUuid::createUuid();
        QString name = {};
        QString reportType = {}; ///< an AIReportType raw value
        QString datePreset = {}; ///< a DateRangePreset raw value
        QString model = {}; ///< provider/model, as "openai/gpt-4o-mini"
        bool deepAnalysis = false;
        bool privacyMode = false;
        QString presentationStyle = QStringLiteral("balanced"); ///< an AIReportPresentationStyle raw value
        std::optional<QDateTime> createdAt = std::nullopt; ///< now when left out
    };

    static std::shared_ptr<AIReportTemplate> make(Values values);
    static const Entity &entity();

    const QString &name() const { return m_name; }
    void setName(const QString &name) { assign(m_name, name); }
    const QString &reportType() const { return m_reportType; }
    void setReportType(const QString &type) { assign(m_reportType, type); }
    const QString &datePreset() const { return m_datePreset; }
    void setDatePreset(const QString &preset) { assign(m_datePreset, preset); }
    const QString &model() const { return m_model; }
    void setModel(const QString &model) { assign(m_model, model); }
    bool deepAnalysis() const { return m_deepAnalysis; }
    void setDeepAnalysis(bool deep) { assign(m_deepAnalysis, deep); }
    bool privacyMode() const { return m_privacyMode; }
    void setPrivacyMode(bool privacy) { assign(m_privacyMode, privacy); }
    /// "balanced" for a template stored before it had a layout.
    const QString &presentationStyle() const { return m_presentationStyle; }
    void setPresentationStyle(const QString &style) { assign(m_presentationStyle, style); }
    const QDateTime &createdAt() const { return m_createdAt; }

private:
    QString m_name;
    QString m_reportType;
    QString m_datePreset;
    QString m_model;
    bool m_deepAnalysis = false;
    bool m_privacyMode = false;
    QString m_presentationStyle;
    QDateTime m_createdAt;
};
