#include "ai/chat/NeloRefusals.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QSet<QString> canonical(const QStringList &texts)
{
    QSet<QString> set;
    for (const QString &text : texts)
        set.insert(text.normalized(QString::NormalizationForm_C));
    return set;
}

const QSet<QString> &currentRefusals()
{
    static const QSet<QString> texts = canonical({
        u"I can only help with Velto data, features, settings, and workflows — try asking about your time, "
        u"projects, tasks, clients, invoices, or app settings."_s,
        u"Só posso ajudar com dados, recursos, configurações e fluxos do Velto — tente perguntar sobre seu "
        u"tempo, projetos, tarefas, clientes, faturas ou configurações do app."_s,
        u"Só posso ajudar com dados, funcionalidades, definições e fluxos do Velto — experimente perguntar "
        u"sobre o seu tempo, projetos, tarefas, clientes, faturas ou definições da app."_s,
        u"Solo puedo ayudarte con datos, funciones, ajustes y flujos de Velto — intenta preguntar sobre tu "
        u"tiempo, proyectos, tareas, clientes, facturas o ajustes de la app."_s,
        u"Je ne peux vous aider qu'avec les données, fonctionnalités, réglages et workflows de Velto — posez "
        u"une question sur votre temps, vos projets, vos tâches, vos clients, vos factures ou les réglages "
        u"de l'app."_s,
        u"Ich kann nur bei Velto-Daten, Funktionen, Einstellungen und Arbeitsabläufen helfen — frag nach "
        u"deiner Zeit, Projekten, Aufgaben, Kunden, Rechnungen oder App-Einstellungen."_s,
    });
    return texts;
}

const QSet<QString> &earlierRefusals()
{
    static const QSet<QString> texts = [] {
        const QStringList templates {
            u"I can only help with your %1 data — try asking about your time, projects, tasks, clients, or "
            u"invoices."_s,
            u"Só posso ajudar com seus dados do %1 — tente perguntar sobre seu tempo, projetos, tarefas, "
            u"clientes ou faturas."_s,
            u"Só posso ajudar com os seus dados do %1 — experimente perguntar sobre o seu tempo, projetos, "
            u"tarefas, clientes ou faturas."_s,
            u"Solo puedo ayudarte con tus datos de %1 — intenta preguntar sobre tu tiempo, proyectos, "
            u"tareas, "
            u"clientes o facturas."_s,
            u"Je ne peux vous aider qu'avec vos données %1 — essayez de me poser des questions sur votre "
            u"temps, vos projets, vos tâches, vos clients ou vos factures."_s,
            u"Ich kann nur bei deinen %1-Daten helfen — frag mich nach deiner Zeit, Projekten, Aufgaben, "
            u"Kunden oder Rechnungen."_s,
        };
        QStringList all;
        for (const QString &name : {u"Velto"_s, u"Tempello"_s}) {
            for (const QString &text : templates)
                all.append(text.arg(name));
        }
        return canonical(all);
    }();
    return texts;
}

} // namespace

namespace NeloRefusals {

bool isKnownRefusal(const QString &text)
{
    const QString wanted = text.trimmed().normalized(QString::NormalizationForm_C);
    return currentRefusals().contains(wanted) || earlierRefusals().contains(wanted);
}

} // namespace NeloRefusals
