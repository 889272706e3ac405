#include "clients/views/ClientDetailModel.h"

#include "clients/views/ClientProjectCardsModel.h"
#include "kit/charts/BarChartModel.h"

using namespace Qt::StringLiterals;

ClientDetailModel::ClientDetailModel(QObject *parent)
    : QObject(parent)
    , m_hoursChart(new BarChartModel(this))
    , m_comparison(new BarChartModel(this))
    , m_projects(new ClientProjectCardsModel(this))
{
    m_hoursChart->setMarkSuffix(u"h"_s);
}

void ClientDetailModel::setContent(ClientDetailContent content)
{
    if (m_content == content)
        return;
    m_content = std::move(content);
    // At least an hour tall: a client with seconds only would get marks like "0.000020h".
    m_hoursChart->setBars(m_content.hoursBars, BarChartModel::Scale::Axis, 1);
    m_comparison->setBars(m_content.comparisonBars, BarChartModel::Scale::LargestValue);
    m_projects->setCards(m_content.cards);
    Q_EMIT changed();
}
