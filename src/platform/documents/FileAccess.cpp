#include "platform/documents/FileAccess.h"

bool GrantedFileAccess::startAccessing(const QString &)
{
    return true;
}
