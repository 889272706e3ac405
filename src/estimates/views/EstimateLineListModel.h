#pragma once

#include "estimates/ProjectEstimateCategoryBudget.h"
#include "estimates/builder/EstimateLineDraft.h"

#include <QAbstractListModel>

#include <functional>

/// The builder's stage rows for the view, edited in place: a keystroke changes one row's roles,
/// never the whole list, so the field being typed in keeps its focus.
class EstimateLineListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        LineIdRole = Qt::UserRole + 1,
        DescriptionRole,
        CategoryKeyRole,
        CategoryIndexRole, ///< row of the category menu; -1 when the key is no option
        ColorHexRole, ///< of the option the row resolves to
        HoursRole,
        RateRole,
        SubtotalTextRole,
        HasMilestoneRole,
        MilestoneTitleRole,
        MilestoneDateRole,
        CanRemoveRole,
    };
    Q_ENUM(Role)

    using MoneyText = std::function<QString(const Decimal &)>;

    explicit EstimateLineListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const std::vector<EstimateLineDraft> &lines() const { return m_lines; }
    /// Replaces every row (templates).
    void resetLines(std::vector<EstimateLineDraft> lines);
    void appendLine(EstimateLineDraft line);
    void removeLine(int row);
    /// Changes one row; nothing when the row is unchanged.
    void updateLine(int row, const std::function<void(EstimateLineDraft &)> &change);
    void setCategoryOptions(std::vector<ProjectEstimateCategoryBudget> options);
    void setMoneyText(MoneyText moneyText);

Q_SIGNALS:
    void linesChanged();

private:
    std::vector<EstimateLineDraft> m_lines;
    std::vector<ProjectEstimateCategoryBudget> m_options;
    MoneyText m_moneyText;
};
