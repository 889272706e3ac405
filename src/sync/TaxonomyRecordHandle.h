#pragma once

#include "platform/store/ModelObject.h"

#include <memory>
#include <stdexcept>

/// A record kept across a network wait: the editor may delete it meanwhile.
template <typename T> class TaxonomyRecordHandle {
public:
    explicit TaxonomyRecordHandle(T &record)
        : m_record(record.weak_from_this())
    {
    }

    /// The record, or a thrown error when it was deleted while the write was under way.
    T &get() const
    {
        const auto record = m_record.lock();
        if (!record || record->isDeleted())
            throw std::runtime_error("the record was deleted while it was being written");
        return static_cast<T &>(*record);
    }

private:
    std::weak_ptr<ModelObject> m_record;
};
