#pragma once

#include "models/EstimateCategory.h"
#include "platform/foundation/Decimal.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

/// One stage row of the estimate builder, exactly as typed.
struct EstimateLineDraft {
    QUuid id;
    QString description;
    QString categoryId; ///< the key of the chosen category option
    QString hours;
    QString rate;
    bool hasMilestone = false;
    QString milestoneTitle;
    QDateTime milestoneDate;

    bool operator==(const EstimateLineDraft &other) const = default;
    /// Hours or rate typed; only such rows are validated.
    bool isActive() const { return !hours.trimmed().isEmpty() || !rate.trimmed().isEmpty(); }
};

/// A stage row that reads: a description, hours above zero and the rate (0 when unreadable).
struct ParsedEstimateLine {
    EstimateLineDraft draft;
    QString description;
    double hours = 0;
    Decimal rate;
    Decimal amount;
};

/// The starting templates, in the picker's order.
enum class EstimateBuilderTemplate { WebDevelopment, DesignProject, Consulting, Custom };

struct EstimateTemplateRow {
    QString name;
    double hours = 0;
    double rate = 0;
    EstimateCategory categoryHint = EstimateCategory::Other;
};

namespace EstimateTemplates {
inline constexpr EstimateBuilderTemplate all[]
    = {EstimateBuilderTemplate::WebDevelopment, EstimateBuilderTemplate::DesignProject,
        EstimateBuilderTemplate::Consulting, EstimateBuilderTemplate::Custom};
QString title(EstimateBuilderTemplate t);
/// The case name: "webDevelopment", …
QString rawValue(EstimateBuilderTemplate t);
std::vector<EstimateTemplateRow> rows(EstimateBuilderTemplate t);
/// "10" for Consulting, "15" for the others.
QString contingencyText(EstimateBuilderTemplate t);
/// "7.5" for a fraction, "8" for a whole value.
QString numberText(double value);
} // namespace EstimateTemplates
