#include "clients/views/EditorModelBase.h"

void EditorModelBase::setSaving(bool saving)
{
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT isSavingChanged();
    Q_EMIT saveStateChanged();
}

void EditorModelBase::setSyncErrorMessage(const QString &message)
{
    if (m_syncErrorMessage == message)
        return;
    m_syncErrorMessage = message;
    Q_EMIT syncErrorMessageChanged();
}

void EditorModelBase::closeBecauseDeleted(const QString &message)
{
    if (m_closed)
        return;
    m_closed = true;
    setSaving(false);
    setSyncErrorMessage(message);
    Q_EMIT saveStateChanged();
    Q_EMIT closeRequested(message);
}
