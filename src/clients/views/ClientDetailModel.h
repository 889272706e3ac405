#pragma once

#include "clients/views/ClientDetailContent.h"
#include "clients/views/ClientProjectCardsModel.h"
#include "kit/charts/BarChartModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The client detail's view of ClientDetailContent: its values as properties, the two charts and
/// the project cards as models. One `changed` per new content.
class ClientDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the clients screen")
    Q_PROPERTY(bool hasClient READ hasClient NOTIFY changed)
    Q_PROPERTY(QString clientId READ clientId NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString projectCountText READ projectCountText NOTIFY changed)
    Q_PROPERTY(bool hasBackendId READ hasBackendId NOTIFY changed)
    Q_PROPERTY(QString statsState READ statsState NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString otherCurrencyText READ otherCurrencyText NOTIFY changed)
    Q_PROPERTY(bool showsHoursChart READ showsHoursChart NOTIFY changed)
    Q_PROPERTY(QString hoursTotalText READ hoursTotalText NOTIFY changed)
    Q_PROPERTY(QString hoursBarColorHex READ hoursBarColorHex NOTIFY changed)
    Q_PROPERTY(bool showsComparison READ showsComparison NOTIFY changed)
    Q_PROPERTY(BarChartModel *hoursChart READ hoursChart CONSTANT)
    Q_PROPERTY(BarChartModel *comparison READ comparison CONSTANT)
    Q_PROPERTY(ClientProjectCardsModel *projects READ projects CONSTANT)

public:
    explicit ClientDetailModel(QObject *parent = nullptr);

    void setContent(ClientDetailContent content);
    const ClientDetailContent &content() const { return m_content; }

    bool hasClient() const { return m_content.hasClient; }
    QString clientId() const { return m_content.clientId; }
    QString name() const { return m_content.name; }
    QString projectCountText() const { return m_content.projectCountText; }
    bool hasBackendId() const { return m_content.hasBackendId; }
    QString statsState() const { return m_content.statsState; }
    QVariantList tiles() const { return m_content.tiles; }
    QString otherCurrencyText() const { return m_content.otherCurrencyText; }
    bool showsHoursChart() const { return m_content.showsHoursChart; }
    QString hoursTotalText() const { return m_content.hoursTotalText; }
    QString hoursBarColorHex() const { return m_content.hoursBarColorHex; }
    bool showsComparison() const { return m_content.showsComparison; }
    BarChartModel *hoursChart() const { return m_hoursChart; }
    BarChartModel *comparison() const { return m_comparison; }
    ClientProjectCardsModel *projects() const { return m_projects; }

Q_SIGNALS:
    void changed();

private:
    ClientDetailContent m_content;
    BarChartModel *m_hoursChart;
    BarChartModel *m_comparison;
    ClientProjectCardsModel *m_projects;
};
