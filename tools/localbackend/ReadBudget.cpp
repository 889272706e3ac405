#include "localbackend/ReadBudget.h"

#include "localbackend/ApiError.h"
#include "localbackend/Database.h"

namespace localbackend {

using namespace Qt::StringLiterals;

ReadBudget::ReadBudget(int maxRows, int maxEmbeddedRows, int timeLimitMs)
    : m_maxRows(maxRows)
    , m_maxEmbeddedRows(maxEmbeddedRows)
    , m_deadline(timeLimitMs)
{
}

void ReadBudget::spend(qsizetype rows)
{
    m_rows += rows;
    if (m_rows > m_maxRows)
        throw ApiError::postgrest(400, u"54000"_s,
            u"The request would produce more than %1 rows"_s.arg(m_maxRows), {},
            u"Embed fewer levels, or filter or page the rows"_s);
    checkTime();
}

void ReadBudget::checkTime() const
{
    if (m_deadline.hasExpired())
        timedOut();
}

void ReadBudget::timedOut()
{
    // What PostgREST answers for Postgres' statement timeout.
    throw ApiError::postgrest(500, u"57014"_s, u"canceling statement due to statement timeout"_s);
}

void ReadBudget::tooManyEmbedded() const
{
    throw ApiError::postgrest(400, u"54000"_s,
        u"An embedding would add more than %1 rows to one row"_s.arg(m_maxEmbeddedRows), {},
        u"Filter the embedded rows"_s);
}

ReadBudget::Scope::Scope(Database &db, const ReadBudget *budget)
    : m_db(db)
    , m_previous(db.deadline())
{
    if (budget)
        m_db.setDeadline(budget->m_deadline);
}

ReadBudget::Scope::~Scope()
{
    m_db.setDeadline(m_previous);
}

} // namespace localbackend
